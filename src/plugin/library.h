#pragma once

#include <string>

#include "platform/host/plugins/class_desc.h"

namespace Vitrane::VNShatter {

inline constexpr Host::Class_ID shatterClassId{0x3012699e, 0x1542316c};

/// The library's one class descriptor. Static objects may use it while they are being built.
Host::ClassDesc2& GetVitraneShatterDesc();

/// The library's own handle; null until the entry routine has run.
const Win::Module* moduleHandle();

/// A text of the string table; empty when there is none, or the entry routine has not run.
std::string GetString(int id);

}  // namespace Vitrane::VNShatter
