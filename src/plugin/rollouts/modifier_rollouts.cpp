// The modifier's side of its rollouts. Nothing here has any effect unless it is being edited.

#include "damage_clusters/clusters/cluster_level.h"
#include "pipeline/shatter.h"
#include "platform/host/core/scoped_value.h"
#include "plugin/library.h"
#include "plugin/modifier.h"
#include "plugin/parameters.h"
#include "plugin/rollouts/lattice_rollout.h"
#include "plugin/rollouts/object_list.h"
#include "plugin/rollouts/stage_rollouts.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

/// Places in the list of noise types.
enum NoiseItem { noNoise = 0, cellularNoise = 4 };

struct NoiseRow {
    int label;
    Param param;
    bool forCellular = true;
};

// The last row is switched off for cellular noise; the others serve every type except none.
constexpr NoiseRow noiseRows[] = {
    {Label::damageFrequency, damage_noise_frequence},
    {Label::damageLow, damage_noise_low},
    {Label::damageHigh, damage_noise_high},
    {Label::damageRoughness, damage_noise_gain, false},
};

}  // namespace

// Needs `ip` to be set. The parameter maps are opened first, then the procedures are attached to
// them, and the counts are filled in last, when the rollouts can show them.
void VitraneShatter::openRollouts(Host::TimeValue t) {
    GetVitraneShatterDesc().BeginEditParams(*ip, *this);
    const Host::ParamBlockDesc2& desc = shatterParamBlockDesc();
    desc.SetUserDlgProc(Rollout::lattice, std::make_unique<ModDlgProcMain>(*this));
    desc.SetUserDlgProc(Rollout::damage, std::make_unique<ModDlgProcDamage>(*this));
    desc.SetUserDlgProc(Rollout::clusters, std::make_unique<ModDlgProcClusters>(*this));
    desc.SetUserDlgProc(Rollout::mesh, std::make_unique<ModDlgProcMesh>(*this));
    desc.SetUserDlgProc(Rollout::explode, std::make_unique<ModDlgProcExplode>(*this));
    UpdateUI(t);
}

// Null while the modifier is not being edited or has no such rollout open, so callers test the
// result before they touch a control.
Win::Dialog* VitraneShatter::rolloutWindow(int rollout) const {
    Host::IParamMap2* map = ip ? GetVitraneShatterDesc().GetParamMap(rollout) : nullptr;
    return map ? &map->GetHWnd() : nullptr;
}

// Updates the counts first, then has the Lattice procedure refresh its list and layout. The cast
// gives null when no procedure is set, or one of another type, and that step is skipped.
void VitraneShatter::showEvaluation(Host::TimeValue t) {
    if (!ip) return;
    UpdateUI(t);
    Host::ParamMap2UserDlgProc* procedure =
        shatterParamBlockDesc().GetUserDlgProc(Rollout::lattice);
    if (auto* main = dynamic_cast<ModDlgProcMain*>(procedure)) main->UpdateState(t);
}

void VitraneShatter::showChange(Param param, Host::TimeValue t) {
    const ParamReader read(*this, t);
    if (param == damage_noise_type_ui) UpdateNoiseControls(read.integer(param));
    // The window is looked up only when `damage_go` has changed; any other parameter gives null
    // here and leaves the cluster controls alone.
    if (Win::Dialog* clusters = param == damage_go ? rolloutWindow(Rollout::clusters) : nullptr) {
        clusters->enableControl(Label::useDamage, read.isOn(damage_go));
        clusters->enableControl(controlOf(clusters_use_damage), read.isOn(damage_go));
    }
}

void VitraneShatter::UpdateUI(Host::TimeValue t) {
    if (!ip) return;
    const bool fragmenting = ParamReader(*this, t).isOn(fragment_go);
    // Summed over all applications of the modifier, in 64 bits so that many large nodes do not
    // overflow an int.
    std::int64_t lattice = 0, mesh = 0, debris = 0;
    for (const auto& [node, context, engine] : applications()) {
        if (!engine) continue;
        lattice += engine->fragmentData.estimateElementCount();
        // Pieces count only while `fragment_go` is on; otherwise the status shows 0, even if the
        // engine still holds some.
        if (fragmenting) mesh += engine->fragment.fragmentCount;
        debris += countDebris(engine->clustering.root, engine->doneMask);
    }
    SetStatusCount(lattice, Ctl::latticeCount);
    SetStatusCount(mesh, Ctl::meshCount);
    SetStatusCount(debris, Ctl::debrisCount);
}

void VitraneShatter::SetStatusCount(std::int64_t count, int controlId) {
    const Win::Dialog* rollout = rolloutWindow(Rollout::lattice);
    if (auto* status = rollout ? rollout->GetDlgItem<Host::ICustStatus>(controlId) : nullptr) {
        status->SetText(std::to_string(count));
    }
}

void VitraneShatter::RefreshObjectList(Host::TimeValue t) {
    Win::Dialog* rollout = rolloutWindow(Rollout::lattice);
    const ParamReader read(*this, t);
    if (!rollout || read.choice<FragmentType>(fragment_type) != FragmentType::PointCloud ||
        read.choice<VoronoiType>(voronoi_type) != VoronoiType::Object) {
        return;
    }
    // Listing evaluates the nodes, and one that has since been given this modifier leads back here.
    if (listingObjects_) return;
    // Raised only for the length of the fill; a nested call returns at the test above instead of
    // filling the list again within itself.
    const Host::ScopedValue listing(listingObjects_, true);
    FillObjectListView(objectListOf(*rollout), *paramBlock(), t);
}

void VitraneShatter::UpdateNoiseControls(int noiseType) {
    Win::Dialog* rollout = rolloutWindow(Rollout::damage);
    if (!rollout) return;
    for (const auto& [label, param, forCellular] : noiseRows) {
        // For type 0 all four rows are disabled, for 1 to 3 all are enabled, and for 4 all but the
        // roughness.
        const bool used = noiseType > noNoise && (forCellular || noiseType < cellularNoise);
        for (const int id : {label, editOf(param), controlOf(param)})
            rollout->enableControl(id, used);
    }
}

// Sets a button from code by sending its rollout commands like those of a click, so that button
// and parameter change along the same path as for the artist. With the rollout closed nothing is
// sent, and this call leaves the parameter alone.
void VitraneShatter::ResetGoButton(int rollout, Param button, bool check) {
    Win::Dialog* window = rolloutWindow(rollout);
    if (!window) return;
    const OwnWrites own(*this);
    const Win::Message message{.controlId = controlOf(button),
                               .argument = check ? checkMarker : uncheckMarker};
    // The parameter map sees a command before the procedure does: the first one sets the button,
    // and the second carries its new state into the parameter.
    window->SendMessage(message);
    window->SendMessage(message);
}

}  // namespace Vitrane::VNShatter
