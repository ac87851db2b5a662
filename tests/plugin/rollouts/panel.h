/*
 * Fixture for tests that work the modifier's panel through simulated input and read the result
 * from controls, undo history or the cut mesh. Opening, undo and redo are followed by
 * `host.Idle()`, which lets pending work finish before a test looks at anything.
 */
#pragma once

#include <gmock/gmock.h>

#include "platform/host/ui/param_map.h"
#include "platform/host/ui/user_input.h"
#include "resources/control_ids.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"
#include "support/studio.h"

namespace Vitrane::Testing {

using VNShatter::controlOf;
using VNShatter::editOf;
namespace Ctl = VNShatter::Ctl;
namespace Label = VNShatter::Label;

/// A box whose new modifier is open in the command panel and has fitted its defaults.
class Panel : public testing::Test {
protected:
    Panel() { host.Idle(); }

    // The control must exist, hidden or not, as the result is dereferenced unchecked.
    static Win::Window& control(int id) { return *Host::FindControl(id); }
    static bool isChecked(int id) { return Host::FindControl<Host::ICustButton>(id)->IsChecked(); }
    static int statistic(int id) { return std::stoi(control(id).GetText()); }
    static std::string lastUndoName() { return Host::theHold.undoNames().back(); }
    static auto undoCount() { return Host::theHold.undoNames().size(); }

    static void click(Param param) { Host::ClickButton(controlOf(param)); }
    static void type(Param param, std::string_view text) { Host::TypeText(editOf(param), text); }
    // Clicks only what is not yet checked, because the button of the type in force refuses a
    // click. The point cloud comes first, since the kinds of cloud belong to it.
    static void chooseCloud(int button) {
        if (!isChecked(Ctl::pointCloudType)) Host::ClickButton(Ctl::pointCloudType);
        if (!isChecked(button)) Host::ClickButton(button);
    }

    void undo() {
        ASSERT_TRUE(Host::theHold.Undo());
        host.Idle();
    }
    void redo() {
        ASSERT_TRUE(Host::theHold.Redo());
        host.Idle();
    }
    void reopen() {
        host.EndEditing();
        subject.edit();
    }

    int evaluations() const { return subject.modifier().evaluationCount(); }
    int pieces() const { return measure(subject.evaluate()).pieces; }

    // The order of declaration matters: `subject` is built from `studio` and `input`, so both must
    // come before it.
    Studio studio;
    Host::Interface& host = Studio::host();
    const Host::Mesh input = makeBox();
    Subject subject = studio.apply(studio.addNode(input, "Box001"));
};

}  // namespace Vitrane::Testing
