#pragma once

#include "platform/windows/resources.h"

namespace Vitrane::VNShatter {

using Win::ImageStrip;

namespace Images {

/// Off, on, disabled.
inline constexpr ImageStrip switches{137, 136, {54, 16}};
/// Random, Custom, Radial, Object.
inline constexpr ImageStrip pointClouds{140, 139, {22, 22}};
/// Five tetrahedra pressed and released, then twelve.
inline constexpr ImageStrip lattices{143, 142, {22, 22}};
/// Geometry, shape, particle system.
inline constexpr ImageStrip objectKinds{145, 144, {16, 16}};
/// Tetrahedron pressed and released, then point cloud.
inline constexpr ImageStrip fragmentTypes{901, 900, {44, 44}};
/// Interactive update enabled and disabled, then the open and the closed lock.
inline constexpr ImageStrip tools{902, 903, {22, 22}};
/// The six gizmos, in the order of their sub-object levels.
inline constexpr Win::IconFile subObjects{"SubObjectIcons", {905, 904, {22, 22}}};

}  // namespace Images

}  // namespace Vitrane::VNShatter
