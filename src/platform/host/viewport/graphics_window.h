#pragma once

#include <span>
#include <vector>

#include "platform/host/maths/matrix3.h"

namespace Host {

/// Red, green and blue as x, y and z, from 0 to 1.
using Color = Point3;

enum UIColor { COLOR_SEL_GIZMOS = 24 };

constexpr Color GetUIColor(UIColor) {
    return {1, 0.85f, 0.1f};
}

enum MarkerType { DIAMOND_MRKR = 8, DOT_MRKR = 13 };

/// Where gizmos are drawn. It keeps what it is given, in world space, for whoever makes the
/// picture.
class GraphicsWindow {
public:
    struct Polyline {
        std::vector<Point3> points;
        Color color;
    };
    struct Marker {
        Point3 point;
        MarkerType type = DOT_MRKR;
        Color color;
    };

    /// The colour of the lines and markers that follow.
    void setColor(Color color) { color_ = color; }
    /// From the space of the points that follow to the world.
    void setTransform(const Matrix3& transform) { transform_ = transform; }

    /// An open line through the points.
    void polyline(std::span<const Point3> points) {
        polylines_.push_back({{points.begin(), points.end()}, color_});
        transform_.TransformPoints(polylines_.back().points);
    }
    void marker(Point3 point, MarkerType type) {
        markers_.push_back({point * transform_, type, color_});
    }

    const std::vector<Polyline>& polylines() const { return polylines_; }
    const std::vector<Marker>& markers() const { return markers_; }

private:
    Color color_;
    Matrix3 transform_;
    std::vector<Polyline> polylines_;
    std::vector<Marker> markers_;
};

/// A viewport.
class ViewExp {
public:
    GraphicsWindow* getGW() { return &window_; }

private:
    GraphicsWindow window_;
};

}  // namespace Host
