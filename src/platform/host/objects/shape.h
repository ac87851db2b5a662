#pragma once

#include <vector>

#include "platform/host/maths/point3.h"
#include "platform/host/objects/object.h"

namespace Host {

/// A point of a spline. The handles are offsets from it; without them the spline runs straight.
struct Knot {
    Point3 point;
    Point3 in;
    Point3 out;

    bool operator==(const Knot&) const = default;
};

/// Cubic Bezier segments from knot to knot.
struct Spline {
    std::vector<Knot> knots;
    bool closed = false;

    bool operator==(const Spline&) const = default;
};

/// Splines, measured so that points can be found by their distance along them.
class BezierShape {
public:
    explicit BezierShape(const std::vector<Spline>& splines);

    int SplineCount() const { return static_cast<int>(curves_.size()); }
    bool CurveClosed(int spline) const { return curves_[spline].closed; }
    float LengthOfCurve(int spline) const;
    /// The point that lies the share `u` of the spline's length from its start. `u` is clamped to
    /// [0, 1]; a spline without knots gives the origin.
    Point3 InterpCurve3D(int spline, float u) const;

private:
    /// A spline as a fine polyline.
    struct Curve {
        std::vector<Point3> points;
        std::vector<double> distances;  ///< Of each point from the start.
        bool closed = false;
    };

    std::vector<Curve> curves_;
};

/// An object made of splines. It has no faces and converts to no mesh.
class ShapeObject final : public Object {
public:
    explicit ShapeObject(std::vector<Spline> splines) : splines_(std::move(splines)) {}

    const std::vector<Spline>& splines() const { return splines_; }
    BezierShape MakeBezier() const { return BezierShape(splines_); }

    bool IsShapeObject() const override { return true; }
    std::shared_ptr<ReferenceTarget> Clone(RemapDir&) const override {
        return std::make_shared<ShapeObject>(splines_);
    }

private:
    std::vector<Spline> splines_;
};

}  // namespace Host
