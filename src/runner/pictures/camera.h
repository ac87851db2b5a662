#pragma once

#include <span>

#include "platform/host/maths/point3.h"

namespace Vitrane::Runner {

/// A mild perspective from the front, the right and above. Y is up, as is usual for OBJ files.
///
/// Screen space is measured in samples: x to the right, y downwards, z towards the eye. Straight
/// lines and planes of the world stay so there.
class Camera {
public:
    /// Frames the finite ones of `points`, whatever their size and place, leaving a margin.
    Camera(std::span<const Host::Point3> points, int width, int height);

    /// Not finite for a point that is not.
    Host::Point3 project(Host::Point3 world) const;

    /// A direction of the world, along the axes of screen space.
    static Host::Point3 turn(Host::Point3 direction);

private:
    double centre_[3] = {};
    double radius_ = 1;
    float zoom_ = 1;
    Host::Point3 shift_;
};

}  // namespace Vitrane::Runner
