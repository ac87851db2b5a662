#pragma once

#include "platform/windows/resources.h"

/// The host's colour scheme.
namespace Host::Colors {

inline constexpr Win::Color window{44, 46, 50};  ///< Behind the text of fields and lists.
inline constexpr Win::Color windowText{232, 234, 237};
inline constexpr Win::Color highlight{74, 120, 176};

}  // namespace Host::Colors
