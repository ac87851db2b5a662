#pragma once

#include <vector>

namespace Host {

/// One rollout of a parameter block. Its map number is its place in the block's list.
struct ParamMapDesc {
    int dialogId = 0;
    int titleId = 0;
    bool startsOpen = false;
};

enum class ControlKind {
    None,
    CheckButton,
    Spinner,
    List,       ///< A drop-down list; the value is the index of the chosen item.
    MapButton,  ///< A button that asks for a texture map and shows its name.
    TextField,  ///< A plain edit control; the rollout's own procedure stores what is typed.
};

/// How a parameter appears in a rollout. A control that the dialog lacks is skipped.
struct ControlBinding {
    ControlKind kind = ControlKind::None;
    int map = 0;
    int controlId = 0;
    int editId = 0;            ///< The edit field beside a spinner.
    std::vector<int> itemIds;  ///< String ids of a list's items.
    int promptId = 0;          ///< String id of what a map button asks.
};

}  // namespace Host
