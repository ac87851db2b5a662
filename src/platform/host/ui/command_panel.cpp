/*
 * Owns the rollouts of the command panel and tracks at most one pick mode, which it borrows and
 * ends through a single path.
 */
#include "platform/host/ui/command_panel.h"

#include <utility>

#include "platform/host/ui/custom_controls.h"
#include "platform/host/ui/param_map.h"
#include "platform/host/ui/pick_mode.h"

namespace Host {

CommandPanel::CommandPanel() = default;
// Defined here, where `IParamMap2` is complete, because destroying the rollouts needs the full
// type.
CommandPanel::~CommandPanel() = default;

void CommandPanel::AddRollout(std::unique_ptr<IParamMap2> rollout) {
    rollouts_.push_back(std::move(rollout));
}

void CommandPanel::DeleteRollouts() {
    rollouts_.clear();
}

std::vector<CommandPanel::StatusField> CommandPanel::statusFields() const {
    std::vector<StatusField> fields;
    for (const auto& rollout : rollouts_) {
        // Starts empty for each rollout, so a label is never taken from the rollout above.
        std::string label;
        for (const auto& control : rollout->GetHWnd().children()) {
            const bool isStatus = dynamic_cast<const ICustStatus*>(control.get());
            if (isStatus) fields.push_back({label, control->GetText()});
            label = control->GetText();
        }
    }
    return fields;
}

void CommandPanel::SetPickMode(PickModeCallback& mode) {
    ClearPickMode();
    pickMode_ = &mode;
    mode.EnterMode();
}

void CommandPanel::ClearPickMode() {
    // The pointer is nulled before `ExitMode` runs, so a nested call finds no mode and cannot end
    // it twice.
    if (PickModeCallback* mode = std::exchange(pickMode_, nullptr)) mode->ExitMode();
}

void CommandPanel::updateRollouts() {
    for (const auto& rollout : rollouts_) rollout->Update();
}

void CommandPanel::endInput() {
    for (const auto& rollout : rollouts_) {
        for (const auto& control : rollout->GetHWnd().children()) {
            auto* spinner = dynamic_cast<ISpinnerControl*>(control.get());
            // Accepting keeps the value that the drag has reached.
            if (spinner && spinner->held()) spinner->release(true);
        }
    }
    ClearPickMode();
}

}  // namespace Host
