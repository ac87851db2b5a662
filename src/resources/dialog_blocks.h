#pragma once

#include <initializer_list>

#include "engine/bridge/param_ids.h"
#include "platform/windows/resources.h"

/// The pieces that the dialog templates are put together from. Every field of every rollout stands
/// in one column, however deep its group. Lengths are in dialog units.
namespace Vitrane::VNShatter::Blocks {

/// Controls that span the width of a rollout, placed from the block's own top.
struct Block {
    int height = 0;
    std::vector<Win::ControlTemplate> controls;
};

struct Caption {
    Caption(const char* text) : text(text) {}
    Caption(int id, const char* text) : id(id), text(text) {}

    int id = Win::noControlId;
    std::string_view text;
};

// A label with a field to its right.
Block spinner(Caption label, Param param);
Block toggle(Caption label, Param param);
Block dropDown(Caption label, Param param);
Block status(Caption label, int id);

/// Three rows of spinners, with the lock at their left.
Block lockedCounts(std::initializer_list<Block> rows, Param lock);
/// A switch in the place of a spinner's label.
Block toggledSpinner(Param toggle, Param param);
/// A label with a text field under it.
Block textField(Caption label, Param param);

/// The large button that turns a stage on, alone or with its interactive switch.
Block stageButton(const char* text, Param go);
Block stageButton(const char* text, Param go, Param interactive);
Block button(const char* text, Param param);
Block buttonPair(Caption left, Caption right);

Block toolbar(Param param, int height);
Block listView(int id, int height);
Block centered(const char* text);
Block space(int height);

Block column(std::initializer_list<Block> blocks);
/// A titled frame around a column.
Block group(Caption title, std::initializer_list<Block> blocks);
/// Blocks that share one place, since only one is shown at a time. They may overhang `height`.
Block alternatives(int height, std::initializer_list<Block> blocks);

/// A rollout with the blocks spread evenly from its top to its bottom.
Win::DialogTemplate rollout(int id, int height, std::initializer_list<Block> blocks);

}  // namespace Vitrane::VNShatter::Blocks
