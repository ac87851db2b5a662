/*
 * Shows the Object cloud's node list in the Lattice rollout and removes entries from it. The
 * parameter block is the source and the view is refilled from it, so an item carries just a node's
 * name, image and handle, plus its selection. Removal goes through `removeEntries`, which edits
 * the block, refills the view and then tells the engines and the dependents.
 */
#include "plugin/rollouts/object_list.h"

#include <algorithm>
#include <set>

#include "engine/bridge/host_bridge.h"
#include "platform/host/scene/node.h"
#include "plugin/changes/invalidation.h"
#include "plugin/changes/undo_records.h"
#include "plugin/modifier.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter {
namespace {

using Item = Win::ListView::Item;

constexpr Host::ParamID listId = idOf(Param::voronoi_object_obj_list);
constexpr std::uint32_t deletedHandle = 0xFFFFFFFF;

enum KindImage : int { geometryImage, shapeImage, particlesImage };

// Shapes and particle systems are tested before the conversion, so one that could also be
// converted still gets the image of its own kind.
int imageOf(const Host::Object& object) {
    if (object.IsShapeObject()) return shapeImage;
    if (object.IsParticleSystem()) return particlesImage;
    return object.CanConvertToType(Host::defObjectClassID) ? int{geometryImage}
                                                           : Win::ListView::noImage;
}

Item itemFor(Host::INode* node, Host::TimeValue t) {
    if (!node) return {.text = "< Deleted >", .data = deletedHandle};
    return {node->GetName(), imageOf(*node->EvalWorldState(t).obj), node->GetHandle()};
}

/// The handles of the selected nodes.
std::set<std::uint32_t> CollectSelectedListItems(const Win::ListView& view) {
    std::set<std::uint32_t> handles;
    for (const Item& item : view.items())
        if (item.selected) handles.insert(item.data);
    return handles;
}

/// Removes the entries for which `doomed` holds; it gets null for a deleted node.
template <class Predicate>
void removeEntries(Win::ListView& view, VitraneShatter& modifier, const char* undoName,
                   Predicate doomed) {
    Host::IParamBlock2& block = *modifier.paramBlock();
    const Host::TimeValue t = modifier.ip->GetTime();
    Host::IParamBlock2::Entries kept;
    // Copies the entries to be kept rather than deleting in place, so no index shifts during the
    // loop.
    for (int index = 0; index < block.Count(listId); ++index)
        if (!doomed(block.GetINode(listId, t, index))) kept.push_back(block.entries(listId)[index]);
    // Nothing was removed: leave before an empty undo entry is made and the engines are
    // invalidated.
    if (std::ssize(kept) == block.Count(listId)) return;

    // The record must be held before the block changes, so that undo can bring the old entries
    // back.
    Host::theHold.Begin();
    Restore_ObjectChange::hold(modifier);
    {
        const QuietWrites quiet(modifier);
        block.setEntries(listId, std::move(kept));
    }
    Host::theHold.Accept(undoName);

    FillObjectListView(view, block, t);
    modifier.forEachEngine(InvalidateFrVertices);
    modifier.NotifyDependents(Host::FOREVER, Host::PART_ALL, Host::REFMSG_CHANGE);
}

}  // namespace

Win::ListView& objectListOf(Win::Dialog& latticeRollout) {
    return *latticeRollout.GetDlgItem<Win::ListView>(Ctl::objectList);
}

void FillObjectListView(Win::ListView& view, const Host::IParamBlock2& block, Host::TimeValue t) {
    // Read before `setItems` replaces the items, as the selection is kept only in the view.
    const std::set<std::uint32_t> selection = CollectSelectedListItems(view);
    std::optional<std::uint32_t> firstSelected;
    std::vector<Item> items;
    for (int index = 0; index < block.Count(listId); ++index) {
        Item& item = items.emplace_back(itemFor(block.GetINode(listId, t, index), t));
        item.selected = selection.contains(item.data);
        if (item.selected && !firstSelected) firstSelected = item.data;
    }

    view.setItems(std::move(items));
    if (!firstSelected) return;
    // The view may hold the items in another order than the block, so the place is looked up by
    // handle after they are set.
    const auto sorted = std::ranges::find(view.items(), *firstSelected, &Item::data);
    view.ensureVisible(static_cast<int>(sorted - view.items().begin()));
}

// Entries of deleted nodes give null and are kept here; `clearObjectList` takes them out with the
// rest.
void RemoveSelectedObjects(Win::ListView& view, VitraneShatter& modifier) {
    const std::set<std::uint32_t> selection = CollectSelectedListItems(view);
    removeEntries(view, modifier, "Remove Object(s)", [&](const Host::INode* node) {
        return node && selection.contains(node->GetHandle());
    });
}

void clearObjectList(Win::ListView& view, VitraneShatter& modifier) {
    removeEntries(view, modifier, "Clear Object List", [](const Host::INode*) { return true; });
}

}  // namespace Vitrane::VNShatter
