#include <algorithm>
#include <cmath>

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

// Adds a face's smoothing groups to disjoint sets of groups, uniting the sets that it links.
void unite(std::vector<std::uint32_t>& sets, std::uint32_t groups) {
    if (groups == 0) return;
    std::uint32_t united = groups;
    for (std::uint32_t set : sets)
        if (set & groups) united |= set;
    std::erase_if(sets, [&](std::uint32_t set) { return set & groups; });
    sets.push_back(united);
}

// Corners in no smoothing group take their face's normal.
void computeFlatNormals(MeshNormalSpec& spec, const Mesh& mesh) {
    for (int f = 0; f < mesh.getNumFaces(); ++f) {
        MeshNormalFace& face = spec.faces[f];
        if (mesh.faces[f].smGroup != 0 || face.specified == MeshNormalFace::allSpecified) continue;
        for (int& id : face.normalID)
            if (id < 0) id = static_cast<int>(spec.normals.size());
        spec.normals.push_back(Normalize(weightedNormal(mesh, mesh.faces[f], 0)));
    }
}

void computeSmoothNormals(MeshNormalSpec& spec, const Mesh& mesh) {
    const auto isOpen = [&](int corner) { return spec.GetNormalIndex(corner / 3, corner % 3) < 0; };
    const VertexCorners cornersOf(mesh);
    std::vector<std::uint32_t> sets;
    for (int vertex = 0; vertex < mesh.getNumVerts(); ++vertex) {
        sets.clear();
        for (int corner : cornersOf[vertex])
            if (isOpen(corner)) unite(sets, mesh.faces[corner / 3].smGroup);

        for (std::uint32_t set : sets) {
            Point3 sum;
            for (int corner : cornersOf[vertex]) {
                const Face& face = mesh.faces[corner / 3];
                if (!(face.smGroup & set) || !isOpen(corner)) continue;
                sum += weightedNormal(mesh, face, corner % 3);
                spec.faces[corner / 3].normalID[corner % 3] = static_cast<int>(spec.normals.size());
            }
            spec.normals.push_back(Normalize(sum));
        }
    }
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
