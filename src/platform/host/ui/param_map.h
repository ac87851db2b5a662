#pragma once

#include "platform/host/params/param_block.h"
#include "platform/windows/module.h"
#include "platform/windows/window.h"

namespace Host {

/// A plug-in's own part of a rollout's behaviour.
class ParamMap2UserDlgProc {
public:
    virtual ~ParamMap2UserDlgProc() = default;

    /// Gets every message of the rollout, after the parameter map has acted on it. True when it has
    /// handled the message.
    virtual bool DlgProc(TimeValue t, Win::Dialog& dialog, const Win::Message& message) = 0;
};

/// A rollout whose controls are bound to a parameter block in both directions.
///
/// The controls show every change of the block, even one made with notifications off. A change by
/// the artist is made while the undo hold is open: a click or an entry is one undo entry, and so is
/// a whole drag of a spinner.
class IParamMap2 {
public:
    /// Builds map `mapId` of the block's description from the resources of its class. Throws
    /// `std::runtime_error` when they lack the dialog.
    IParamMap2(IParamBlock2& block, int mapId);

    const ParamBlockDesc2& GetDesc() const { return block_->GetDesc(); }
    int mapId() const { return mapId_; }
    Win::Dialog& GetHWnd() { return dialog_; }

    const std::string& title() const { return title_; }
    /// A closed rollout shows its title alone; an open one is as tall as its dialog.
    bool IsOpen() const { return open_; }
    void SetOpen(bool open) { open_ = open; }

    /// Installs the procedure and sends it `WM_INITDIALOG`.
    void SetUserDlgProc(std::unique_ptr<ParamMap2UserDlgProc> procedure);
    /// Null until one is installed.
    ParamMap2UserDlgProc* GetUserDlgProc() const { return userProcedure_.get(); }

    /// Shows every parameter as it is at the host's current time.
    void Update();

private:
    const Win::Module* module() const;
    std::string text(int stringId) const;

    void bind(const ParamDef& param);
    void show(const ParamDef& param);
    bool dispatch(const Win::Message& message);
    void readSpinner(const ParamDef& param, const Win::Message& message);
    void readCommand(const ParamDef& param);
    void write(const ParamDef& param, const PB2Value& value);

    std::shared_ptr<IParamBlock2> block_;
    int mapId_;
    Win::Dialog dialog_;
    std::string title_;
    bool open_;
    std::vector<const ParamDef*> bound_;  ///< Those of this map whose control the dialog has.
    std::unique_ptr<ParamMap2UserDlgProc> userProcedure_;
    Subscription blockChanges_;
};

}  // namespace Host
