/*
 * Opens a modifier's panel with different type settings and checks what the dialog then looks like
 * and does. The `layouts` table drives most of it: `show` stores a row's settings and reopens the
 * panel, and `expectLayout` compares height, visible markers and the placing of the controls with
 * that row. Heights are relative, so a test has to find the template height before it can check a
 * row. The later tests work the controls as a user would and compare dialog and parameters in both
 * directions, then check which controls are enabled.
 */
#include <set>

#include "panel.h"

namespace Vitrane::Testing {
namespace {

using enum Param;
using Host::ControlKind;
using Win::Rect;

// Borders count as inside, so a control may touch its parent's edge or fill it completely.
bool contains(const Rect& outer, const Rect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom();
}

// The comparisons are strict, so controls that merely share an edge do not overlap: with one
// spanning 0 to 10 and the next 10 to 20, `b.left < a.right()` is 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

/// Visible controls lie inside their parent, and share room only with a group box around them.
void expectTidy(const Win::Window& parent) {
    // The area starts at 0, 0 because the children's rectangles are taken as relative to the
    // parent, wherever the parent itself lies.
    const Rect area{0, 0, parent.rect().width, parent.rect().height};
    // Each control is compared with the visible ones before it, so a pair is tested once. Only the
    // earlier of the two can count as the frame, which means a group box has to precede the
    // controls it surrounds.
    std::vector<const Win::Window*> earlier;
    for (const auto& control : parent.children()) {
        // Skipping a hidden control also skips everything inside it, as the recursion comes
        // further down.
        if (!control->IsVisible()) continue;
        SCOPED_TRACE(testing::Message() << control->id() << " " << control->GetText());
        EXPECT_TRUE(contains(area, control->rect()));
        for (const Win::Window* other : earlier) {
            const bool frames = dynamic_cast<const Win::GroupBox*>(other) &&
                                contains(other->rect(), control->rect());
            EXPECT_TRUE(frames || !overlap(other->rect(), control->rect()))
                << "covers " << other->id() << " " << other->GetText();
        }
        earlier.push_back(control.get());
        // The trace of this control is still in scope here, so a failure deeper down names the
        // whole chain of parents.
        expectTidy(*control);
    }
}

struct Layout {
    Settings types;
    // Difference from the template height, which is the height of the first row of `layouts`;
    // negative where the rollout is shorter.
    int extraHeight;
    std::set<Param> shown;  ///< Of `markers`.
};

// Parameters whose controls tell the layouts apart. A marker missing from a row's `shown` is
// expected to be hidden there, so a new marker has to be added to each row that shows it.
constexpr Param markers[] = {tetra_type,      num_cubes_y,        fragment_density_z,
                             offset,          voronoi_type,       voronoi_irr_noise_high,
                             voronoi_uni_num, voronoi_rad_radius, voronoi_object_divergence};

// The order matters: row 0 supplies the template height, so its `extraHeight` must stay 0, and the
// type button test refers to rows by index. The last two rows hold types that are neither lattice
// (0) nor point cloud (1) and expect no marker at all.
const Layout layouts[] = {
    {{{fragment_type, 1}, {voronoi_type, 0}}, 0, {voronoi_type, voronoi_irr_noise_high}},
    {{{fragment_type, 1}, {voronoi_type, 1}}, -120, {voronoi_type}},
    {{{fragment_type, 1}, {voronoi_type, 2}}, 140, {voronoi_type, voronoi_rad_radius}},
    {{{fragment_type, 1}, {voronoi_type, 3}}, 223, {voronoi_type, voronoi_object_divergence}},
    {{{fragment_type, 1}, {voronoi_type, 4}}, -98, {voronoi_type, voronoi_uni_num}},
    {{{fragment_type, 0}, {tetra_type, 0}}, -22, {tetra_type, offset, num_cubes_y}},
    {{{fragment_type, 0}, {tetra_type, 1}}, -22, {tetra_type, offset, fragment_density_z}},
    {{{fragment_type, 2}}, 0, {}},
    {{{fragment_type, -7}}, 0, {}},
};

class Layouts : public Panel {
protected:
    int latticeHeight() const { return host.rollouts().front()->GetHWnd().rect().height; }

    // Reopening makes this a test of the layout a panel starts with; switching inside an open
    // panel is left to the type button test.
    void show(const Layout& layout) {
        subject.set(layout.types);
        reopen();
    }

