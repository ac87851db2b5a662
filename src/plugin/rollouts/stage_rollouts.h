/*
 * Declares the message procedures of the damage, clusters, mesh and explode rollouts. They inherit
 * the dispatch and the constructor of RolloutProc and override only its hooks, which the base
 * class calls while it handles a message.
 */
#pragma once

#include "plugin/rollouts/rollout_proc.h"

namespace Vitrane::VNShatter {

class ModDlgProcDamage final : public RolloutProc {
public:
    using RolloutProc::RolloutProc;

private:
    void initialize(const Event& event) override;
    bool followsDrags(const Event& event) const override;
};

class ModDlgProcClusters final : public RolloutProc {
public:
    using RolloutProc::RolloutProc;

private:
    void initialize(const Event& event) override;
    bool followsDrags(const Event& event) const override;
};

class ModDlgProcMesh final : public RolloutProc {
public:
    using RolloutProc::RolloutProc;

private:
    void initialize(const Event& event) override;
    bool command(const Event& event) override;
    bool followsDrags(const Event& event) const override;

    /// Enables the controls that matter only while Glue is on.
    static void EnableTessellateControls(Win::Dialog& dialog, bool enable);
};

// followsDrags keeps the base's answer of true, so a release here notifies dependents only while
// mesh_glue is on.
class ModDlgProcExplode final : public RolloutProc {
public:
    using RolloutProc::RolloutProc;

private:
    void initialize(const Event& event) override;
    bool command(const Event& event) override;
};

}  // namespace Vitrane::VNShatter
