#include "runner/files/obj_parser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <map>
#include <span>

#include <tiny_obj_loader.h>

#include "runner/errors.h"
#include "runner/terminal/interrupt.h"
#include "runner/text.h"

// tinyobjloader takes any text for a model: it reads a bad index as 0, "nan" as zero and some
// numbers one bit off, and its callbacks skip `l` and `s`. So it gets its input one statement at a
// time through a stream buffer, which checks each and keeps those that the library would spoil.

namespace Vitrane::Runner {
namespace {

constexpr int mostMaterials = 1 << 16;  // A face has 16 bits for its material.

[[noreturn]] void failAt(int lineNumber, const std::string& reason) {
    throw InputError("line " + std::to_string(lineNumber) + ": " + reason);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

/// Splits a text into the words of its statements, without comments and across continued lines.
class Statements {
public:
    explicit Statements(std::string_view text) : rest_(text) {
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        if (rest_.starts_with(byteOrderMark)) rest_.remove_prefix(byteOrderMark.size());
    }

    /// Empty at the end of the text.
    std::span<const std::string_view> next() {
        words_.clear();
        while (!rest_.empty()) {
            const bool continued = appendWords(takeLine());
            if (!continued && !words_.empty()) break;
        }
        return words_;
    }

    int lineNumber() const { return lineNumber_; }
    std::int64_t bytesLeft() const { return std::ssize(rest_); }

private:
    std::string_view takeLine() {
        const auto end = std::ranges::find_if(rest_, [](char c) { return c == '\n' || c == '\r'; });
        const std::string_view line(rest_.begin(), end);
        rest_.remove_prefix(line.size());
        if (!rest_.empty()) rest_.remove_prefix(rest_.starts_with("\r\n") ? 2 : 1);
        ++lineNumber_;
        return line;
    }

    /// True when the statement goes on in the next line.
    bool appendWords(std::string_view line) {
        const bool continued = line.ends_with('\\');
        if (continued) line.remove_suffix(1);
        for (auto end = line.begin();;) {
            const auto start = std::find_if_not(end, line.end(), isBlank);
            if (start == line.end()) return continued;
            // Names such as "Material #25" are common, and hold no comment.
            if (*start == '#' && (words_.empty() || words_[0] != "usemtl")) return false;
            end = std::find_if(start, line.end(), isBlank);
            words_.emplace_back(start, end);
        }
    }

    std::string_view rest_;
    std::vector<std::string_view> words_;
    int lineNumber_ = 0;
};

/// Whether the word is `v`, `v/vt`, `v//vn` or `v/vt/vn`, with indices other than 0.
bool isCorner(std::string_view word) {
    for (int part = 0; part < 3; ++part) {
        const std::size_t slash = word.find('/');
        const bool omitted = part == 1 && slash == 0;
        if (!omitted && parseNumber<int>(word.substr(0, slash)).value_or(0) == 0) return false;
        if (slash == word.npos) return true;
        word.remove_prefix(slash + 1);
    }
    return false;
}

class Parser : public std::streambuf {
public:
    Parser(std::string_view text, const Progress& progress)
        : statements_(text), size_(std::ssize(text)), progress_(progress) {}

    ObjContent run() {
        tinyobj::callback_t callbacks;
        callbacks.index_cb = [](void* parser, tinyobj::index_t* corners, int count) {
            static_cast<Parser*>(parser)->addElement(std::span(corners, count));
        };
        callbacks.usemtl_cb = [](void* parser, const char* name, int) {
            static_cast<Parser*>(parser)->materialName_ = name;
        };
        std::istream stream(this);
        stream.exceptions(std::ios::badbit);  // Or it would swallow what `underflow` throws.
        tinyobj::LoadObjWithCallback(stream, callbacks, this);
        return std::move(content_);
    }

private:
    using Words = std::span<const std::string_view>;

    int_type underflow() override {
        for (passedOn_.clear(); passedOn_.empty();) {
            if (++statementCount_ % 4096 == 0) {
                throwIfInterrupted();
                if (progress_) progress_(size_ - statements_.bytesLeft(), size_);
            }
            const Words words = statements_.next();
            if (words.empty()) return traits_type::eof();
            read(words[0], words.subspan(1));
        }
        setg(passedOn_.data(), passedOn_.data(), passedOn_.data() + passedOn_.size());
        return traits_type::to_int_type(passedOn_[0]);
    }

    void read(std::string_view keyword, Words arguments) {
        if (keyword == "v") {
            const Host::Point3 position = point(arguments, 3);
            // The modifier judges the mesh, but a vertex that is nowhere has no place to be judged.
            if (!Host::IsFinite(position)) fail("a vertex is not finite");
            content_.positions.push_back(position);
        } else if (keyword == "vt") {
            content_.textures.push_back(point(arguments, 1));
        } else if (keyword == "vn") {
            content_.normals.push_back(point(arguments, 3));
        } else if (keyword == "f" || keyword == "l") {
            inPolygon_ = keyword == "f";
            checkCorners(arguments);
            passOn("f ", arguments);
        } else if (keyword == "mtllib") {
            content_.materialLibraries.insert(content_.materialLibraries.end(), arguments.begin(),
                                              arguments.end());
        } else if (keyword == "usemtl") {
            passOn("usemtl ", arguments);
        } else if (keyword == "s") {
            smoothingGroup_ = smoothingGroup(arguments.empty() ? "" : arguments[0]);
        }
    }

    void passOn(std::string_view keyword, Words arguments) {
        passedOn_ = keyword;
        for (const std::string_view word : arguments) passedOn_.append(word) += ' ';
        if (!arguments.empty()) passedOn_.pop_back();
        passedOn_ += '\n';
    }

    Host::Point3 point(Words words, int needed) const {
        if (std::ssize(words) < needed) fail("a coordinate is missing");
        Host::Point3 point;
        for (int axis = 0; axis < std::min<int>(std::ssize(words), 3); ++axis) {
            point[axis] = coordinate(words[axis]);
        }
        return point;
    }

    float coordinate(std::string_view word) const {
        if (const auto number = parseNumber<float>(word)) return *number;
        // Too large or too small for a float: infinity or zero.
        if (parseNumber<double>(word)) return std::strtof(std::string(word).c_str(), nullptr);
        fail(quote(word) + " is not a number");
    }

    unsigned smoothingGroup(std::string_view word) const {
        if (word == "off" || word == "null") return 0;
        if (word == "on") return 1;
        if (const auto number = parseNumber<unsigned>(word)) return *number;
        fail(quote(word) + " is not a smoothing group");
    }

    void checkCorners(Words words) const {
        if (inPolygon_ && words.size() < 3) fail("a face needs three vertices");
        if (words.size() < 2) fail("a line needs two vertices");
        for (const std::string_view word : words) {
            if (!isCorner(word)) fail(quote(word) + " is not a vertex index");
            if (std::ranges::count(word, '/') != std::ranges::count(words[0], '/')) {
                fail(quote(word) + " is not of the same form as " + quote(words[0]));
            }
        }
    }

    void addElement(std::span<const tinyobj::index_t> corners) {
        (inPolygon_ ? content_.polygons : content_.polylines)
            .push_back({.firstCorner = static_cast<int>(content_.corners.size()),
                        .cornerCount = static_cast<int>(corners.size()),
                        .material = inPolygon_ ? material() : 0,
                        .smoothingGroup = smoothingGroup_,
                        .lineNumber = statements_.lineNumber()});
        for (const tinyobj::index_t& corner : corners) {
            content_.corners.push_back({fromZero(corner.vertex_index, content_.positions),
                                        fromZero(corner.texcoord_index, content_.textures),
                                        fromZero(corner.normal_index, content_.normals)});
        }
    }

    /// A negative index counts back from the end of the list so far; 0, for none, becomes -1.
    int fromZero(int index, const std::vector<Host::Point3>& list) const {
        if (index >= 0) return index - 1;
        if (index < -std::ssize(list)) fail("index " + std::to_string(index) + " is out of range");
        return static_cast<int>(std::ssize(list) + index);
    }

    int material() {
        const auto [entry, isNew] = materials_.try_emplace(materialName_, std::ssize(materials_));
        if (isNew) content_.materialNames.push_back(materialName_);
        if (entry->second == mostMaterials) fail("too many materials");
        return entry->second;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        failAt(statements_.lineNumber(), reason);
    }

    Statements statements_;
    std::int64_t size_;
    const Progress& progress_;
    std::int64_t statementCount_ = 0;
    std::string passedOn_;
    ObjContent content_;

    bool inPolygon_ = false;
    unsigned smoothingGroup_ = 0;
    std::string materialName_;
    std::map<std::string, int> materials_;
};

/// Last of all, since an element may name a vertex that comes later in the file.
void checkRanges(const ObjContent& content, const ObjContent::Element& element) {
    const auto check = [&](int index, const std::vector<Host::Point3>& list, const char* what) {
        if (index < std::ssize(list)) return;
        failAt(element.lineNumber, what + (" index " + std::to_string(index + 1)) +
                                       " is out of range: there are " +
                                       std::to_string(list.size()));
    };
    for (const ObjContent::Corner& corner : content.cornersOf(element)) {
        check(corner.position, content.positions, "vertex");
        check(corner.texture, content.textures, "texture coordinate");
        check(corner.normal, content.normals, "normal");
    }
}

}  // namespace

ObjContent parseObj(std::string_view text, const Progress& progress) {
    if (text.find('\0') != text.npos) throw InputError("not an OBJ file: it is not text");
    ObjContent content = Parser(text, progress).run();
    for (const auto& polygon : content.polygons) checkRanges(content, polygon);
    for (const auto& polyline : content.polylines) checkRanges(content, polyline);
    if (content.positions.empty()) throw InputError("not an OBJ file: it has no vertices");
    return content;
}

}  // namespace Vitrane::Runner
