#pragma once

#include <optional>
#include <string>

#include "dice.h"
#include "platform/host/mesh/mesh.h"

namespace Vitrane::Testing {

struct Input {
    std::string kind;
    Host::Mesh mesh;
    bool solid = true;  ///< Closed, and does not intersect itself.
    float size = 100;   ///< About how far across it is.
    /// For a solid whose faces disagree or face the wrong way, whose sheets meet at an edge, or
    /// whose shells nest or touch: the solid that it stands for, which the pieces hold unless the
    /// modifier refuses the mesh.
    std::optional<Host::Mesh> meant;
    /// Of the meant solid, the volume that solids within solids share with those around them. A
    /// fragment that a surface passes through holds each solid's share of it, and one that lies
    /// wholly in the shared volume is one solid: the pieces hold from the meant volume less this
    /// to the meant volume.
    double overlap = 0;
    /// The modifier may refuse to mend the mesh. It may not where the shells are closed and their
    /// faces agree, however they nest or touch, or the whole file is inside out.
    bool mayBeRefused = true;
};

/// A mesh of a kind that breaks cutters, at some size and place: one time in four with a fault,
/// and one time in five of the others wound or joined in ways that the modifier must mend.
Input drawInput(Dice& dice);

/// A plate thinner than the gaps that gluing closes, turned and far from the origin, where the
/// rounding of floats is coarse: a piece glued from its fragments easily draws its two sides
/// together.
Input drawFarThinPlate(Dice& dice);

}  // namespace Vitrane::Testing
