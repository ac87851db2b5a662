#include "runner/files/obj_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>

#include "runner/files/materials.h"
#include "runner/text.h"

namespace Vitrane::Runner {
namespace {

/// How many of each kind of vertex the file holds before a mesh's own.
struct Offsets {
    std::int64_t positions = 0, textures = 0, normals = 0;
};

/// The distinct values of a list, by their bits, each in the place where it first shows.
struct DistinctPoints {
    std::vector<int> firsts;   ///< Where each distinct value first shows in the list.
    std::vector<int> numbers;  ///< For each item of the list, the number of its value.
};

DistinctPoints distinctPoints(std::span<const Host::Point3> points) {
    using Bits = std::array<std::uint32_t, 3>;
    const auto bitsOf = [&](std::size_t i) {
        return std::bit_cast<Bits>(std::array{points[i].x, points[i].y, points[i].z});
    };
    // Open addressing: each slot holds the place of a value's first showing, or -1. The numbers
    // come from the order of the list, so they do not depend on the table.
    const std::size_t mask = std::bit_ceil(2 * points.size() + 1) - 1;
    std::vector<int> slots(mask + 1, -1);
    DistinctPoints distinct{.numbers = std::vector<int>(points.size())};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Bits bits = bitsOf(i);
        std::uint64_t hash = 0;
        for (const std::uint32_t word : bits) hash = (hash ^ word) * 0x9E3779B97F4A7C15u;
        std::size_t slot = (hash >> 32) & mask;
        while (slots[slot] >= 0 && bitsOf(slots[slot]) != bits) slot = (slot + 1) & mask;
        if (slots[slot] < 0) {
            slots[slot] = static_cast<int>(i);
            distinct.numbers[i] = static_cast<int>(distinct.firsts.size());
            distinct.firsts.push_back(static_cast<int>(i));
        } else {
            distinct.numbers[i] = distinct.numbers[slots[slot]];
        }
    }
    return distinct;
}

void appendPoint(std::string& text, std::string_view keyword, Host::Point3 point, int axes = 3) {
    text += keyword;
    for (int axis = 0; axis < axes; ++axis) appendNumber(text += ' ', point[axis]);
    text += '\n';
}

/// The statements of one mesh. Each depends on its number alone, so threads can share the work.
class MeshText {
public:
    MeshText(const PlacedMesh& placed, float importScale, Offsets offsets)
        : placed_(placed),
          mesh_(placed.mesh()),
          map_(mesh_.usableMap(Host::textureChannel)),
          normals_(placed.normals()),
          textures_(map_ ? distinctPoints(map_->tv) : DistinctPoints{}),
          normalValues_(normals_ ? distinctPoints(normals_->normals) : DistinctPoints{}),
          importScale_(importScale),
          offsets_(offsets),
          counts_{std::ssize(mesh_.verts), std::ssize(textures_.firsts),
                  std::ssize(normalValues_.firsts)},
          mirrored_(placed.toWorld.Parity()) {
        Host::Matrix3 axes = placed.toWorld;
        axes.NoTrans();
        if (axes != Host::Matrix3{}) normalsToWorld_ = Host::NormalMatrix(axes);
    }

    Offsets offsetsAfter() const {
        return {offsets_.positions + counts_.positions, offsets_.textures + counts_.textures,
                offsets_.normals + counts_.normals};
    }

    std::int64_t statementCount() const {
        return 1 + counts_.positions + counts_.textures + counts_.normals + mesh_.getNumFaces();
    }

    void appendStatement(std::string& text, std::int64_t number) const {
        if (number == 0) {
            text += "o " + oneLine(placed_.name) + '\n';
        } else if ((number -= 1) < counts_.positions) {
            appendPoint(text, "v", position(number));
        } else if ((number -= counts_.positions) < counts_.textures) {
            const Host::Point3 texture = map_->tv[textures_.firsts[number]];
            appendPoint(text, "vt", texture, texture.z != 0 ? 3 : 2);
        } else if ((number -= counts_.textures) < counts_.normals) {
            appendPoint(text, "vn", normal(normalValues_.firsts[number]));
        } else {
            appendFace(text, static_cast<int>(number - counts_.normals));
        }
    }

private:
    // What is not transformed is not touched, so that it keeps every bit.
    Host::Point3 position(std::int64_t index) const {
        const Host::Point3 local = mesh_.verts[index];
        const bool moved = placed_.toWorld != Host::Matrix3{};
        return (moved ? local * placed_.toWorld : local) / importScale_;
    }

    Host::Point3 normal(std::int64_t index) const {
        const Host::Point3 local = normals_->normals[index];
        return normalsToWorld_ ? Host::Normalize(normalsToWorld_->VectorTransform(local)) : local;
    }

