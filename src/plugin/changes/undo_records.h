#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "engine/bridge/param_ids.h"
#include "geometry/maths/bbox.h"
#include "platform/host/core/hold.h"
#include "platform/host/params/param_block.h"
#include "platform/host/scene/mod_context.h"

namespace Vitrane::VNShatter {

class VitraneShatter;

/// Takes back a reset of the defaults. Its redo asks for the reset again.
class ResetRestore final : public Host::RestoreObj {
public:
    explicit ResetRestore(VitraneShatter& modifier);

    /// Keeps what a reset of the current type overwrites, the gizmos and the engines' boxes.
    void Capture(Host::TimeValue t);

    void Restore(bool isUndo) override;
    void Redo() override;
    int Size() const override { return 576; }
    std::string Description() const override { return "Reset"; }

private:
    std::shared_ptr<VitraneShatter> modifier_;
    std::vector<std::pair<Param, Host::IParamBlock2::Entries>> values_;
    std::vector<std::pair<GizmoId, Host::Track<Host::Matrix3>>> gizmos_;
    std::vector<std::pair<std::weak_ptr<Host::ModContext>, VNBBox>> contextBoxes_;
};

/// Takes back a change of the Object cloud's list of nodes.
class Restore_ObjectChange final : public Host::RestoreObj {
public:
    /// Puts a record of the list as it stands on the open hold, unless that hold has one.
    static void hold(VitraneShatter& modifier);

    explicit Restore_ObjectChange(VitraneShatter& modifier);

    void Restore(bool isUndo) override;
    void Redo() override { write(redoList_); }
    void EndHold() override;

private:
    const Host::IParamBlock2::Entries& currentList() const;
    void write(const Host::IParamBlock2::Entries& list);

    std::shared_ptr<VitraneShatter> modifier_;
    Host::IParamBlock2::Entries undoList_;
    Host::IParamBlock2::Entries redoList_;
};

}  // namespace Vitrane::VNShatter