    void expectLayout(const Layout& layout, int templateHeight) const {
        EXPECT_EQ(latticeHeight(), templateHeight + layout.extraHeight);
        // Hidden markers must still exist as windows, because `control` dereferences whatever it
        // finds.
        for (const Param marker : markers)
            EXPECT_EQ(control(controlOf(marker)).IsVisible(), layout.shown.contains(marker))
                << idOf(marker);
        for (const auto& rollout : host.rollouts()) expectTidy(rollout->GetHWnd());
    }

    /// Works the parameter's control, and gives the value that this should have stored.
    double work(const Host::ParamDef& def, double old) {
        const int id = def.control.controlId;
        if (def.control.kind == ControlKind::CheckButton) {
            Host::ClickButton(id);
            return old == 0;
        }
        if (def.control.kind == ControlKind::List) {
            Host::ChooseItem(id, 3);
            return 3;
        }
        // A step of 0.125 is exact in binary and fits the six decimals of `std::to_string`, so the
        // typed text loses nothing of the step: 1 becomes "1.125000".
        const double step = def.type == Host::ParamType::Int ? 1 : 0.125;
        // Steps down where a step up would leave the range: with a maximum of 100, an old value of
        // 100 gives 99. A numeric parameter without a range cannot be worked here.
        const double value = old + step <= def.range->high ? old + step : old - step;
        Host::TypeText(def.control.editId, std::to_string(value));
        return value;
    }

