#pragma once

#include <string>

#include "dice.h"
#include "platform/host/mesh/mesh.h"

namespace Vitrane::Testing {

struct Input {
    std::string kind;
    Host::Mesh mesh;
    bool solid = true;  ///< Closed, and does not intersect itself.
    float size = 100;   ///< About how far across it is.
};

/// A mesh of a kind that breaks cutters, one time in four with a fault, at some size and place.
Input drawInput(Dice& dice);

}  // namespace Vitrane::Testing
