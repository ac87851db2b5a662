/*
 * Converts points between the host's type and the core's, component by component in unchanged
 * order.
 */
#pragma once

#include "geometry/maths/point.h"
#include "platform/host/maths/point3.h"

namespace Vitrane {

inline VNPoint3 ToVNPoint3(const Host::Point3& p) {
    return {p.x, p.y, p.z};
}

inline Host::Point3 ToHostPoint3(const VNPoint3& p) {
    return {p.x, p.y, p.z};
}

}  // namespace Vitrane
