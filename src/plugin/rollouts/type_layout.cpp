/*
 * Drives the type toolbars and the controls below them from two tables. The first pairs buttons
 * with parameter values: the constructor builds the toolbars from it, ApplyLayout marks the chosen
 * buttons with it, and typeChosenBy looks a control up in it. The second says which controls go
 * with which combination of values, and how tall the dialog is then. Heights are derived from the
 * rectangles that the constructor measured.
 */
#include "plugin/rollouts/type_layout.h"

#include <algorithm>

#include "plugin/library.h"
#include "plugin/rollouts/rollout_proc.h"
#include "resources/control_ids.h"
#include "resources/string_ids.h"

namespace Vitrane::VNShatter {
namespace {

using enum Param;

constexpr Win::Color chosenTypeColor{0x2D, 0x2D, 0x2D};

struct TypeButton {
    int id;
    TypeChoice choice;
    const ImageStrip& strip;
    // Released, then pressed. The strips of fragment types and lattices hold the pressed image
    // first, hence pairs such as {1, 0}; the cloud buttons use one image for both.
    Host::ButtonImages images;
    int tooltipId = 0;
};

// Takes an enumerator or a plain number, as bricks needs.
constexpr TypeChoice choice(Param param, auto value) {
    return {param, static_cast<int>(value)};
}

constexpr TypeChoice lattice = choice(fragment_type, FragmentType::Lattice);
constexpr TypeChoice pointCloud = choice(fragment_type, FragmentType::PointCloud);
constexpr TypeChoice bricks = choice(fragment_type, 2);  // Only a script can choose it.
constexpr TypeChoice five = choice(tetra_type, TetraType::Five);
constexpr TypeChoice twelve = choice(tetra_type, TetraType::Twelve);
constexpr TypeChoice randomCloud = choice(voronoi_type, VoronoiType::Random);
constexpr TypeChoice customCloud = choice(voronoi_type, VoronoiType::Custom);
constexpr TypeChoice radialCloud = choice(voronoi_type, VoronoiType::Radial);
constexpr TypeChoice objectCloud = choice(voronoi_type, VoronoiType::Object);
// No toolbar button offers this one, though it has a layout.
constexpr TypeChoice uniformCloud = choice(voronoi_type, VoronoiType::Uniform);

constexpr TypeButton typeButtons[] = {
    {Ctl::tetrahedronType, lattice, Images::fragmentTypes, {1, 0}, Text::tetrahedron},
    {Ctl::pointCloudType, pointCloud, Images::fragmentTypes, {3, 2}, Text::pointCloud},
    {Ctl::fiveTetrahedra, five, Images::lattices, {1, 0}},
    {Ctl::twelveTetrahedra, twelve, Images::lattices, {3, 2}},
    {Ctl::randomCloud, randomCloud, Images::pointClouds, {0, 0}, Text::randomCloud},
    {Ctl::customCloud, customCloud, Images::pointClouds, {1, 1}, Text::customCloud},
    {Ctl::radialCloud, radialCloud, Images::pointClouds, {2, 2}, Text::radialCloud},
    {Ctl::objectCloud, objectCloud, Images::pointClouds, {3, 3}, Text::objectCloud},
};

/// The controls whose ids run from `first` to `last`.
struct IdRange {
    int first;
    int last = first;
};

struct LayoutNode {
    std::vector<TypeChoice> shownWhen;  ///< All of these hold.
    // Empty where a row leaves the size to another: the lattice row sets -22 for both of its tetra
    // types.
    std::optional<int> extraHeight;     ///< In pixels, over that of the template.
    std::vector<IdRange> controls;
};

// The rows are applied in turn, and one that does not hold hides its controls, so an id in two
// ranges would end as the later row says. The rows for a tetra or cloud type repeat the fragment
// type, because tetra_type and voronoi_type have values whatever the fragment type is.
const LayoutNode layout[] = {
    {{lattice},
     -22,
     {{controlOf(tetra_type)},
      {controlOf(lock_spin)},
      {Label::countX, Label::latticeNoise},
      {Label::latticeOffset},
      {editOf(offset), controlOf(noise_scale)}}},
    {{lattice, five}, {}, {{editOf(num_cubes_x), controlOf(num_cubes_z)}}},
    {{lattice, twelve}, {}, {{editOf(fragment_density_x), controlOf(fragment_density_z)}}},
    {{pointCloud}, {}, {{controlOf(voronoi_type)}}},
    {{pointCloud, randomCloud}, 0, {{Label::randomPoints, controlOf(voronoi_irr_noise_roughness)}}},
    {{pointCloud, customCloud}, -120, {}},
    {{pointCloud, radialCloud}, 140, {{Label::radius, Group::radialOptions}}},
    {{pointCloud, objectCloud}, 223, {{Group::objects, Label::objectDivergence}}},
    {{pointCloud, uniformCloud}, -98, {{Label::uniformPoints, controlOf(voronoi_uni_num)}}},
    {{bricks}, 0, {}},
};

}  // namespace

TypeLayout::TypeLayout(Win::Dialog& dialog)
    : dialog_(dialog),
      templateRect_(dialog.rect()),
      templateGroupRect_(dialog.GetDlgItem(Group::typeSettings)->rect()) {
    for (const TypeButton& type : typeButtons) {
        // A toolbar has the id of the parameter that it sets, so the row's parameter finds it.
        // Buttons are added in table order.
        auto* toolbar = dialog.GetDlgItem<Host::ICustToolbar>(controlOf(type.choice.param));
        Host::ICustButton& button = toolbar->AddTool(type.id, ownImages(type.strip), type.images);
        button.SetHighlightColor(chosenTypeColor);
        button.SetTooltip(GetString(type.tooltipId));
    }
}

void TypeLayout::ApplyLayout(const ParamReader& read) const {
    const auto chosen = [&](TypeChoice type) { return read.integer(type.param) == type.value; };

    dialog_.GetDlgItem(Group::typeSettings)->SetText(chosen(lattice) ? "Lattice" : "Point Cloud");
    for (const TypeButton& type : typeButtons) {
        setButtonCheck(dialog_, type.id, chosen(type.choice));
        dialog_.enableControl(type.id, !chosen(type.choice));
    }
    for (const LayoutNode& node : layout) {
        const bool shown = std::ranges::all_of(node.shownWhen, chosen);
        if (shown && node.extraHeight) resize(*node.extraHeight);
        for (const auto [first, last] : node.controls)
            for (int id = first; id <= last; ++id) dialog_.showControl(id, shown);
    }
}

// Heights count from the template, not from the present size, so repeated calls do not add up.
// Going from the radial to the object cloud gives 223 pixels over the template, not 140 + 223.
void TypeLayout::resize(int extraHeight) const {
    const auto taller = [extraHeight](Win::Rect rect) {
        rect.height += extraHeight;
        return rect;
    };
    dialog_.SetWindowPos(taller(templateRect_));
    dialog_.GetDlgItem(Group::typeSettings)->SetWindowPos(taller(templateGroupRect_));
}

std::optional<TypeChoice> typeChosenBy(int controlId) {
    const auto button = std::ranges::find(typeButtons, controlId, &TypeButton::id);
    if (button == std::end(typeButtons)) return std::nullopt;
    return button->choice;
}

}  // namespace Vitrane::VNShatter
