/*
 * Builds dialog templates out of blocks, each a height and a list of control templates placed from
 * the block's own top. Small helpers make single controls at fixed left edges, and the public
 * functions join them into rows. column, group and alternatives merge blocks by shifting their
 * tops through place, and rollout does the last shift, into the dialog's coordinates. Blocks are
 * plain values, copied as they are nested, so an outer step can still adjust the controls within.
 */
#include "resources/dialog_blocks.h"

#include "platform/host/ui/custom_controls.h"
#include "resources/control_ids.h"

namespace Vitrane::VNShatter::Blocks {
namespace {

using Host::ICustButton;
using Win::Align;
using Win::ControlTemplate;

constexpr int rolloutWidth = 108;
constexpr int frameStep = 3;  // from the rollout's edge to a frame, and from a frame to one inside
// Leaves room for two nested frames: 3 to the outer one, 6 to the inner one, 9 to the controls.
// The content is then 108 - 18 = 90 wide.
constexpr int contentLeft = 3 * frameStep;
constexpr int contentWidth = rolloutWidth - 2 * contentLeft;

// A field and its arrows end where the content ends: 66 + 27 + 6 = 99 = 9 + 90.
constexpr int fieldLeft = 66;
constexpr int fieldWidth = 27;
constexpr int arrowsWidth = 6;
constexpr int fieldHeight = 10;
constexpr int gap = 2;
constexpr int buttonHeight = 12;
constexpr int stageHeight = 16;

// The arguments are template arguments so that each combination is a function without parameters,
// which a template can store and group can compare.
template <class Control, auto... arguments>
std::unique_ptr<Win::Window> create() {
    return std::make_unique<Control>(arguments...);
}

template <Align align>
ControlTemplate text(Caption caption, int width = contentWidth) {
    return {create<Win::StaticText, align>,
            caption.id,
            {contentLeft, 0, width, fieldHeight},
            caption.text};
}

ControlTemplate buttonAt(Caption caption, Win::Rect rect) {
    return {create<ICustButton>, caption.id, rect, caption.text};
}

template <class Control>
ControlTemplate field(int id, int width, std::string_view text = {}) {
    return {create<Control>, id, {fieldLeft, 0, width, fieldHeight}, text};
}

Block row(Caption label, std::vector<ControlTemplate> fields) {
    // An empty caption adds no label, which leaves its place free for the button of
    // toggledSpinner.
    if (!label.text.empty()) {
        fields.insert(fields.begin(), text<Align::Right>(label, fieldLeft - gap - contentLeft));
    }
    return {fieldHeight + gap, std::move(fields)};
}

template <class Control>
Block fullWidth(int id, int height, std::string_view text = {}) {
    return {height + gap, {{create<Control>, id, {contentLeft, 0, contentWidth, height}, text}}};
}

void place(const Block& block, int top, std::vector<ControlTemplate>& controls) {
    for (ControlTemplate control : block.controls) {
        control.rect.top += top;
        controls.push_back(control);
    }
}

}  // namespace

Block spinner(Caption label, Param param) {
    ControlTemplate arrows = field<Host::ISpinnerControl>(controlOf(param), arrowsWidth);
    arrows.rect.left += fieldWidth;
    return row(label, {field<Host::ICustEdit>(editOf(param), fieldWidth), arrows});
}

Block toggle(Caption label, Param param) {
    return row(label, {field<ICustButton>(controlOf(param), fieldWidth)});
}

Block dropDown(Caption label, Param param) {
    return row(label, {field<Win::DropDownList>(controlOf(param), fieldWidth + arrowsWidth)});
}

Block status(Caption label, int id) {
    return row(label, {field<Host::ICustStatus>(id, fieldWidth + arrowsWidth, "0")});
}

Block lockedCounts(std::initializer_list<Block> rows, Param lock) {
    // Centred on the second row: 11 to 23 against 12 to 22.
    constexpr Win::Rect lockRect{38, fieldHeight + 1, 11, 12};
    Block counts = column(rows);
    for (ControlTemplate& control : counts.controls) {
        Win::Rect& rect = control.rect;
        // The labels are the controls at contentLeft. They give up their left part to the lock and
        // keep their right edge: 9 to 64 becomes 49 to 64.
        if (rect.left != contentLeft) continue;
        rect = {lockRect.right(), rect.top, rect.right() - lockRect.right(), rect.height};
    }
    counts.controls.push_back(buttonAt({controlOf(lock), ""}, lockRect));
    return counts;
}

Block toggledSpinner(Param toggle, Param param) {
    Block block = spinner("", param);
    // The switch runs from 35 to 62, two gaps short of the field at 66.
    const int left = fieldLeft - 2 * gap - fieldWidth;
    block.controls.push_back(buttonAt({controlOf(toggle), ""}, {left, 0, fieldWidth, fieldHeight}));
    return block;
}

Block textField(Caption label, Param param) {
    return column({{fieldHeight + 1, {text<Align::Left>(label)}},
                   fullWidth<Win::Edit>(controlOf(param), buttonHeight)});
}

Block stageButton(const char* text, Param go) {
    const Win::Rect rect{frameStep, 0, rolloutWidth - 2 * frameStep, stageHeight};
    return {stageHeight, {buttonAt({controlOf(go), text}, rect)}};
}

Block stageButton(const char* text, Param go, Param interactive) {
    constexpr int width = 14;
    Block block = stageButton(text, go);
    Win::Rect& rect = block.controls.front().rect;
    rect.width -= width + gap;
    // Worked out before the push_back, which may move the controls and leave rect dangling. The
    // pair keeps the width of the single button: 3 to 89, then 91 to 105.
    const Win::Rect beside{rect.right() + gap, 0, width, stageHeight};
    block.controls.push_back(buttonAt({controlOf(interactive), ""}, beside));
    return block;
}

Block button(const char* text, Param param) {
    return column({space(1), fullWidth<ICustButton>(controlOf(param), buttonHeight, text)});
}

Block buttonPair(Caption left, Caption right) {
    constexpr int width = (contentWidth - gap) / 2;
    return {buttonHeight + gap,
            {buttonAt(left, {contentLeft, 0, width, buttonHeight}),
             buttonAt(right, {contentLeft + width + gap, 0, width, buttonHeight})}};
}

Block toolbar(Param param, int height) {
    return fullWidth<Host::ICustToolbar>(controlOf(param), height);
}

Block listView(int id, int height) {
    return fullWidth<Win::ListView>(id, height);
}

Block centered(const char* line) {
    return {fieldHeight + 1, {text<Align::Center>(line)}};
}

Block space(int height) {
    return {height, {}};
}

Block column(std::initializer_list<Block> blocks) {
    Block stacked;
    for (const Block& block : blocks) {
        place(block, stacked.height, stacked.controls);
        stacked.height += block.height;
    }
    return stacked;
}

Block group(Caption title, std::initializer_list<Block> blocks) {
    constexpr int titleHeight = 9;
    Block content = column(blocks);
    // A frame already in the content moves one step in for each group around it, so one nested
    // once runs from 6 to 102. Other controls keep their left edge, which holds the fields in one
    // column.
    for (ControlTemplate& control : content.controls) {
        if (control.create != create<Win::GroupBox>) continue;
        control.rect.left += frameStep;
        control.rect.width -= 2 * frameStep;
    }
    const Win::Rect frame{frameStep, 0, rolloutWidth - 2 * frameStep,
                          titleHeight + content.height + gap};
    Block framed{frame.height + gap, {{create<Win::GroupBox>, title.id, frame, title.text}}};
    place(content, titleHeight, framed.controls);
    return framed;
}

Block alternatives(int height, std::initializer_list<Block> blocks) {
    Block shared = space(height);
    for (const Block& block : blocks) place(block, 0, shared.controls);
    return shared;
}

Win::DialogTemplate rollout(int id, int height, std::initializer_list<Block> blocks) {
    constexpr int topMargin = 4;
    constexpr int bottomMargin = 2;
    const int slack = height - topMargin - bottomMargin - column(blocks).height;
    // At least 1, so that a single block causes no division by zero; it stays at the top.
    const int gaps = std::max(static_cast<int>(blocks.size()) - 1, 1);

    Win::DialogTemplate dialog{id, {rolloutWidth, height}};
    int top = topMargin;
    for (int index = 0; const Block& block : blocks) {
        // Multiplying before dividing keeps rounding from adding up. A slack of 10 over 3 gaps
        // shifts four blocks by 0, 3, 6 and 10, so the last one ends at the bottom margin.
        place(block, top + slack * index++ / gaps, dialog.controls);
        top += block.height;
    }
    return dialog;
}

}  // namespace Vitrane::VNShatter::Blocks