    // Reads the dialog and not the parameter, so that a missed update shows. `std::stod` throws if
    // the edit field holds no number.
    static double shownValue(const Host::ParamDef& def) {
        const int id = def.control.controlId;
        if (def.control.kind == ControlKind::CheckButton) return isChecked(id);
        if (auto* list = Host::FindControl<Win::DropDownList>(id)) return list->selection();
        return std::stod(control(def.control.editId).GetText());
    }
};

TEST_F(Layouts, EachShowsItsOwnControlsInsideTheRolloutAndApart) {
    show(layouts[0]);
    const int templateHeight = latticeHeight();
    for (const Layout& layout : layouts) {
        // The pointer difference is the row's index in the table.
        SCOPED_TRACE(&layout - layouts);
        show(layout);
        expectLayout(layout, templateHeight);
    }
}

TEST_F(Layouts, TheTypeButtonsSwitchBetweenThem) {
    // Relies on the defaults being a lattice layout: those rows are 22 lower than the template, so
    // adding 22 gives the same base as row 0.
    const int templateHeight = latticeHeight() + 22;
    // The order counts, since each button must not be the one in force when its turn comes. The
    // last click leads to row 5 because `fiveTetrahedra` was the last lattice type chosen, and the
    // point clouds in between leave that choice alone.
    const std::pair<int, int> buttonsAndLayouts[] = {
        {Ctl::twelveTetrahedra, 6}, {Ctl::fiveTetrahedra, 5}, {Ctl::pointCloudType, 0},
        {Ctl::objectCloud, 3},      {Ctl::customCloud, 1},    {Ctl::randomCloud, 0},
        {Ctl::radialCloud, 2},      {Ctl::tetrahedronType, 5}};
    for (const auto& [button, index] : buttonsAndLayouts) {
        SCOPED_TRACE(button);
        Host::ClickButton(button);
        for (const auto& [param, value] : layouts[index].types)
            EXPECT_EQ(subject.get(param), value);
        expectLayout(layouts[index], templateHeight);
        EXPECT_EQ(control(VNShatter::Group::typeSettings).GetText(),
                  subject.get(fragment_type) == 0 ? "Lattice" : "Point Cloud");
        EXPECT_TRUE(isChecked(button));
        // The button of the type in force cannot be clicked again.
        EXPECT_THROW(Host::ClickButton(button), std::logic_error);
    }
}

TEST_F(Layouts, TheButtonOfATypeThatAScriptChoseBringsTheRolloutUpToDate) {
    subject.set(fragment_type, 1);
    host.Idle();
    // The parameter is already 1, so the click has no new value to store, yet it must refresh the
    // controls. It must also be accepted, unlike a click on a button whose type the panel already
    // shows.
    Host::ClickButton(Ctl::pointCloudType);
    EXPECT_TRUE(control(Ctl::randomCloud).IsVisible());
    EXPECT_EQ(control(Ctl::randomCloud).tooltip(), "Random");
    EXPECT_TRUE(control(Ctl::tetrahedronType).IsEnabled());
}

TEST_F(Layouts, EveryNumberAndSwitchIsBoundBothWays) {
    // Without cuts, and with every control that waits for another switched on.
    subject.modifier().SetEnabled(false);
    subject.set({{mesh_glue, 1}, {damage_go, 1}, {damage_noise_type_ui, 1}, {lock_spin, 0}});

    // Starts with every parameter that has a control and loses those that were worked; the rest is
    // compared at the end.
    std::set<Param> unworked;
    for (const Host::ParamDef& def : subject.params().GetDesc().params())
        if (def.control.kind != ControlKind::None) unworked.insert(static_cast<Param>(def.id));

    for (const Layout& layout : layouts) {
        // Iterates over a copy, because erasing from `unworked` would invalidate the iterator
        // standing on that element.
        for (const Param param : std::set(unworked)) {
            show(layout);
            const Host::ParamDef& def = *subject.params().GetDesc().GetParamDef(idOf(param));
            const Win::Window* window = Host::FindControl(def.control.controlId);
            const auto* button = dynamic_cast<const Host::ICustButton*>(window);
            // What is skipped stays in `unworked`, so a control hidden in this layout gets another
            // chance in the next ones.
            if (!window || !window->IsVisible() || def.control.kind == ControlKind::TextField ||
                (button && button->type() == Host::ButtonType::Push)) {
                continue;
            }
            SCOPED_TRACE(def.name);
            // The round trip: the dialog shows the stored value, working the control stores the
            // new one, and undo restores both. The stored value must come back exactly; displayed
            // text is given a tolerance of 1e-3.
            const double old = subject.get(param);
            EXPECT_NEAR(shownValue(def), old, 1e-3);
            const double entered = work(def, old);
            EXPECT_NEAR(subject.get(param), entered, 1e-4);
            undo();
            EXPECT_EQ(subject.get(param), old);
            EXPECT_NEAR(shownValue(def), old, 1e-3);
            unworked.erase(param);
        }
    }
    // Two have no control in the dialog; the others have tests of their own.
    EXPECT_THAT(unworked, testing::UnorderedElementsAre(
                              fragment_update, voronoi_uni_noise, button_reset, damage_opt_snapshot,
                              explode_go, explode_suffix, clusters_by_texture_map));
}

TEST_F(Layouts, ControlsThatWaitForAnotherAreDisabled) {
    const auto enabled = [](std::initializer_list<int> ids) {
        // One digit per control, in the order given, so a failed comparison shows which control is
        // wrong.
        std::string states;
        for (const int id : ids) states += control(id).IsEnabled() ? '1' : '0';
        return states;
    };
    const auto noise = [&] {
        return enabled({Label::damageFrequency, editOf(damage_noise_low),
                        controlOf(damage_noise_high), editOf(damage_noise_gain)});
    };
    EXPECT_EQ(noise(), "0000");
    Host::ChooseItem(controlOf(damage_noise_type_ui), 4);
    EXPECT_EQ(control(controlOf(damage_noise_type_ui)).GetText(), "Cellular");
    // With the cellular type three of the four are enabled and the gain stays off; type 1, set
    // from code and not through the list, enables the gain as well.
    EXPECT_EQ(noise(), "1110");
    subject.set(damage_noise_type_ui, 1);
    EXPECT_EQ(noise(), "1111");

    // `int{...}` gives all elements one type, without which `auto` could not deduce an initializer
    // list.
    const auto glued = {int{Label::relax}, controlOf(tesselate), controlOf(mesh_relax)};
    EXPECT_EQ(enabled(glued), "001");
    click(mesh_glue);
    EXPECT_EQ(enabled(glued), "111");

    click(mesh_pre_shatter);
    EXPECT_EQ(enabled({controlOf(mesh_pre_weld), controlOf(mesh_pre_cap),
                       controlOf(mesh_pre_weld_threshold), editOf(mesh_pre_weld_threshold)}),
              "0001");

    const auto damaged = {int{Label::useDamage}, controlOf(clusters_use_damage)};
    // Clicked twice, to see the dependent controls follow the switch off as well as on.
    click(damage_go);
    EXPECT_EQ(enabled(damaged), "11");
    click(damage_go);
    EXPECT_EQ(enabled(damaged), "00");
}

}  // namespace
}  // namespace Vitrane::Testing
