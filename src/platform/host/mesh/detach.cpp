#include "platform/host/mesh/detach.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "platform/host/mesh/vertex_corners.h"

namespace Host {
namespace {

template <class Record>
std::vector<Record> gather(const std::vector<Record>& records, std::span<const int> indices) {
    std::vector<Record> gathered;
    gathered.reserve(indices.size());
    for (int index : indices) gathered.push_back(records[index]);
    return gathered;
}

// Numbers the points that the faces use from 0, in their old order, and returns their old numbers.
// Negative indices stay as they are.
template <class Record>
std::vector<int> renumber(std::vector<Record>& faces, std::array<int, 3> Record::*indices) {
    // Each use is a point's number above the number of a corner, so that sorting groups the uses.
    std::vector<std::uint64_t> uses;
    uses.reserve(3 * faces.size());
    for (std::size_t corner = 0; corner < 3 * faces.size(); ++corner) {
        const int point = (faces[corner / 3].*indices)[corner % 3];
        if (point >= 0) uses.push_back(static_cast<std::uint64_t>(point) << 32 | corner);
    }
    std::ranges::sort(uses);

    std::vector<int> used;
    for (std::uint64_t use : uses) {
        const auto point = static_cast<int>(use >> 32);
        const auto corner = static_cast<std::uint32_t>(use);
        if (used.empty() || used.back() != point) used.push_back(point);
        (faces[corner / 3].*indices)[corner % 3] = static_cast<int>(used.size()) - 1;
    }
    return used;
}

// The bits of the listed items, each of which has `width` bits.
BitArray gatherBits(const BitArray& bits, std::span<const int> items, int width = 1) {
    BitArray gathered(width * static_cast<int>(items.size()));
    for (int i = 0; i < gathered.GetSize(); ++i)
        if (bits[items[i / width] * width + i % width]) gathered.Set(i);
    return gathered;
}

MeshNormalSpec detachNormals(const MeshNormalSpec& source, std::span<const int> faces) {
    MeshNormalSpec spec{.faces = gather(source.faces, faces), .built = source.built};
    for (MeshNormalFace& face : spec.faces)
        for (int corner = 0; corner < 3; ++corner)
            if (!source.built && !(face.specified >> corner & 1)) face.normalID[corner] = -1;
    spec.normals = gather(source.normals, renumber(spec.faces, &MeshNormalFace::normalID));
    return spec;
}

// Disjoint sets of faces, each named by its lowest face.
class FaceSets {
public:
    explicit FaceSets(int count) : parents_(count) {
        std::iota(parents_.begin(), parents_.end(), 0);
    }

    int find(int face) {
        while (parents_[face] != face) face = parents_[face] = parents_[parents_[face]];
        return face;
    }

    void unite(int a, int b) {
        a = find(a);
        b = find(b);
        parents_[std::max(a, b)] = std::min(a, b);
    }

private:
    std::vector<int> parents_;
};

}  // namespace

Mesh Detach(const Mesh& source, std::span<const int> faces) {
    Mesh mesh{.faces = gather(source.faces, faces)};
    const std::vector<int> vertices = renumber(mesh.faces, &Face::v);
    mesh.verts = gather(source.verts, vertices);
    mesh.vertSel = gatherBits(source.vertSel, vertices);
    mesh.faceSel = gatherBits(source.faceSel, faces);
    mesh.edgeSel = gatherBits(source.edgeSel, faces, 3);

    for (const auto& [channel, map] : source.maps) {
        if (!source.usableMap(channel)) continue;
        MeshMap& part = mesh.maps[channel] = {.tf = gather(map.tf, faces), .flags = map.flags};
        part.tv = gather(map.tv, renumber(part.tf, &TVFace::t));
    }
    if (source.specifiedNormals && source.specifiedNormals->faces.size() == source.faces.size())
        mesh.specifiedNormals = detachNormals(*source.specifiedNormals, faces);
    return mesh;
}

std::vector<std::vector<int>> ElementFaces(const Mesh& mesh) {
    struct Edge {
        int from = -1;
        int face = -1;
    };
    FaceSets sets(mesh.getNumFaces());
    const VertexCorners cornersOf(mesh);
    std::vector<Edge> lastEdgeTo(mesh.verts.size());
    for (int from = 0; from < mesh.getNumVerts(); ++from) {
        for (int corner : cornersOf[from]) {
            const int face = corner / 3;
            for (int to : mesh.faces[face].v) {
                if (to <= from) continue;
                const Edge met = std::exchange(lastEdgeTo[to], {from, face});
                if (met.from == from) sets.unite(met.face, face);
            }
        }
    }

    std::vector<std::vector<int>> elements;
    std::vector<int> elementOf(mesh.faces.size());
    for (int face = 0; face < mesh.getNumFaces(); ++face) {
        const int first = sets.find(face);
        if (first == face) {
            elementOf[face] = static_cast<int>(elements.size());
            elements.emplace_back();
        }
        elements[elementOf[first]].push_back(face);
    }
    return elements;
}

}  // namespace Host
