/*
 * Exports one static table of functions under an unmangled name, by which `pictureLibrary` can
 * look it up.
 */
#include "runner/files/png_reader.h"
#include "runner/pictures/library.h"
#include "runner/pictures/panel_picture.h"
#include "runner/pictures/viewport.h"

extern "C" const Vitrane::Runner::PictureLibrary* VitranePictureLibrary() {
    using namespace Vitrane::Runner;
    static constexpr PictureLibrary library{viewportPicture, panelPicture, parsePng};
    return &library;
}