    void appendFace(std::string& text, int index) const {
        const Host::Face& face = mesh_.faces[index];
        if (index == 0 || face.getMatID() != mesh_.faces[index - 1].getMatID()) {
            text += "usemtl " + materialName(placed_.material.get(), face.getMatID()) + '\n';
        }
        if (index == 0 || face.smGroup != mesh_.faces[index - 1].smGroup) {
            text += "s ";
            text += face.smGroup ? std::to_string(std::countr_zero(face.smGroup) + 1) : "off";
            text += '\n';
        }
        text += 'f';
        for (const int k : mirrored_ ? std::array{0, 2, 1} : std::array{0, 1, 2}) {
            appendNumber(text += ' ', offsets_.positions + face.v[k] + 1);
            if (map_ || normals_) text += '/';
            if (map_) {
                appendNumber(text, offsets_.textures + textures_.numbers[map_->tf[index].t[k]] + 1);
            }
            if (normals_) {
                const int normal = normalValues_.numbers[normals_->GetNormalIndex(index, k)];
                appendNumber(text += '/', offsets_.normals + normal + 1);
            }
        }
        text += '\n';
    }

    const PlacedMesh& placed_;
    const Host::Mesh& mesh_;
    const Host::MeshMap* map_;
    const Host::MeshNormalSpec* normals_;
    /// Each distinct texture coordinate and normal is written once.
    DistinctPoints textures_, normalValues_;
    float importScale_;
    Offsets offsets_;
    Offsets counts_;
    bool mirrored_;
    std::optional<Host::Matrix3> normalsToWorld_;
};

/// A run of one mesh's statements.
struct Passage {
    const MeshText* mesh = nullptr;
    std::int64_t first = 0, end = 0;
};

/// What one thread turns into text at a time: part of a large mesh, or many small ones.
using Block = std::vector<Passage>;

constexpr std::int64_t statementsPerBlock = 4096;

std::vector<Block> splitIntoBlocks(std::span<const MeshText> meshes) {
    std::vector<Block> blocks;
    std::int64_t room = 0;
    for (const MeshText& mesh : meshes) {
        for (std::int64_t first = 0; first < mesh.statementCount();) {
            if (room == 0) {
                blocks.emplace_back();
                room = statementsPerBlock;
            }
            const std::int64_t count = std::min(room, mesh.statementCount() - first);
            blocks.back().push_back({&mesh, first, first + count});
            first += count;
            room -= count;
        }
    }
    return blocks;
}

std::string blockText(const Block& block) {
    std::string text;
    for (const auto& [mesh, first, end] : block) {
        for (std::int64_t number = first; number < end; ++number)
            mesh->appendStatement(text, number);
    }
    return text;
}

}  // namespace

void writeObj(std::span<const PlacedMesh> meshes, float importScale, const ByteSink& sink,
              const std::string& materialLibrary, const Progress& progress) {
    if (!materialLibrary.empty()) sink("mtllib " + oneLine(materialLibrary) + '\n');
    std::vector<MeshText> texts;
    for (const PlacedMesh& mesh : meshes) {
        texts.emplace_back(mesh, importScale,
                           texts.empty() ? Offsets{} : texts.back().offsetsAfter());
    }
    const std::vector<Block> blocks = splitIntoBlocks(texts);
    std::int64_t statementCount = 0;
    for (const MeshText& text : texts) statementCount += text.statementCount();

    // Blocks are turned into text on all threads and written in order as soon as they and those
    // before them are done. So writing overlaps formatting, and only a few blocks of text are held
    // at a time. The texts stay here rather than travel with the blocks' numbers, so that a sink
    // that throws leaves none of them behind.
    std::vector<std::string> blockTexts(blocks.size());
    std::size_t nextBlock = 0;
    const auto take = [&](tbb::flow_control& control) {
        if (nextBlock == blocks.size()) control.stop();
        return nextBlock++;
    };
    const auto format = [&](std::size_t block) {
        blockTexts[block] = blockText(blocks[block]);
        return block;
    };
    std::int64_t written = 0;
    const auto write = [&](std::size_t block) {
        sink(std::exchange(blockTexts[block], {}));
        for (const Passage& passage : blocks[block]) written += passage.end - passage.first;
        if (progress) progress(written, statementCount);
    };

    if (progress) progress(0, statementCount);
    const std::size_t blocksInFlight =
        2 * static_cast<std::size_t>(tbb::info::default_concurrency());
    tbb::parallel_pipeline(
        blocksInFlight,
        tbb::make_filter<void, std::size_t>(tbb::filter_mode::serial_in_order, take) &
            tbb::make_filter<std::size_t, std::size_t>(tbb::filter_mode::parallel, format) &
            tbb::make_filter<std::size_t, void>(tbb::filter_mode::serial_in_order, write));
}

}  // namespace Vitrane::Runner
