#pragma once

#include <string>

#include <cairo.h>

namespace Vitrane::Runner {

/// The bytes of a PNG file of what `cairo` has drawn. Throws `std::runtime_error` when the drawing
/// or the encoding failed.
std::string encodePng(cairo_t* cairo);

}  // namespace Vitrane::Runner
