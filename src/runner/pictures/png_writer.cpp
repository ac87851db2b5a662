/*
 * Turns a finished Cairo drawing into PNG bytes in memory, throwing if it failed.
 */
#include "runner/pictures/png_writer.h"

#include <stdexcept>

#include "runner/pictures/leak_checks.h"  // For the tests that draw in their own process.

namespace Vitrane::Runner {

std::string encodePng(cairo_t* cairo) {
    const auto append = [](void* bytes, const unsigned char* data, unsigned length) {
        static_cast<std::string*>(bytes)->append(data, data + length);
        return CAIRO_STATUS_SUCCESS;
    };
    std::string bytes;
    // Cairo keeps the first error of a context, so one check here covers the drawing calls before
    // it.
    cairo_status_t status = cairo_status(cairo);
    if (status == CAIRO_STATUS_SUCCESS) {
        status = cairo_surface_write_to_png_stream(cairo_get_target(cairo), append, &bytes);
    }
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(cairo_status_to_string(status));
    return bytes;
}

}  // namespace Vitrane::Runner
