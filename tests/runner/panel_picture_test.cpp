/*
 * Checks that text stays within its control on the panel: the dialogs' own texts by their measured
 * width, overlong or malformed names by comparing PNG bytes.
 */
#include <gtest/gtest.h>

#include "platform/host/ui/custom_controls.h"
#include "resources/resources.h"
#include "runner/pictures/canvas.h"

namespace Vitrane::Runner {
namespace {

constexpr Win::Color black{};
constexpr Win::Color white{255, 255, 255};

TEST(PanelPicture, EveryTextOfTheDialogsFitsItsControl) {
    Canvas canvas({1, 1}, black);
    for (const Win::DialogTemplate& source : VNShatter::dialogTemplates()) {
        const Win::Dialog dialog(source, nullptr);
        for (const auto& control : dialog.children()) {
            const bool isLabel = dynamic_cast<const Win::StaticText*>(control.get());
            // Controls other than static text give up 8 of their width: one 60 wide has room for
            // 52.
            const int room = control->rect().width - (isLabel ? 0 : 8);
            EXPECT_LE(canvas.textWidth(control->GetText(), !isLabel), room) << control->GetText();
        }
    }
}

TEST(PanelPicture, ANameThatIsTooLongOrNoUnicodeStaysInItsField) {
    const Win::Rect field{20, 0, 60, 18};
    std::string accented;
    for (int i = 0; i < 5000; ++i) accented += "é";

    // The byte 0xFF occurs nowhere in valid UTF-8, so the second name cannot be decoded.
    for (const std::string& name : {accented, std::string(40, '\xFF')}) {
        Canvas canvas({200, 18}, black);
        const std::string blank = canvas.png();
        canvas.text(field, name, {white});
        EXPECT_NE(canvas.png(), blank);
        // Blackening the field alone must restore the blank picture, which proves that no pixel
        // outside it was touched.
        canvas.fill(field, black);
        EXPECT_EQ(canvas.png(), blank);
    }
}

}  // namespace
}  // namespace Vitrane::Runner
