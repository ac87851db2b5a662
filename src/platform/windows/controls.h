#pragma once

#include "platform/windows/image_list.h"
#include "platform/windows/window.h"

namespace Win {

enum class Align { Left, Center, Right };

class StaticText final : public Window {
public:
    explicit StaticText(Align align) : align_(align) {}

    Align align() const { return align_; }

private:
    Align align_;
};

/// A titled frame around other controls of the same dialog.
class GroupBox final : public Window {};

/// One line of text.
class Edit : public Window {
public:
    /// The user enters the field, replaces its text one byte at a time, and leaves it.
    void type(std::string_view text);

protected:
    /// The user has typed the whole text and is about to leave.
    virtual void commit() {}
};

class DropDownList final : public Window {
public:
    void addItem(std::string text) { items_.push_back(std::move(text)); }

    /// The chosen item, whose text the list shows; -1 for none.
    int selection() const { return selection_; }
    /// An index that names no item chooses none.
    void setSelection(int index);

    /// The user chooses an item, if there is one of that index.
    void choose(int index);

private:
    std::vector<std::string> items_;
    int selection_ = -1;
};

/// One column of items in the order of their texts, any number of which may be selected.
class ListView final : public Window {
public:
    static constexpr int noImage = -1;
    static constexpr int rowHeight = 18;

    struct Item {
        std::string text;
        int image = noImage;
        std::uint32_t data = 0;  ///< For the owner's use.
        bool selected = false;
    };

    struct Look {
        Color background;
        Color text;
        ImageList images;
    };

    const Look& look() const { return look_; }
    void setLook(const Look& look) { look_ = look; }

    const std::vector<Item>& items() const { return items_; }
    /// Replaces all items. Case does not affect their order, and equal texts keep theirs.
    void setItems(std::vector<Item> items);
    /// Does nothing without such an item.
    void select(int index, bool on = true);

    /// The items on view are `visibleRows()` from `topIndex()` on.
    int topIndex() const { return topIndex_; }
    int visibleRows() const;
    /// Scrolls no further than it takes to bring the item into view.
    void ensureVisible(int index);

private:
    Look look_;
    std::vector<Item> items_;
    int topIndex_ = 0;
};

}  // namespace Win
