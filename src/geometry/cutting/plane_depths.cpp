#include "geometry/cutting/plane_depths.h"

namespace Vitrane {
namespace {

/// A face grazes the plane when it rises no more steeply than this and stays within this many of
/// its thicknesses. On any other, only a negligible share can lie within the plane.
constexpr double grazingSlope = 0.05;
constexpr double grazingReach = 256;

void followSourceFace(const VNMesh& mesh, const VNFace& face, const ThickPlane& plane,
                      const std::array<VNPoint3, 3>& whole, std::vector<double>& depths) {
    const Point3d a = whole[0], ab = Point3d(whole[1]) - a, ac = Point3d(whole[2]) - a;
    const double da = plane.depth(whole[0]), db = plane.depth(whole[1]), dc = plane.depth(whole[2]);
    if (std::max({std::abs(da), std::abs(db), std::abs(dc)}) > grazingReach * plane.eps) return;

    const Point3d normal = ab.cross(ac);
    const Point3d gradient = (ac.cross(normal) * (db - da) + normal.cross(ab) * (dc - da)) *
                             (1 / normal.lengthSquared());
    const double slope = gradient.length();
    if (!(slope <= grazingSlope)) return;
    for (const int v : face.v) {
        // The tolerance is measured along the face here.
        const double depth = da + gradient.dot(Point3d(mesh.position(v)) - a);
        depths[v] = std::abs(depth) <= slope * plane.eps ? 0 : depth;
    }
}

}  // namespace

double ThickPlane::reach() const {
    return (grazingReach + 2) * eps;
}

void measureDepths(const VNMesh& mesh, const ThickPlane& plane, const VNMesh* source,
                   std::vector<double>& depths) {
    depths.resize(mesh.vertices.size());
    const auto isNear = [&, reach = plane.reach()](int v) { return std::abs(depths[v]) <= reach; };
    int near = 0;
    for (int v = 0; v < mesh.numVertices(); ++v) {
        depths[v] = plane.depth(mesh.position(v));
        near += isNear(v);
    }
    if (!source || near < 3) return;

    for (const VNFace& face : mesh.faces) {
        const int whole = face.shatterData().sourceFace;
        if (!face.isDeleted() && whole >= 0 && std::ranges::all_of(face.v, isNear)) {
            followSourceFace(mesh, face, plane, source->cornerPositions(source->face(whole)),
                             depths);
        }
    }
}

}  // namespace Vitrane
