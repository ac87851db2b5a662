#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/image_list.h"

namespace Host {

class IParamMap2;
class PickModeCallback;
class Texmap;

/// A modifier as the stack lists it: its name, and its sub-object levels from the first on.
struct StackEntry {
    struct Level {
        std::string name;
        Win::ImageList icons;
        int icon = 0;  ///< Which of `icons` is the level's.
    };

    std::string name;
    std::vector<Level> levels;
};

/// The rollouts of the modifier that is being edited, and what they can ask of the host.
class CommandPanel {
public:
    CommandPanel();
    ~CommandPanel();

    /// From the top down.
    const std::vector<std::unique_ptr<IParamMap2>>& rollouts() const { return rollouts_; }
    void AddRollout(std::unique_ptr<IParamMap2> rollout);
    void DeleteRollouts();

    struct StatusField {
        std::string label;  ///< The text of the control before it.
        std::string text;
    };
    /// What the rollouts' status fields show, from the top down.
    std::vector<StatusField> statusFields() const;

    /// Null unless the artist is picking.
    PickModeCallback* GetCurPickMode() const { return pickMode_; }
    /// Ends any other mode first. The mode must last until it has ended.
    void SetPickMode(PickModeCallback& mode);
    void ClearPickMode();

    /// The host's keyboard shortcuts, which a text field turns off while it has the focus.
    bool AcceleratorsEnabled() const { return acceleratorsEnabled_; }
    void EnableAccelerators() { acceleratorsEnabled_ = true; }
    void DisableAccelerators() { acceleratorsEnabled_ = false; }

    /// Shows the artist a prompt and gives the texture map chosen; null for none.
    using MapBrowser = std::function<std::shared_ptr<Texmap>(const std::string& prompt)>;
    void SetMapBrowser(MapBrowser browser) { mapBrowser_ = std::move(browser); }
    std::shared_ptr<Texmap> BrowseForMap(const std::string& prompt) const {
        return mapBrowser_ ? mapBrowser_(prompt) : nullptr;
    }

protected:
    /// Shows the parameters as they are at the host's current time.
    void updateRollouts();
    /// Ends a pick mode or a spinner's drag, so that neither leaves the undo hold open.
    void endInput();

private:
    std::vector<std::unique_ptr<IParamMap2>> rollouts_;
    PickModeCallback* pickMode_ = nullptr;
    bool acceleratorsEnabled_ = true;
    MapBrowser mapBrowser_;
};

}  // namespace Host
