#include <algorithm>

#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

/// Weighs the ends in double precision, so that the value lies between them however far apart
/// they are: two finite ends give a finite value.
VNPoint3 mix(const VNPoint3& a, const VNPoint3& b, double t) {
    return (Point3d(a) * (1 - t) + Point3d(b) * t).rounded();
}

VNNormal mix(const VNNormal& a, const VNNormal& b, double t) {
    return {mix(a.normal, b.normal, t), a.tag};
}

/// Splits a face's row as its corners are split, with a new value at the share `t` of the side.
template <class Value>
void splitRow(std::vector<VNTVFace>& rows, std::vector<Value>& values, VNFaceCorner side,
              double t) {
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

    // In double precision, where the share neither underflows on a tiny object nor overflows on a
    // huge one.
    const Point3d origin = position(from), along = Point3d(position(to)) - origin;
    const double reach = (Point3d(position(vertex)) - origin).dot(along);
    const double t = reach > 0 ? std::min(1.0, reach / along.lengthSquared()) : 0;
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
