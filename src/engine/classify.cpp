#include "engine/classify.h"

#include <algorithm>
#include <vector>

#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

/// A ray's direction, and two more axes that make it an orthonormal frame.
struct RayFrame {
    VNPoint3 along, right, up;
};

constexpr RayFrame votingRays[] = {{{0, 0.6f, 0.8f}, {1, 0, 0}, {0, 0.8f, -0.6f}},
                                   {{0.6f, 0.8f, 0}, {0, 0, 1}, {0.8f, -0.6f, 0}},
                                   {{0.6f, 0, 0.8f}, {0, 1, 0}, {-0.8f, 0, 0.6f}}};

// Seen along the ray, the triangle covers it when an odd number of its sides pass above it. The
// two triangles of an edge reach the same verdict on that edge, so the ray meets exactly one.
// Gives 1 where the ray leaves through the triangle's front, -1 where it enters, 0 where it misses.
int crossing(const RayFrame& ray, const Point3d& origin, const std::array<VNPoint3, 3>& triangle) {
    std::array<Point2d, 3> seen;
    for (int k = 0; k < 3; ++k) {
        const Point3d offset = Point3d(triangle[k]) - origin;
        seen[k] = {offset.dot(ray.right), offset.dot(ray.up)};
    }
    bool covers = false;
    double depth = 0;  // of the crossing, times a positive number
    for (int k = 0; k < 3; ++k) {
        const Point2d &a = seen[k], &b = seen[nextCorner(k)];
        const double turn = a.cross(b);
        if ((a.x > 0) != (b.x > 0) && (a.x > 0 ? turn : -turn) > 0) covers = !covers;
        depth += std::abs(turn) * (Point3d(triangle[previousCorner(k)]) - origin).dot(ray.along);
    }
    if (!covers || !(depth > 0)) return 0;
    const Point3d a(triangle[0]);
    const double facing = areaVector(a, triangle[1], triangle[2]).dot(ray.along);
    return facing > 0 ? 1 : -1;
}

/// Classifies one element after another, keeping its storage between them.
class Classifier {
public:
    Classifier(const VNMesh& mesh, const VNMatrix4& toMesh, float tolerance, InsideRule rule)
        : mesh_(mesh),
          toMesh_(toMesh),
          reach_(tolerance + roundingOf(mesh.getBBox())),
          inside_(mesh, rule) {}

    void classify(ShatterElement& element) {
        element.resetFlags();
        element.buildHull(toMesh_, hull_);
        if (hull_.corners.empty()) return element.setOutside();

        VNBBox box;
        Point3d sum;
        for (const VNPoint3& corner : hull_.corners) {
            box.expand(corner);
            sum += corner;
        }
        mesh_.facesNearBox(box.padded(reach_ + roundingOf(box)), nearFaces_);
        if (std::ranges::any_of(nearFaces_, [this](int face) { return touchesHull(face); })) {
            return element.setCut(true);
        }
        // No surface passes through the element, so any of its points answers for all of them.
        const Point3d middle = sum * (1.0 / static_cast<double>(hull_.corners.size()));
        if (!inside_.contains(middle.rounded())) element.setOutside();
    }

private:
    /// How far rounding may move a point or a plane within the box.
    static float roundingOf(const VNBBox& box) {
        return 8 * floatEpsilon * box.largestCoordinate();
    }

    double heightOver(const SidePlane& plane, const Point3d& p) const {
        return p.dot(plane.normal) - plane.offset + reach_;
    }

    bool touchesHull(int face) {
        const auto [a, b, c] = mesh_.cornerPositions(mesh_.face(face));
        // Most triangles lie wholly behind one side, which is cheaper to see than to clip.
        for (const SidePlane& plane : hull_.planes) {
            if (heightOver(plane, a) < 0 && heightOver(plane, b) < 0 && heightOver(plane, c) < 0) {
                return false;
            }
        }
        polygon_ = {a, b, c};
        for (const SidePlane& plane : hull_.planes) {
            clipPolygon(plane);
            if (polygon_.empty()) return false;
        }
        return true;
    }

    void clipPolygon(const SidePlane& plane) {
        clipped_.clear();
        Point3d from = polygon_.back();
        double fromHeight = heightOver(plane, from);
        for (const Point3d& to : polygon_) {
            const double toHeight = heightOver(plane, to);
            if ((fromHeight < 0) != (toHeight < 0)) {
                clipped_.push_back(from + (to - from) * (fromHeight / (fromHeight - toHeight)));
            }
            if (toHeight >= 0) clipped_.push_back(to);
            from = to;
            fromHeight = toHeight;
        }
        polygon_.swap(clipped_);
    }

    const VNMesh& mesh_;
    const VNMatrix4& toMesh_;
    float reach_;
    InsideTest inside_;
    ElementHull hull_;
    std::vector<int> nearFaces_;
    std::vector<Point3d> polygon_, clipped_;
};

}  // namespace

bool InsideTest::isInsideAlong(const VNPoint3& p, int ray) {
    constexpr float widening = 1e-3f;  // keeps faces that the ray only grazes among the candidates
    candidates_.clear();
    mesh_.rayCandidates({p, votingRays[ray].along}, widening, candidates_);
    int crossings = 0, winding = 0;
    for (const int face : candidates_) {
        const int crossed = crossing(votingRays[ray], p, mesh_.cornerPositions(mesh_.face(face)));
        crossings += crossed != 0;
        winding += crossed;
    }
    return rule_ == InsideRule::Winding ? winding != 0 : crossings % 2 != 0;
}

bool InsideTest::contains(const VNPoint3& p) {
    if (!mesh_.getBBox().contains(p)) return false;
    const bool first = isInsideAlong(p, 0);
    if (isInsideAlong(p, 1) == first) return first;
    return isInsideAlong(p, 2);
}

bool classifyElements(const VNMesh& mesh, ElementSpan elements, const VNMatrix4& toMesh,
                      float tolerance, InsideRule rule, Progress& progress) {
    constexpr int grain = 16;
    const auto classifyRange = [&](LoopRange range) {
        Classifier classifier(mesh, toMesh, tolerance, rule);
        for (int i = range.begin; i < range.end; ++i) {
            classifier.classify(*elements[i]);
            if (progress.isCancelled()) return;
        }
    };
    guardedParallelForRanges(0, static_cast<int>(elements.size()), classifyRange, grain);
    return !progress.wasCancelled();
}

}  // namespace Vitrane::VNShatter
