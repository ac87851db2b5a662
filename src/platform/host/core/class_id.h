#pragma once

#include <cstdint>

namespace Host {

/// Names a class of objects or modifiers, in every library and scene file.
struct Class_ID {
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    bool operator==(const Class_ID&) const = default;
};

/// Names a family of classes.
using SClass_ID = std::uint32_t;

inline constexpr SClass_ID OSM_CLASS_ID = 0x810;  ///< Object-space modifiers.

/// Names a scripting interface.
struct Interface_ID {
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    bool operator==(const Interface_ID&) const = default;
};

}  // namespace Host
