#pragma once

#include "platform/windows/resources.h"
#include "resources/bitmap_ids.h"

namespace Vitrane::VNShatter {

std::span<const Win::StringResource> stringTable();
std::span<const Win::DialogTemplate> dialogTemplates();
std::span<const Win::Bitmap> iconBitmaps();

/// Everything that the library's module handle gives access to.
inline const Win::Resources& resources() {
    static const Win::Resources all{
        stringTable(), dialogTemplates, iconBitmaps, {&Images::subObjects, 1}};
    return all;
}

}  // namespace Vitrane::VNShatter
