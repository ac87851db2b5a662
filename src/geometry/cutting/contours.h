#pragma once

#include <compare>
#include <vector>

#include "geometry/cutting/polygon.h"

namespace Vitrane {

/// Where a point lies as seen along a directed edge. The last five are on the edge's line.
enum class EdgeLocation { Left, Right, Beyond, Behind, Between, AtStart, AtEnd };

EdgeLocation classifyPointEdge2D(const Point2d& p, const Point2d& start, const Point2d& end);

enum class PointLocation { Inside, Outside, Boundary };

/// By the parity of the crossings, so for either winding. A point within `reach` of a side lies on
/// the boundary.
PointLocation pointInPolygon2D(Polygon polygon, const Point2d& p, double reach = 0);

/// One connected part of a cap: an outer contour and its holes, which wind the other way.
struct VNCapGroup {
    int outer = -1;
    bool clockwise = false;  ///< The winding of the outer contour.
    std::vector<int> holes;
};

/// The border loops of one plane. Each keeps the direction in which it was given, since that is
/// what makes a cap fit the faces around it.
class VNCap {
public:
    /// Keeps the storage.
    void clear();
    /// Adds to the contour that the next `closeContour` finishes.
    void addPoint(const VNPolyPoint& point) { points_.push_back(point); }
    void closeContour() { starts_.push_back(points_.size()); }

    int contourCount() const { return static_cast<int>(starts_.size()) - 1; }
    Polygon contour(int i) const {
        return Polygon(points_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
    }

    /// Sorts the contours into groups, and says whether there is one. A contour is a hole when the
    /// smallest one around it is an outer contour of the other winding; every other contour heads a
    /// group, so none is left out. A point within `reach` of a contour counts as on it.
    bool nestContours(double reach);
    const std::vector<VNCapGroup>& groups() const { return groups_; }

private:
    std::vector<VNPolyPoint> points_;
    std::vector<std::size_t> starts_{0};
    std::vector<VNCapGroup> groups_;
};

/// The storage that `bridgeHoles` keeps from call to call.
struct BridgeWorkspace {
    /// A node of another hole at an end of a bridge, and whether the bridge leaves it for the cap.
    struct Touch {
        int hole;
        bool atHoleEnd;
        bool opens;
        auto operator<=>(const Touch&) const = default;
    };
    std::vector<Touch> touches;  ///< At the ends of the bridge being tried.
};

/// Makes one polygon of a group. Each hole is joined to the rest by a bridge that is walked both
/// ways: the shortest that crosses no contour and no other bridge.
std::vector<VNPolyPoint> bridgeHoles(const VNCap& cap, const VNCapGroup& group,
                                     BridgeWorkspace& workspace);

}  // namespace Vitrane
