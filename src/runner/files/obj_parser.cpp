#include "runner/files/obj_parser.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <istream>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <tiny_obj_loader.h>

#include "runner/errors.h"
#include "runner/terminal/interrupt.h"
#include "runner/text.h"

// tinyobjloader takes any text for a model: it reads a bad index as 0, "nan" as zero and some
// numbers one bit off, and its callbacks skip `l` and `s`. So it gets its input one statement at a
// time through a stream buffer, which checks each and keeps those that the library would spoil.
//
// The text is read in chunks on many threads. A first quick pass tells each chunk what it needs of
// the ones before it: how many vertices and corners they hold, their line count, the material and
// smoothing group in force, and the numbers of the materials in order of first use. So the second
// pass finds exactly what one reader would, errors and their lines included.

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
    /// `lineNumber` lines come before the text, which starts the file when there are none.
    explicit Statements(std::string_view text, int lineNumber = 0)
        : rest_(text), lineNumber_(lineNumber) {
        constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
        if (lineNumber == 0 && rest_.starts_with(byteOrderMark)) {
            rest_.remove_prefix(byteOrderMark.size());
        }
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

/// The smoothing group that an `s` statement's word names.
std::optional<unsigned> smoothingGroupOf(std::string_view word) {
    if (word == "off" || word == "null") return 0;
    if (word == "on") return 1;
    return parseNumber<unsigned>(word);
}

/// The words with a space between each two, as the name of a material is.
std::string joined(std::span<const std::string_view> arguments) {
    std::string name;
    for (const std::string_view word : arguments) name.append(word) += ' ';
    if (!name.empty()) name.pop_back();
    return name;
}

/// Splits the text after line breaks that end a statement, into pieces of about `size` bytes.
std::vector<std::string_view> splitIntoChunks(std::string_view text, std::size_t size) {
    std::vector<std::string_view> chunks;
    while (text.size() > size) {
        std::size_t end = size;
        for (;; ++end) {
            end = text.find('\n', end);
            if (end == text.npos) break;
            // The last character of the line that the break ends; a backslash continues it.
            std::size_t last = end;
            if (last > 0 && text[last - 1] == '\r') --last;
            if (last == 0 || text[last - 1] != '\\') break;
        }
        if (end == text.npos) break;
        chunks.push_back(text.substr(0, end + 1));
        text.remove_prefix(end + 1);
    }
    chunks.push_back(text);
    return chunks;
}

/// How many of each list's items a part of the text holds, or those before it.
struct Counts {
    std::int64_t positions = 0, textures = 0, normals = 0, corners = 0, polygons = 0, polylines = 0;

    Counts operator+(const Counts& other) const {
        return {positions + other.positions, textures + other.textures,
                normals + other.normals,     corners + other.corners,
                polygons + other.polygons,   polylines + other.polylines};
    }
};

/// What the chunks after a chunk need to know of it before they are read.
struct Summary {
    int lineCount = 0;
    Counts counts;
    /// Whether a face uses the material in force at the start of the chunk.
    bool usesEarlierMaterial = false;
    /// The other materials that faces use, in order of first use.
    std::vector<std::string> materialsUsed;
    std::optional<std::string> lastMaterial;
    std::optional<std::string_view> lastSmoothingGroup;  ///< The word of the last `s`.
    /// Whether there is a statement, and whether any is one that OBJ knows: that tells an OBJ text
    /// from another format's.
    bool anyStatement = false;
    bool knownStatement = false;
};

bool isObjKeyword(std::string_view keyword) {
    constexpr std::string_view keywords[] = {
        "v",      "vt",     "vn",     "vp",  "f",    "l",     "p",    "o",    "g",   "s",
        "usemtl", "mtllib", "cstype", "deg", "curv", "curv2", "surf", "parm", "end", "mg"};
    return std::ranges::count(keywords, keyword) > 0;
}

Summary summarize(std::string_view chunk, int lineNumber) {
    Summary summary;
    Statements statements(chunk, lineNumber);
    std::map<std::string, bool, std::less<>> used;
    for (std::int64_t count = 1;; ++count) {
        if (count % 4096 == 0) throwIfInterrupted();
        const auto words = statements.next();
        if (words.empty()) break;
        const std::string_view keyword = words[0];
        summary.anyStatement = true;
        summary.knownStatement = summary.knownStatement || isObjKeyword(keyword);
        if (keyword == "v") {
            ++summary.counts.positions;
        } else if (keyword == "vt") {
            ++summary.counts.textures;
        } else if (keyword == "vn") {
            ++summary.counts.normals;
        } else if (keyword == "f" || keyword == "l") {
            summary.counts.corners += std::ssize(words) - 1;
            ++(keyword == "f" ? summary.counts.polygons : summary.counts.polylines);
            if (keyword == "l") continue;
            if (!summary.lastMaterial) {
                summary.usesEarlierMaterial = true;
            } else if (!std::exchange(used[*summary.lastMaterial], true)) {
                summary.materialsUsed.push_back(*summary.lastMaterial);
            }
        } else if (keyword == "usemtl") {
            summary.lastMaterial = joined(words.subspan(1));
        } else if (keyword == "s") {
            summary.lastSmoothingGroup = words.size() > 1 ? words[1] : "";
        }
    }
    summary.lineCount = statements.lineNumber() - lineNumber;
    return summary;
}

/// What is in force at the start of a chunk.
struct Start {
    int lineNumber = 0;
    Counts before;
    std::string material;
    unsigned smoothingGroup = 0;
};

/// The chunks' starts and one more for the end, and the numbers of the materials in `content`.
std::vector<Start> startsOf(std::span<const Summary> summaries, ObjContent& content,
                            std::map<std::string, int, std::less<>>& materials) {
    const auto use = [&](const std::string& name) {
        if (materials.try_emplace(name, std::ssize(materials)).second) {
            content.materialNames.push_back(name);
        }
    };
    std::vector<Start> starts(summaries.size() + 1);
    for (std::size_t i = 0; i < summaries.size(); ++i) {
        const Summary& summary = summaries[i];
        Start& start = starts[i];
        if (summary.usesEarlierMaterial) use(start.material);
        for (const std::string& name : summary.materialsUsed) use(name);

        Start& next = starts[i + 1];
        next = {start.lineNumber + summary.lineCount, start.before + summary.counts,
                summary.lastMaterial.value_or(start.material), start.smoothingGroup};
        // A word that names no group stops the reading in this chunk.
        if (summary.lastSmoothingGroup) {
            next.smoothingGroup = smoothingGroupOf(*summary.lastSmoothingGroup).value_or(0);
        }
    }
    return starts;
}

class Parser : public std::streambuf {
public:
    /// Puts what the chunk holds into the places of `whole` from `start` to `end`.
    Parser(std::string_view chunk, const Start& start, const Start& end,
           const std::map<std::string, int, std::less<>>& materials, ObjContent& whole)
        : statements_(chunk, start.lineNumber),
          next_(start.before),
          end_(end.before),
          materials_(materials),
          whole_(whole),
          smoothingGroup_(start.smoothingGroup),
          materialName_(start.material) {}

    /// The libraries that the chunk names.
    std::vector<std::string> run() {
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
        return std::move(materialLibraries_);
    }

private:
    using Words = std::span<const std::string_view>;

    int_type underflow() override {
        for (passedOn_.clear(); passedOn_.empty();) {
            if (++statementCount_ % 4096 == 0) throwIfInterrupted();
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
            put(whole_.positions, next_.positions, end_.positions, position);
        } else if (keyword == "vt") {
            put(whole_.textures, next_.textures, end_.textures, point(arguments, 1));
        } else if (keyword == "vn") {
            put(whole_.normals, next_.normals, end_.normals, point(arguments, 3));
        } else if (keyword == "f" || keyword == "l") {
            inPolygon_ = keyword == "f";
            checkCorners(arguments);
            passOn("f " + joined(arguments));
        } else if (keyword == "mtllib") {
            materialLibraries_.insert(materialLibraries_.end(), arguments.begin(), arguments.end());
        } else if (keyword == "usemtl") {
            passOn("usemtl " + joined(arguments));
        } else if (keyword == "s") {
            const std::string_view word = arguments.empty() ? "" : arguments[0];
            const auto group = smoothingGroupOf(word);
            if (!group) fail(quote(word) + " is not a smoothing group");
            smoothingGroup_ = *group;
        }
    }

    void passOn(std::string statement) {
        passedOn_ = std::move(statement);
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
        const ObjContent::Element element{.firstCorner = static_cast<int>(next_.corners),
                                          .cornerCount = static_cast<int>(corners.size()),
                                          .material = inPolygon_ ? material() : 0,
                                          .smoothingGroup = smoothingGroup_,
                                          .lineNumber = statements_.lineNumber()};
        if (inPolygon_) {
            put(whole_.polygons, next_.polygons, end_.polygons, element);
        } else {
            put(whole_.polylines, next_.polylines, end_.polylines, element);
        }
        for (const tinyobj::index_t& corner : corners) {
            put(whole_.corners, next_.corners, end_.corners,
                {fromZero(corner.vertex_index, next_.positions),
                 fromZero(corner.texcoord_index, next_.textures),
                 fromZero(corner.normal_index, next_.normals)});
        }
    }

    /// The chunk's items go to the places that the first pass counted for them, and no further.
    template <class Item>
    static void put(std::vector<Item>& list, std::int64_t& next, std::int64_t end, Item item) {
        if (next == end) throw std::logic_error("an OBJ text was split wrongly");
        list[next++] = item;
    }

    /// A negative index counts back from the end of the list so far, which holds `count`; 0, for
    /// none, becomes -1.
    int fromZero(int index, std::int64_t count) const {
        if (index >= 0) return index - 1;
        if (index < -count) fail("index " + std::to_string(index) + " is out of range");
        return static_cast<int>(count + index);
    }

    int material() const {
        const int number = materials_.at(materialName_);
        if (number >= mostMaterials) fail("too many materials");
        return number;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        failAt(statements_.lineNumber(), reason);
    }

    Statements statements_;
    Counts next_;
    const Counts& end_;
    const std::map<std::string, int, std::less<>>& materials_;
    ObjContent& whole_;
    std::vector<std::string> materialLibraries_;
    std::int64_t statementCount_ = 0;
    std::string passedOn_;

    bool inPolygon_ = false;
    unsigned smoothingGroup_;
    std::string materialName_;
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

bool isInRange(const ObjContent& content, const ObjContent::Element& element) {
    return std::ranges::all_of(content.cornersOf(element), [&](const ObjContent::Corner& corner) {
        return corner.position < std::ssize(content.positions) &&
               corner.texture < std::ssize(content.textures) &&
               corner.normal < std::ssize(content.normals);
    });
}

/// Throws for the first of the elements that names an item beyond its list.
void checkRanges(const ObjContent& content, const std::vector<ObjContent::Element>& elements) {
    std::atomic<std::size_t> first = elements.size();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, elements.size(), 4096),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              if (isInRange(content, elements[i])) continue;
                              for (std::size_t seen = first; i < seen;) {
                                  if (first.compare_exchange_weak(seen, i)) break;
                              }
                              return;
                          }
                      });
    if (first < elements.size()) checkRanges(content, elements[first]);
}

}  // namespace

