#pragma once

#include "platform/host/params/param_block.h"
#include "platform/windows/controls.h"

/// The Lattice rollout's view of the nodes from which the Object cloud takes its points.
namespace Vitrane::VNShatter {

class VitraneShatter;

Win::ListView& objectListOf(Win::Dialog& latticeRollout);

/// Lists each node by name and kind, or as deleted. What was selected stays so, and on view.
void FillObjectListView(Win::ListView& view, const Host::IParamBlock2& block, Host::TimeValue t);

// Each makes one undo entry, or does nothing when there is nothing to remove.

/// Takes the selected nodes off the list. The entries of deleted nodes stay.
void RemoveSelectedObjects(Win::ListView& view, VitraneShatter& modifier);
void clearObjectList(Win::ListView& view, VitraneShatter& modifier);

}  // namespace Vitrane::VNShatter
