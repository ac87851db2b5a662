#pragma once

#include <array>

#include "platform/host/maths/interval.h"
#include "platform/host/maths/point3.h"

namespace Host {

class INode;
class LightDesc;
class Object;

/// The frames between which a shade context converts.
enum class RefFrame { Camera, World, Object };

/// What a texture map may ask about the point at which it is sampled. A query that begins with D
/// gives the size of the sample, for filtering.
class ShadeContext {
public:
    /// A place on the screen, and the size of the sample there.
    struct ScreenArea {
        std::array<float, 2> uv, duv;
    };

    virtual ~ShadeContext() = default;

    // The point

    virtual TimeValue CurTime() const = 0;
    virtual Point3 P() const = 0;
    virtual Point3 DP() const = 0;
    virtual Point3 PObj() const = 0;
    virtual Point3 DPObj() const = 0;
    virtual Box3 ObjectBox() const = 0;
    /// From -1 to 1 across `ObjectBox`.
    virtual Point3 PObjRelBox() const = 0;
    virtual Point3 DPObjRelBox() const = 0;
    virtual Point3 UVW(int channel) const = 0;
    virtual Point3 DUVW(int channel) const = 0;
    virtual std::array<Point3, 3> DPdUVW(int channel) const = 0;

    // The surface

    virtual INode* Node() const = 0;
    virtual int NodeID() const = 0;
    virtual const Object* GetEvalObject() const = 0;
    virtual int FaceNumber() const = 0;
    virtual Point3 BarycentricCoords() const = 0;
    virtual Point3 Normal() const = 0;
    virtual Point3 GNormal() const = 0;
    virtual Point3 OrigNormal() const = 0;
    virtual Point3 UVWNormal(int channel) const = 0;
    virtual float Curve() const = 0;
    virtual float GetIOR() const = 0;

    // The view

    virtual bool InMtlEditor() const = 0;
    /// 0 for perspective, 1 for parallel.
    virtual int ProjType() const = 0;
    virtual Point3 CamPos() const = 0;
    virtual float CamNearRange() const = 0;
    virtual float CamFarRange() const = 0;
    virtual Point3 V() const = 0;
    virtual Point3 OrigView() const = 0;
    virtual void SetView(Point3 direction) = 0;
    virtual Point3 ReflectVector() const = 0;
    virtual Point3 RefractVector(float indexOfRefraction) const = 0;
    virtual float RayConeAngle() const = 0;
    virtual ScreenArea ScreenUV() const = 0;
    virtual std::array<int, 2> ScreenCoord() const = 0;
    virtual bool Antialias() const = 0;
    virtual float GetSampleSizeScale() const = 0;
    virtual const LightDesc* Light(int index) const = 0;

    // Between the frame of the queries above and another

    virtual Point3 PointTo(Point3 point, RefFrame frame) const = 0;
    virtual Point3 PointFrom(Point3 point, RefFrame frame) const = 0;
    virtual Point3 VectorTo(Point3 vector, RefFrame frame) const = 0;
    virtual Point3 VectorFrom(Point3 vector, RefFrame frame) const = 0;
};

}  // namespace Host
