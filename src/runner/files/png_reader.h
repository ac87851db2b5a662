#pragma once

#include <string_view>

#include "platform/host/objects/texmap.h"

namespace Vitrane::Runner {

/// A PNG picture as the mean of its red, green and blue; what is transparent is black. Throws
/// `InputError` when the bytes are no sound picture, or one of more than 8192 x 8192 pixels.
Host::Bitmap parsePng(std::string_view bytes);

}  // namespace Vitrane::Runner
