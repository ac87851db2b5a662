#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <ranges>
#include <span>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "platform/host/mesh/mesh.h"
#include "platform/host/mesh/vertex_corners.h"

namespace Host {
namespace {

bool isSpecified(const MeshNormalFace& face, int corner) {
    return face.specified >> corner & 1;
}

// Leaves the explicit normals, in their order, and no others.
void dropComputedNormals(MeshNormalSpec& spec) {
    std::vector<int> newIndex(spec.normals.size(), -1);
    for (const MeshNormalFace& face : spec.faces)
        for (int corner = 0; corner < 3; ++corner)
            if (isSpecified(face, corner)) newIndex[face.normalID[corner]] = 0;

    int kept = 0;
    for (int i = 0; i < std::ssize(newIndex); ++i) {
        if (newIndex[i] < 0) continue;
        newIndex[i] = kept;
        spec.normals[kept++] = spec.normals[i];
    }
    spec.normals.resize(kept);

    for (MeshNormalFace& face : spec.faces)
        for (int corner = 0; corner < 3; ++corner)
            face.normalID[corner] =
                isSpecified(face, corner) ? newIndex[face.normalID[corner]] : -1;
}

// The face's unit normal times its angle at the corner.
Point3 weightedNormal(const Mesh& mesh, const Face& face, int corner) {
    const Point3 origin = mesh.verts[face.v[corner]];
    const Point3 a = Normalize(mesh.verts[face.v[(corner + 1) % 3]] - origin);
    const Point3 b = Normalize(mesh.verts[face.v[(corner + 2) % 3]] - origin);
    const Point3 normal = CrossProd(a, b);
    const float sine = Length(normal);
    return sine > 0 ? normal * (std::atan2(sine, DotProd(a, b)) / sine) : Point3{};
}

// Disjoint sets of smoothing groups. Groups are the 32 bits of a word, so there are never more
// than 32 sets, and they are held in place.
class GroupSets {
public:
    // Adds a face's smoothing groups, uniting the sets that they link; the others keep their order.
    void unite(std::uint32_t groups) {
        if (groups == 0) return;
        std::uint32_t united = groups;
        int kept = 0;
        for (const std::uint32_t set : sets()) {
            if (set & groups) {
                united |= set;
            } else {
                sets_[kept++] = set;
            }
        }
        sets_[kept] = united;
        count_ = kept + 1;
    }
    std::span<const std::uint32_t> sets() const { return std::span(sets_).first(count_); }

private:
    std::array<std::uint32_t, 32> sets_{};
    int count_ = 0;
};

// Calls `body(i)` on all cores for every i in [0, count).
template <class Body>
void forEachIndex(int count, const Body& body) {
    constexpr int grain = 4096;
    tbb::parallel_for(tbb::blocked_range<int>(0, count, grain), [&](const auto& range) {
        for (int i = range.begin(); i < range.end(); ++i) body(i);
    });
}

// Item i takes `countOf(i)` numbers, in order of items from `first` on. Gives where each item's
// numbers begin, and one more: where the next number would be.
template <class CountOf>
std::vector<int> numberInOrder(int count, int first, const CountOf& countOf) {
    std::vector<int> starts(count + 1);
    starts[0] = first;
    forEachIndex(count, [&](int i) { starts[i + 1] = countOf(i); });
    std::inclusive_scan(starts.begin(), starts.end(), starts.begin());
    return starts;
}

// Corners in no smoothing group take their face's normal.
void computeFlatNormals(MeshNormalSpec& spec, const Mesh& mesh) {
    const auto isFlat = [&](int f) {
        return mesh.faces[f].smGroup == 0 &&
               spec.faces[f].specified != MeshNormalFace::allSpecified;
    };
    const std::vector<int> ids =
        numberInOrder(mesh.getNumFaces(), static_cast<int>(spec.normals.size()),
                      [&](int f) { return isFlat(f) ? 1 : 0; });
    spec.normals.resize(ids.back());
    forEachIndex(mesh.getNumFaces(), [&](int f) {
        if (!isFlat(f)) return;
        for (int& id : spec.faces[f].normalID)
            if (id < 0) id = ids[f];
        spec.normals[ids[f]] = Normalize(weightedNormal(mesh, mesh.faces[f], 0));
    });
}

// Each vertex makes a normal for each set of smoothing groups that its open corners link. Only
// the vertex reads and writes its own corners, so the vertices go on all cores.
void computeSmoothNormals(MeshNormalSpec& spec, const Mesh& mesh) {
    const auto isOpen = [&](int corner) { return spec.GetNormalIndex(corner / 3, corner % 3) < 0; };
    const auto isSmoothAndOpen = [&](int f) {
        return mesh.faces[f].smGroup != 0 &&
               std::ranges::any_of(spec.faces[f].normalID, [](int id) { return id < 0; });
    };
    // A mesh without smoothing groups has none left.
    if (std::ranges::none_of(std::views::iota(0, mesh.getNumFaces()), isSmoothAndOpen)) return;
    const VertexCorners cornersOf(mesh);
    const auto setsAt = [&](int vertex) {
        GroupSets sets;
        for (int corner : cornersOf[vertex])
            if (isOpen(corner)) sets.unite(mesh.faces[corner / 3].smGroup);
        return sets;
    };
    const std::vector<int> ids =
        numberInOrder(mesh.getNumVerts(), static_cast<int>(spec.normals.size()),
                      [&](int vertex) { return static_cast<int>(setsAt(vertex).sets().size()); });
    spec.normals.resize(ids.back());
    forEachIndex(mesh.getNumVerts(), [&](int vertex) {
        int id = ids[vertex];
        const GroupSets sets = setsAt(vertex);
        for (std::uint32_t set : sets.sets()) {
            Point3 sum;
            for (int corner : cornersOf[vertex]) {
                const Face& face = mesh.faces[corner / 3];
                if (!(face.smGroup & set) || !isOpen(corner)) continue;
                sum += weightedNormal(mesh, face, corner % 3);
                spec.faces[corner / 3].normalID[corner % 3] = id;
            }
            spec.normals[id++] = Normalize(sum);
        }
    });
}

}  // namespace

void MeshNormalSpec::CheckNormals(const Mesh& mesh) {
    if (faces.size() != mesh.faces.size())
        *this = {.faces = std::vector<MeshNormalFace>(mesh.faces.size())};
    if (built) return;
    built = true;
    const auto isExplicit = [](const MeshNormalFace& face) {
        return face.specified == MeshNormalFace::allSpecified;
    };
    if (std::ranges::all_of(faces, isExplicit)) return;

    dropComputedNormals(*this);
    computeFlatNormals(*this, mesh);
    computeSmoothNormals(*this, mesh);
}

}  // namespace Host
