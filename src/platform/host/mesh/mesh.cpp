/*
 * Sizes, measures and checks a triangle mesh held as plain arrays. Resizing keeps the selections
 * as long as the vertices and faces, but leaves map channels alone, and `usableMap` turns away
 * those whose face count no longer fits. Normals are made on demand: `InvalidateGeomCache` clears
 * `built`, and the next `checkedNormals` computes them again.
 */
#include "platform/host/mesh/mesh.h"

#include <algorithm>

namespace Host {
namespace {

bool indexes(int index, const std::vector<Point3>& points) {
    return index >= 0 && index < std::ssize(points);
}

bool allIndex(const std::array<int, 3>& indices, const std::vector<Point3>& points) {
    return std::ranges::all_of(indices, [&](int index) { return indexes(index, points); });
}

bool hasValidNormalIndices(const MeshNormalSpec& spec) {
    return std::ranges::all_of(spec.faces, [&](const MeshNormalFace& face) {
        for (int corner = 0; corner < 3; ++corner) {
            // Until the normals are built, a corner without an explicit normal may hold -1 or an
            // old index, so only the specified corners are tested then.
            const bool needed = spec.built || (face.specified >> corner & 1);
            if (needed && !indexes(face.normalID[corner], spec.normals)) return false;
        }
        return true;
    });
}

}  // namespace

void Mesh::setNumVerts(int count) {
    verts.resize(count);
    vertSel.SetSize(count);
}

void Mesh::setNumFaces(int count) {
    faces.resize(count);
    faceSel.SetSize(count);
    edgeSel.SetSize(3 * count);
    specifiedNormals.reset();
}

Box3 Mesh::getBoundingBox() const {
    Box3 box;
    for (const Point3& p : verts) box += p;
    return box;
}

const MeshMap* Mesh::usableMap(int channel) const {
    const auto found = maps.find(channel);
    if (found == maps.end()) return nullptr;
    const MeshMap& map = found->second;
    return map.tf.size() == faces.size() && !map.tv.empty() ? &map : nullptr;
}

MeshNormalSpec& Mesh::SpecifyNormals() {
    return specifiedNormals ? *specifiedNormals : specifiedNormals.emplace();
}

const MeshNormalSpec& Mesh::checkedNormals() {
    SpecifyNormals().CheckNormals(*this);
    return *specifiedNormals;
}

void Mesh::InvalidateGeomCache() {
    // Explicit normals stay as they are; the next check replaces just the computed ones.
    if (specifiedNormals) specifiedNormals->built = false;
}

bool Mesh::hasValidIndices() const {
    for (const Face& face : faces)
        if (!allIndex(face.v, verts)) return false;
    // A channel without vertices passes whatever its faces hold, since `usableMap` never hands it
    // out.
    for (const auto& [channel, map] : maps)
        for (const TVFace& face : map.tf)
            if (!map.tv.empty() && !allIndex(face.t, map.tv)) return false;
    return !specifiedNormals || hasValidNormalIndices(*specifiedNormals);
}

}  // namespace Host
