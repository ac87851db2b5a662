/*
 * Holds the one host state: the scene, the current time, the modifier being edited and its command
 * modes. Changing the time or the selection only records it and asks for a redraw; Idle later
 * evaluates the nodes that need it. Editing runs from BeginEditing to EndEditing, and sub-object
 * levels and gizmos work only in between.
 */
#include "platform/host/scene/interface.h"

#include <utility>

#include "platform/host/core/hold.h"
#include "platform/host/plugins/class_desc.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"
#include "platform/windows/module.h"

namespace Host {

Interface* GetCOREInterface() {
    static Interface core;
    return &core;
}

// Undo records point into the scene.
Interface::~Interface() {
    theHold.Clear();
}

void Interface::Reset() {
    EndEditing();
    // Editing has ended while the scene still exists, and the undo records go before the nodes
    // they point to.
    theHold.Clear();
    scene_.clear();
    clearPrompts();
    SetTime(0);
    importScale_ = 1;
}

void Interface::SetTime(TimeValue t) {
    time_ = t;
    updateRollouts();
    RedrawViews();
}

bool Interface::Idle() {
    if (edited_ && GetModContexts(*edited_).empty()) EndEditing();

    // Nodes are gathered first and held by shared pointers, so evaluating one cannot free another
    // that is still waiting.
    std::vector<std::shared_ptr<INode>> changed;
    for (INode* node : nodes())
        if (node->needsEvaluation(time_)) changed.push_back(share(*node));
    for (const auto& node : changed) node->EvalWorldState(time_);
    // The exchange stands first so that the request is cleared even when nodes have changed; ||
    // would otherwise skip it.
    return std::exchange(redrawWanted_, false) || !changed.empty();
}

ClassDesc2* Interface::FindClass(Class_ID id) const {
    for (ClassDesc2* desc : classes_)
        if (desc->ClassID() == id) return desc;
    return nullptr;
}

FPInterface* Interface::GetInterface(Interface_ID id) const {
    for (const ClassDesc2* desc : classes_)
        if (FPInterface* published = desc->GetInterface(id)) return published;
    return nullptr;
}

INode* Interface::CreateObjectNode(std::shared_ptr<Object> object) {
    if (!object) return nullptr;
    const auto node = std::make_shared<INode>(std::move(object));
    node->SetName(scene_.uniqueName("Object"));
    AddNode(node);
    return node.get();
}

INode* Interface::CloneNode(const INode& node, CloneType type) {
    const auto copy = type == CloneType::Copy ? RemapDir().CloneRef(&node) : node.Instance();
    copy->SetName(scene_.uniqueName(node.GetName()));
    AddNode(copy);
    return copy.get();
}

void Interface::DeleteNode(INode& node) {
    scene_.remove(node);
    RedrawViews();
}

void Interface::SelectNodeTab(std::span<INode* const> nodes, bool select) {
    for (INode* node : nodes) node->selected_ = select;
    RedrawViews();
}

// Leaves out nodes that are not in the scene; Idle ends editing when none remains.
std::vector<NodeContext> Interface::GetModContexts(const Modifier& modifier) const {
    std::vector<NodeContext> contexts = modifier.applications();
    std::erase_if(contexts, [](const NodeContext& context) { return !context.node->IsInScene(); });
    return contexts;
}

void Interface::BeginEditing(Modifier& modifier) {
    // Taken before EndEditing, which may release the last owner when this modifier is already the
    // edited one.
    auto next = share(modifier);
    EndEditing();
    edited_ = std::move(next);
    modifier.BeginEditParams(*this);
}

void Interface::EndEditing() {
    if (!edited_) return;
    endInput();
    // Must run while edited_ is set, because SetSubObjectLevel refuses without it.
    if (subObjectLevel_ != 0) SetSubObjectLevel(0);
    edited_->EndEditParams(*this);
    edited_.reset();
}

StackEntry Interface::editedStackEntry() const {
    if (!edited_) return {};
    const ClassDesc2* desc = FindClass(edited_->ClassID());
    const Win::Module* library = desc ? desc->HInstance() : nullptr;
    StackEntry entry{edited_->GetObjectName()};
    for (int index = 0; index < edited_->NumSubObjTypes(); ++index) {
        if (const GenSubObjType* type = edited_->GetSubObjType(index)) {
            // An iconIndex of 1 becomes 0 in the entry.
            entry.levels.push_back({type->name, Win::loadIconFile(library, type->iconFilePrefix),
                                    type->iconIndex - 1});
        }
    }
    return entry;
}

bool Interface::SetSubObjectLevel(int level) {
    // With three types, levels 0 to 3 are accepted; 0 is the level that EndEditing returns to.
    if (!edited_ || level < 0 || level > edited_->NumSubObjTypes()) return false;
    subObjectLevel_ = level;
    // Emptied so that SetTool cannot pick a mode left from the previous level.
    modes_ = {};
    SetStdCommandMode();
    edited_->ActivateSubobjSel(level, modes_);
    return true;
}

// Takes the first mode that has this tool; if there is none, the current mode stays.
bool Interface::SetTool(Tool tool) {
    for (CommandMode* mode : {modes_.move, modes_.rotate, modes_.nuscale, modes_.uscale,
                              modes_.squash, modes_.select}) {
        if (!mode || mode->tool() != tool) continue;
        commandMode_ = mode;
        return true;
    }
    return false;
}

// The modes are raw pointers, and commandMode_ may equal one in modes_, so the loop goes on after
// a match.
void Interface::DeleteMode(const CommandMode* mode) {
    for (CommandMode** held : {&commandMode_, &modes_.move, &modes_.rotate, &modes_.nuscale,
                               &modes_.uscale, &modes_.squash, &modes_.select})
        if (*held == mode) *held = nullptr;
}

void Interface::DisplayGizmos(ViewExp& view) {
    if (!edited_) return;
    for (const auto& [node, context] : GetModContexts(*edited_))
        edited_->Display(time_, node.get(), view, context.get());
}

}  // namespace Host
