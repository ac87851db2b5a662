#pragma once

#include <span>

#include "platform/host/core/class_id.h"
#include "platform/host/maths/interval.h"
#include "platform/host/scene/mod_context.h"
#include "platform/host/scene/scene.h"
#include "platform/host/scene/status_line.h"
#include "platform/host/ui/command_panel.h"
#include "platform/host/viewport/command_modes.h"

namespace Host {

class ClassDesc2;
class FPInterface;
class Modifier;
class Object;
class ViewExp;

enum class CloneType {
    Copy,      ///< With an object and modifiers of its own.
    Instance,  ///< Sharing the object and the modifiers.
};

/// The host application. Everything in the host is for its main thread only.
class Interface : public StatusLine, public CommandPanel {
public:
    Interface() = default;
    ~Interface();

    /// Starts afresh: no nodes, no undo entries, nothing being edited, time 0. The classes stay.
    void Reset();

    TimeValue GetTime() const { return time_; }
    void SetTime(TimeValue t);

    /// Scene units for each unit of the files that are imported and exported. Part of the scene.
    float GetImportScale() const { return importScale_; }
    void SetImportScale(float scale) { importScale_ = scale; }

    /// Asks for the views to be drawn again. That happens in `Idle`, so it is safe at any moment.
    void RedrawViews() { redrawWanted_ = true; }
    /// What the host does between two actions of the artist: it closes a modifier that no node has
    /// any more, and evaluates the nodes that changed. True when the views need drawing.
    bool Idle();

    // Classes.

    /// The class of a loaded plug-in, or null.
    ClassDesc2* FindClass(Class_ID id) const;
    void AddClass(ClassDesc2& desc) { classes_.push_back(&desc); }
    void DeleteClass(ClassDesc2& desc) { std::erase(classes_, &desc); }
    /// The static scripting interface of one of the classes, or null.
    FPInterface* GetInterface(Interface_ID id) const;

    // Nodes. The scene owns them; `share` keeps one beyond its deletion. Creation and deletion are
    // undoable.

    /// In the order of their creation.
    std::vector<INode*> nodes() const { return scene_.nodes(); }
    /// The new node has a unique name. Null for a null object.
    INode* CreateObjectNode(std::shared_ptr<Object> object);
    /// Brings a node that was built outside the scene into it.
    void AddNode(std::shared_ptr<INode> node) { scene_.add(std::move(node)); }
    INode* CloneNode(const INode& node, CloneType type);
    /// A modifier that is open for editing stays so until `Idle`.
    void DeleteNode(INode& node);
    /// Ends `name` in a number, of three digits or more, that makes it differ from every node's.
    void MakeNameUnique(std::string& name) const { name = scene_.uniqueName(name); }
    /// Adds nodes to the selection, or takes them out of it.
    void SelectNodeTab(std::span<INode* const> nodes, bool select = true);

    /// The modifier's contexts on the nodes of the scene, oldest node first, whether or not the
    /// modifier is being edited.
    std::vector<NodeContext> GetModContexts(const Modifier& modifier) const;

    // Editing.

    /// Opens a modifier in the command panel, at the object level, closing any other.
    void BeginEditing(Modifier& modifier);
    void EndEditing();
    /// Null when no modifier is open.
    Modifier* GetCurEditObject() const { return edited_.get(); }
    /// Empty when no modifier is open.
    StackEntry editedStackEntry() const;

    /// Opens a level of the edited modifier. False when it has no such level.
    bool SetSubObjectLevel(int level);
    /// The edited modifier reports that what it shows of its sub-objects has changed.
    void PipeSelLevelChanged() { RedrawViews(); }

    /// Null in the standard mode, which selects objects.
    CommandMode* GetCommandMode() const { return commandMode_; }
    void SetStdCommandMode() { commandMode_ = nullptr; }
    /// Takes up a tool. False, and no change, when the open level does not offer it.
    bool SetTool(Tool tool);
    /// Forgets a mode that is about to be destroyed.
    void DeleteMode(const CommandMode* mode);

    /// Lets the edited modifier draw itself, once for each context.
    void DisplayGizmos(ViewExp& view);

private:
    Scene scene_;
    std::vector<ClassDesc2*> classes_;
    TimeValue time_ = 0;
    float importScale_ = 1;
    bool redrawWanted_ = false;

    std::shared_ptr<Modifier> edited_;
    int subObjectLevel_ = 0;
    XFormModes modes_;
    CommandMode* commandMode_ = nullptr;
};

/// The one instance.
Interface* GetCOREInterface();

}  // namespace Host
