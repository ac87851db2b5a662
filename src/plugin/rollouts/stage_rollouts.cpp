/*
 * Fills in the hooks of RolloutProc for four rollouts. Set-up dresses the buttons by style and
 * brings some dependent controls in line with the parameters. The answers of followsDrags decide
 * whether the base class asks for another evaluation when a spinner is released. Parameters are
 * read through the event, and the only one written directly here is the explode suffix.
 */
#include "plugin/rollouts/stage_rollouts.h"

#include "plugin/modifier.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {

using enum Param;
using enum ButtonStyle;

void ModDlgProcDamage::initialize(const Event& event) {
    dressButtons(event.dialog, Check, {damage_go});
    dressButtons(event.dialog, Interactive, {update_damage});
    dressButtons(event.dialog, Push, {damage_opt_snapshot});
    dressButtons(event.dialog, Switch,
                 {damage_all_inner, damage_chnk_only_surf, damage_scr_only_surf,
                  damage_noise_only_surf, damage_opt_invert_gizmo, damage_opt_inv});
    modifier_.UpdateNoiseControls(event.read.integer(damage_noise_type_ui));
}

// Gluing is left out while a spinner is held, so even an interactive stage needs the release.
bool ModDlgProcDamage::followsDrags(const Event& event) const {
    return event.read.isOn(update_damage) && !event.read.isOn(mesh_glue);
}

void ModDlgProcClusters::initialize(const Event& event) {
    dressButtons(event.dialog, Check, {clusters_go});
    dressButtons(event.dialog, Interactive, {clusters_update});
    dressButtons(event.dialog, Switch,
                 {clusters_by_texture_map_enable, clusters_by_texture_map_tile,
                  clusters_by_texture_map_black_as_debris, clusters_use_damage,
                  clusters_single_tessellate, clusters_single_remove, clusters_preview_color});
    // The label has an id of its own, apart from the parameter's, so it is enabled separately, by
    // whether damage is on at set-up.
    event.dialog.enableControl(Label::useDamage, event.read.isOn(damage_go));
}

bool ModDlgProcClusters::followsDrags(const Event& event) const {
    return event.read.isOn(clusters_update) && !event.read.isOn(mesh_glue);
}

void ModDlgProcMesh::initialize(const Event& event) {
    dressButtons(event.dialog, Switch,
                 {mesh_glue, tesselate, mesh_pre_shatter, mesh_pre_weld, mesh_pre_cap,
                  preserve_normals, mesh_delete_collinear, mesh_max_precision});
    EnableTessellateControls(event.dialog, event.read.isOn(mesh_glue));
}

// Goes by the parameters, not by the state of the buttons. The result is false in every case, so
// the command is not reported as handled.
bool ModDlgProcMesh::command(const Event& event) {
    if (event.controlId == controlOf(mesh_glue)) {
        EnableTessellateControls(event.dialog, event.read.isOn(mesh_glue));
    } else if (event.controlId == controlOf(mesh_pre_shatter)) {
        for (const Param param : {mesh_pre_weld, mesh_pre_weld_threshold, mesh_pre_cap})
            event.dialog.enableControl(controlOf(param), event.read.isOn(mesh_pre_shatter));
    }
    return false;
}

bool ModDlgProcMesh::followsDrags(const Event& event) const {
    // Glue is left out of this answer. With interactive update on, the base class checks mesh_glue
    // itself at the release and notifies from the modifier.
    return event.read.isOn(fragment_update);
}

void ModDlgProcMesh::EnableTessellateControls(Win::Dialog& dialog, bool enable) {
    // controlOf(tesselate) gives the id of tesselate_amount's control. The conversions to int give
    // the list the single element type that its deduction needs.
    for (const int id : {int{Label::relax}, int{Label::tessellate}, controlOf(tesselate)})
        dialog.enableControl(id, enable);
}

void ModDlgProcExplode::initialize(const Event& event) {
    dressButtons(event.dialog, Push, {explode_go});
    dressButtons(event.dialog, Switch,
                 {explode_delete, explode_assign_rnd_color, explode_glue, explode_by_elements});
}

bool ModDlgProcExplode::command(const Event& event) {
    if (event.controlId != controlOf(explode_suffix)) return false;
    // Host shortcuts are off while the field has the focus, or typed letters could trigger them.
    if (event.notification == Win::EN_SETFOCUS) modifier_.ip->DisableAccelerators();
    if (event.notification == Win::EN_KILLFOCUS) modifier_.ip->EnableAccelerators();
    if (event.notification == Win::EN_CHANGE) {
        // Each change of the text is stored at once, not just the last one on leaving the field.
        // The guard lives to the end of this block and so spans the write.
        const QuietWrites quiet(modifier_);
        const std::string& text = event.dialog.GetDlgItem(event.controlId)->GetText();
        modifier_.paramBlock()->SetValue(idOf(explode_suffix), 0, text);
    }
    return false;
}

}  // namespace Vitrane::VNShatter