ObjContent parseObj(std::string_view text, const Progress& progress) {
    if (text.find('\0') != text.npos) throw InputError("only OBJ is read, and this is not text");
    constexpr std::size_t chunkSize = 1 << 16;
    const std::vector<std::string_view> chunks = splitIntoChunks(text, chunkSize);

    std::vector<Summary> summaries(chunks.size());
    // Any line number but 0 tells that the chunk does not start the file.
    tbb::parallel_for(std::size_t{0}, chunks.size(),
                      [&](std::size_t i) { summaries[i] = summarize(chunks[i], i == 0 ? 0 : 1); });
    ObjContent content;
    std::map<std::string, int, std::less<>> materials;
    const std::vector<Start> starts = startsOf(summaries, content, materials);

    // A batch at a time, to show the progress and to stop at the first fault.
    constexpr std::size_t chunksPerBatch = 64;
    const Counts& total = starts.back().before;
    content.positions.resize(total.positions);
    content.textures.resize(total.textures);
    content.normals.resize(total.normals);
    content.corners.resize(total.corners);
    content.polygons.resize(total.polygons);
    content.polylines.resize(total.polylines);
    std::vector<std::vector<std::string>> libraries(chunks.size());
    std::vector<std::exception_ptr> faults(chunksPerBatch);
    std::int64_t done = 0;
    if (progress) progress(0, std::ssize(text));
    for (std::size_t first = 0; first < chunks.size(); first += chunksPerBatch) {
        const std::size_t count = std::min(chunksPerBatch, chunks.size() - first);
        tbb::parallel_for(std::size_t{0}, count, [&](std::size_t i) {
            try {
                const std::size_t chunk = first + i;
                libraries[chunk] =
                    Parser(chunks[chunk], starts[chunk], starts[chunk + 1], materials, content)
                        .run();
            } catch (const InputError&) {
                faults[i] = std::current_exception();
            }
        });
        for (std::size_t i = 0; i < count; ++i) {
            if (faults[i]) std::rethrow_exception(faults[i]);
            done += std::ssize(chunks[first + i]);
        }
        if (progress) progress(done, std::ssize(text));
    }

    for (const std::vector<std::string>& names : libraries) {
        content.materialLibraries.insert(content.materialLibraries.end(), names.begin(),
                                         names.end());
    }

    checkRanges(content, content.polygons);
    checkRanges(content, content.polylines);
    if (content.positions.empty()) {
        const bool otherFormat = std::ranges::any_of(summaries, &Summary::anyStatement) &&
                                 std::ranges::none_of(summaries, &Summary::knownStatement);
        throw InputError(otherFormat ? "only OBJ is read, and this holds no OBJ statement"
                                     : "not an OBJ file: it has no vertices");
    }
    return content;
}

}  // namespace Vitrane::Runner
