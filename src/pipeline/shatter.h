#pragma once

#include <memory>
#include <span>

#include "engine/bridge/param_ids.h"
#include "engine/element.h"
#include "engine/fragment_data.h"
#include "geometry/maths/matrix.h"
#include "pipeline/stage_records.h"
#include "platform/host/scene/mod_context.h"

namespace Host {
class Mesh;
}

namespace Vitrane::VNShatter {

class EngineOwner;
class ParamReader;

/// The last stage that produced a result.
enum class Stage { Input, Fragment, Damage, Clusters };

/// What the engine holds of the host's object and node. A copy of the engine starts without it.
struct VNShatterExtData {
    Host::Mesh* hostMesh = nullptr;

    /// The node's vertex-colour display before the preview took it over; negative until captured.
    int savedCVertMode = -1;
    int savedShadeCVerts = 1;
    int savedVertexColorType = -1;

    void setMesh(Host::Mesh* mesh) { hostMesh = mesh; }
    VNMesh toVNMesh() const;
};

/// The engine: everything that one application of the modifier caches between evaluations, and the
/// stages that bring it up to date. The host keeps it as the modifier context's local data.
/// Host thread only; the stages start and join their own parallel loops.
class VNShatter : public Host::LocalModData {
public:
    VNShatter(const VNBBox& contextBox, const VNMatrix4& contextTM, EngineOwner* modifier);

    /// A deep copy that goes on as this engine would, once it has been given an owner.
    std::unique_ptr<Host::LocalModData> Clone() const override;

    /// One evaluation: leaves the result in `output()` and its interval in `validity`. Throws a
    /// `ShatterException`, after which the next evaluation tries again.
    void runPipeline(Host::TimeValue t, Host::Interval objectValidity);

    /// The mesh of the last stage that ran; null before the first evaluation and after an abort.
    VNMesh* output();

    /// Destroys the elements together with all that names them, and asks for new fragments.
    void clearElements();
    /// Asks for new seeds. Those of a point cloud go alone, so that they follow a drag while the
    /// fragments wait; any other type's take the elements and the fragments with them.
    void invalidateSeeds();

    // Settings that the stages share

    /// A gizmo's transform into the frame of the fragments.
    VNMatrix4 gizmoToMesh(GizmoId gizmo, Host::TimeValue t) const;
    /// Whether gluing is on, and no held spinner puts it off.
    bool wantsGlue(Host::TimeValue t) const;
    /// Whether the lattice on hand was made along other axes than those of the Lattice gizmo that
    /// `read` sees.
    bool latticeTurnedAway(const ParamReader& read) const;

    // Finishing a stage's mesh

    /// Deletes the fragments of `removal`, and joins those of each cluster of `glue`.
    void glueElements(VNMesh& mesh, Host::TimeValue t, std::span<Cluster* const> removal,
                      std::span<Cluster* const> glue);
    /// Gives `mesh` the input's map channels and, with `preserve_normals`, its normals, where it
    /// lacks them.
    void restoreAttributes(VNMesh& mesh, Host::TimeValue t);
    /// Drops the map channels of every stage's mesh, so that the next evaluation maps them anew.
    void invalidateMapping();

    EngineOwner* owner;  ///< The modifier; null in a copy until its first evaluation.
    VNBBox modContextBox;
    VNMatrix4 modContextTM;

    Host::Interval validity = Host::NEVER;  ///< Of the output.
    Stage stageCode = Stage::Input;
    int doneMask = 0;  ///< The cluster kinds of the stages and levels that ran.

    VNBBox seedBox;     ///< Where the seeds live, around the centre of the context's box.
    VNBBox latticeBox;  ///< The same box around the origin.
    VNPoint3 seedSize;  ///< Its size.

    FragmentData fragmentData;
    InputData input;
    FragmentResult fragment;
    DamageData damage;
    ClusteringData clustering;  ///< Declared after the elements, so its clusters go before them.
    VNShatterExtData extData;
    ShatterIndexLists indexLists;

private:
    /// Copies and repairs the input unless it is cached; false when it is unusable.
    bool PreShatter(Host::TimeValue t, Host::Interval objectValidity);
    /// Brings the seeds up to date, fitting the defaults first when that is due.
    void prepareSeeds(Host::TimeValue t);

    // Each stage answers whether it has a result.
    bool runFragment(Host::TimeValue t);
    bool runDamage(Host::TimeValue t);
    bool runClustering(Host::TimeValue t);

    void runStages(Host::TimeValue t);
    /// Frees what the stages hold, finished or not; the next evaluation starts from the input.
    void forgetResults();

    bool hasOutput_ = false;
    Host::Interval mappingValidity_ = Host::NEVER;  ///< Of the map scale and the Mapping gizmo.
};

}  // namespace Vitrane::VNShatter
