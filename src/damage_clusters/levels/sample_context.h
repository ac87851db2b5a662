/*
 * Stands in for a renderer's shading state so that a texture map can be evaluated at a bare point.
 * Position, object and texture coordinates derive from the one stored point, while scene queries
 * get fixed neutral answers such as a null node and no lights. Only the view direction can change
 * after construction.
 */
#pragma once

#include "geometry/maths/random.h"
#include "platform/host/objects/shade_context.h"

namespace Vitrane::VNShatter::VNTexMap {

/// Answers every question of a map from one point and one time, as if the point lay on a flat
/// swatch in the unit cube, seen from above. Flat and solid maps thus read the same coordinates.
class TetSC final : public Host::ShadeContext {
    using Point3 = Host::Point3;

public:
    TetSC(Point3 point, Host::TimeValue t) : point_(point), t_(t) {}

    Host::TimeValue CurTime() const override { return t_; }
    Point3 P() const override { return point_; }
    // The same small footprint serves object space, texture space and the screen, so a map that
    // filters by sample size gets a consistent width.
    Point3 DP() const override { return {sampleSize, sampleSize, sampleSize}; }
    Point3 PObj() const override { return point_; }
    Point3 DPObj() const override { return DP(); }
    Host::Box3 ObjectBox() const override { return {{0, 0, 0}, {1, 1, 1}}; }
    // Stretches the object box from 0..1 to -1..1 on each axis, so a coordinate of 0.25 becomes
    // -0.5.
    Point3 PObjRelBox() const override { return point_ * 2 - Point3{1, 1, 1}; }
    Point3 DPObjRelBox() const override { return {}; }
    // The channel number is ignored, so a map reads the same coordinates whichever channel it asks
    // for.
    Point3 UVW(int) const override { return point_; }
    // The third component is zero because the swatch is flat and its texture coordinates do not
    // spread in depth.
    Point3 DUVW(int) const override { return {sampleSize, sampleSize, 0}; }
    std::array<Point3, 3> DPdUVW(int) const override { return {}; }

    Host::INode* Node() const override { return nullptr; }
    int NodeID() const override { return -1; }
    const Host::Object* GetEvalObject() const override { return nullptr; }
    int FaceNumber() const override { return 0; }
    Point3 BarycentricCoords() const override { return {}; }
    Point3 Normal() const override { return up; }
    Point3 GNormal() const override { return up; }
    Point3 OrigNormal() const override { return up; }
    Point3 UVWNormal(int) const override { return up; }
    float Curve() const override { return 0; }
    float GetIOR() const override { return 1; }

    bool InMtlEditor() const override { return true; }
    int ProjType() const override { return 1; }
    Point3 CamPos() const override { return {}; }
    float CamNearRange() const override { return 0; }
    float CamFarRange() const override { return 0; }
    // Starts out pointing straight down, against the normal, and both view queries follow whatever
    // `SetView` last stored.
    Point3 V() const override { return view_; }
    Point3 OrigView() const override { return view_; }
    void SetView(Point3 direction) override { view_ = direction; }
    Point3 ReflectVector() const override { return up; }
    Point3 RefractVector(float) const override { return up; }
    float RayConeAngle() const override { return 0; }
    ScreenArea ScreenUV() const override {
        return {{point_.x, point_.y}, {sampleSize, sampleSize}};
    }
    std::array<int, 2> ScreenCoord() const override { return {pixel(point_.x), pixel(point_.y)}; }
    bool Antialias() const override { return false; }
    float GetSampleSizeScale() const override { return 1; }
    const Host::LightDesc* Light(int) const override { return nullptr; }

    // Points and vectors come back unchanged for every reference frame, which makes all the frames
    // coincide.
    Point3 PointTo(Point3 point, Host::RefFrame) const override { return point; }
    Point3 PointFrom(Point3 point, Host::RefFrame) const override { return point; }
    Point3 VectorTo(Point3 vector, Host::RefFrame) const override { return vector; }
    Point3 VectorFrom(Point3 vector, Host::RefFrame) const override { return vector; }

private:
    static constexpr float sampleSize = 0.001f;
    static constexpr Point3 up{0, 0, 1};

    /// A tiled map under a tiny gizmo is sampled farther out than an `int` reaches.
    static int pixel(float coordinate) {
        // Converting a float beyond the range of `int` is undefined behaviour, and 1e9 stays below
        // the 32-bit limit of 2147483647. The cast then truncates towards zero, so 0.7 and -0.7
        // both land on pixel 0.
        clampFloat(coordinate, -1e9f, 1e9f);
        return static_cast<int>(coordinate);
    }

    Point3 point_;
    Host::TimeValue t_;
    Point3 view_{0, 0, -1};
};

}  // namespace Vitrane::VNShatter::VNTexMap
