#pragma once

#include "platform/windows/resources.h"

namespace Vitrane::VNShatter {

std::span<const Win::StringResource> stringTable();

/// Everything that the library's module handle gives access to.
inline const Win::Resources& resources() {
    static const Win::Resources all{stringTable()};
    return all;
}

}  // namespace Vitrane::VNShatter
