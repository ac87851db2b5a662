#include <algorithm>

#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

VNPoint3 mix(const VNPoint3& a, const VNPoint3& b, float t) {
    return a + (b - a) * t;
}

VNNormal mix(const VNNormal& a, const VNNormal& b, float t) {
    return {mix(a.normal, b.normal, t), a.tag};
}

/// Splits a face's row as its corners are split, with a new value at the share `t` of the side.
template <class Value>
void splitRow(std::vector<VNTVFace>& rows, std::vector<Value>& values, VNFaceCorner side, float t) {
    if (rows.empty()) return;
    const int start = side.corner, end = nextCorner(start);
    VNTVFace second = rows[side.face];
    values.push_back(mix(values[second[start]], values[second[end]], t));
    rows[side.face][end] = second[start] = static_cast<int>(values.size()) - 1;
    rows.push_back(second);
}

}  // namespace

void VNMesh::splitSide(VNFaceCorner side, int vertex) {
    const int start = side.corner, end = nextCorner(start), apex = previousCorner(start);
    VNFace& first = faces[side.face];
    const int from = first.v[start], to = first.v[end];

    const VNPoint3 along = position(to) - position(from);
    const float reach = (position(vertex) - position(from)).dot(along);
    const float t = reach > 0 ? std::min(1.0f, reach / along.lengthSquared()) : 0;
    if (hasMapChannels()) {
        for (auto& [id, channel] : mapChannels) splitRow(channel.faces, channel.verts, side, t);
    }
    if (hasNormals()) splitRow(normals.faces, normals.normals, side, t);

    first.flags |= FaceInterpolate;
    first.shatterData().cornerNodes.fill(-1);
    VNFace second = first;
    first.v[end] = second.v[start] = vertex;
    first.setEdgeVisible(end, false);
    second.setEdgeVisible(apex, false);

    if (has(ContentVertexFaces)) {
        const VNFaceCorner moved{side.face, end};
        vertexFaces.removeIf(to, [&](const VNFaceCorner& corner) { return corner == moved; });
        vertexFaces.add(vertex, moved);
        for (int k = 0; k < 3; ++k) vertexFaces.add(second.v[k], {numFaces(), k});
    }
    pushFace(second);
    invalidate(ContentEdges | ContentPolygons | ContentElements | ContentTriangleTree);
}

}  // namespace Vitrane
