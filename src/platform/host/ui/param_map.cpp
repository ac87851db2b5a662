/*
 * Ties the controls of one rollout to the parameters of one block. The constructor binds the
 * controls found in the dialog, shows their values and then observes the block, so later changes
 * reach the controls through `show`. In the other direction, messages enter at `dispatch`, which
 * stores the artist's input through `write` before the plug-in's own procedure sees the message.
 * Values are read and written at the host's current time.
 */
#include "platform/host/ui/param_map.h"

#include <algorithm>
#include <stdexcept>

#include "platform/host/core/hold.h"
#include "platform/host/objects/texmap.h"
#include "platform/host/plugins/class_desc.h"
#include "platform/host/scene/interface.h"
#include "platform/host/ui/custom_controls.h"

namespace Host {
namespace {

constexpr const char* undoName = "Parameter Change";

TimeValue now() {
    return GetCOREInterface()->GetTime();
}

// Called while the members are being initialised, so a missing dialog means that no map comes into
// being.
const Win::DialogTemplate& requireDialog(const Win::Module* module, int id) {
    const Win::DialogTemplate* found = Win::LoadDialog(module, id);
    if (!found) throw std::runtime_error("the plug-in has no dialog " + std::to_string(id));
    return *found;
}

/// Throws `std::bad_cast` when a plug-in's description and its dialog disagree about the kind.
template <class Control>
Control& controlOf(const ParamDef& param, const Win::Dialog& dialog) {
    // The control must exist in the dialog; `bind` and the entries of `bound_` meet this, since
    // the constructor looks each one up first.
    return dynamic_cast<Control&>(*dialog.GetDlgItem(param.control.controlId));
}

}  // namespace

// The order of the members matters: `module()` reaches the class through `block_`, so the block
// must be set before the dialog and the title are loaded.
IParamMap2::IParamMap2(IParamBlock2& block, int mapId)
    : block_(share(block)),
      mapId_(mapId),
      dialog_(requireDialog(module(), block.GetDesc().maps()[mapId].dialogId),
              [this](const Win::Message& message) { return dispatch(message); }),
      title_(text(block.GetDesc().maps()[mapId].titleId)),
      open_(block.GetDesc().maps()[mapId].startsOpen) {
    for (const ParamDef& param : block.GetDesc().params()) {
        const ControlBinding& control = param.control;
        if (control.kind == ControlKind::None || control.map != mapId) continue;
        if (dialog_.GetDlgItem(control.controlId)) bind(param);
    }
    // Comes after all the binding, so that lists have their items before a selection is shown.
    Update();
    // The block may report parameters of other maps too, which are not in `bound_` and are passed
    // over. The subscription is the last member and so the first destroyed, while the controls it
    // updates still exist.
    blockChanges_ = block.observe([this](ParamID id) {
        const auto changed = std::ranges::find(bound_, id, &ParamDef::id);
        if (changed != bound_.end()) show(**changed);
    });
}

void IParamMap2::SetUserDlgProc(std::unique_ptr<ParamMap2UserDlgProc> procedure) {
    // The procedure must be in place before the message is sent, or it would miss its own
    // `WM_INITDIALOG`.
    userProcedure_ = std::move(procedure);
    dialog_.SendMessage({.id = Win::WM_INITDIALOG});
}

void IParamMap2::Update() {
    for (const ParamDef* param : bound_) show(*param);
}

const Win::Module* IParamMap2::module() const {
    return GetDesc().classDesc().HInstance();
}

std::string IParamMap2::text(int stringId) const {
    return Win::LoadString(module(), stringId).value_or("");
}

void IParamMap2::bind(const ParamDef& param) {
    // Keeps a pointer into the description's parameter list, which must therefore outlive this map
    // and not move its elements.
    bound_.push_back(&param);
    Win::Window& control = controlOf<Win::Window>(param, dialog_);
    control.SetTooltip(text(param.tooltipId));

    if (auto* spinner = dynamic_cast<ISpinnerControl*>(&control)) {
        // A parameter without a range gets 0 to 100.
        const ParamRange range = param.range.value_or(ParamRange{0, 100});
        spinner->SetLimits({range.low, range.high, param.type == ParamType::Int});
        if (auto* edit = dialog_.GetDlgItem<ICustEdit>(param.control.editId)) {
            spinner->LinkToEdit(*edit);
        }
    } else if (auto* list = dynamic_cast<Win::DropDownList*>(&control)) {
        for (const int item : param.control.itemIds) list->addItem(text(item));
    } else if (param.control.kind == ControlKind::MapButton) {
        // These buttons start out as check buttons; as a push button it does not stay pressed
        // after asking for a map.
        controlOf<ICustButton>(param, dialog_).SetType(ButtonType::Push);
    }
}

// Setting a spinner's value or a button's check sends no message, so showing a change of the block
// does not write it back.
void IParamMap2::show(const ParamDef& param) {
    const TimeValue t = now();
    switch (param.control.kind) {
        case ControlKind::None: break;
        case ControlKind::CheckButton:
            controlOf<ICustButton>(param, dialog_).SetCheck(block_->GetInt(param.id, t) != 0);
            break;
        case ControlKind::Spinner:
            controlOf<ISpinnerControl>(param, dialog_)
                .SetValue(param.type == ParamType::Int ? double(block_->GetInt(param.id, t))
                                                       : double(block_->GetFloat(param.id, t)));
            break;
        case ControlKind::List:
            controlOf<Win::DropDownList>(param, dialog_).setSelection(block_->GetInt(param.id, t));
            break;
        case ControlKind::MapButton: {
            const Texmap* map = block_->GetTexmap(param.id, t);
            // Without a map, or with one whose name is empty, the button shows its prompt instead.
            const bool named = map && !map->GetName().empty();
            controlOf<ICustButton>(param, dialog_)
                .SetText(named ? map->GetName() : text(param.control.promptId));
            break;
        }
        case ControlKind::TextField:
            controlOf<Win::Edit>(param, dialog_).SetText(block_->GetStr(param.id, t));
            break;
    }
}

bool IParamMap2::dispatch(const Win::Message& message) {
    // Matches by control id, so messages from unbound controls skip the binding and go straight to
    // the user procedure.
    const auto sender = std::ranges::find(
        bound_, message.controlId, [](const ParamDef* param) { return param->control.controlId; });
    if (sender != bound_.end()) {
        const ParamDef& param = **sender;
        if (param.control.kind == ControlKind::Spinner) {
            readSpinner(param, message);
        } else if (message.id == Win::WM_COMMAND) {
            readCommand(param);
        }
    }
    // Runs last, so the procedure finds the block already holding the new value.
    return userProcedure_ && userProcedure_->DlgProc(now(), dialog_, message);
}

// A drag opens the hold at the press and closes it at the release, with the undo entries of its
// steps inside that span. A typed number arrives as a change alone, and then the hold opened in
// `write` makes the entry.
void IParamMap2::readSpinner(const ParamDef& param, const Win::Message& message) {
    if (message.id == CC_SPINNER_BUTTONDOWN) {
        theHold.Begin();
    } else if (message.id == CC_SPINNER_BUTTONUP) {
        message.argument ? theHold.Accept(undoName) : theHold.Cancel();
    } else if (message.id == CC_SPINNER_CHANGE) {
        const double value = controlOf<ISpinnerControl>(param, dialog_).value();
        // For an integer the spinner has already rounded, so the cast drops no fraction: 2.6 was
        // entered as 3.0 and is stored as 3.
        write(param, param.type == ParamType::Int ? PB2Value(static_cast<int>(value))
                                                  : PB2Value(static_cast<float>(value)));
    }
}

void IParamMap2::readCommand(const ParamDef& param) {
    if (param.control.kind == ControlKind::CheckButton) {
        // A push button has no state to carry over, but its parameter still reports the press.
        const ICustButton& button = controlOf<ICustButton>(param, dialog_);
        // When the block already agrees with the button there is nothing to write, and no undo
        // entry arises.
        const bool changed = button.IsChecked() != (block_->GetInt(param.id, now()) != 0);
        if (changed || button.type() == ButtonType::Push) write(param, int{button.IsChecked()});
    } else if (param.control.kind == ControlKind::List) {
        write(param, controlOf<Win::DropDownList>(param, dialog_).selection());
    } else if (param.control.kind == ControlKind::MapButton) {
        const auto map = GetCOREInterface()->BrowseForMap(text(param.control.promptId));
        // No choice leaves the parameter as it was. The local `map` keeps the chosen one alive
        // until the write is done.
        if (map) write(param, map.get());
    }
}

void IParamMap2::write(const ParamDef& param, const PB2Value& value) {
    // With notifications off it is the plug-in that works the control: no undo entry of its own.
    const bool byArtist = block_->IsNotificationEnabled();
    // The same flag decides both calls, so it is read once, before `SetValue`, to keep them
    // paired.
    if (byArtist) theHold.Begin();
    block_->SetValue(param.id, now(), value);
    if (byArtist) theHold.Accept(undoName);
}

}  // namespace Host
