#include "platform/windows/controls.h"

#include <algorithm>
#include <cctype>

namespace Win {

void Edit::type(std::string_view text) {
    sendCommand(EN_SETFOCUS);
    for (std::size_t length = 0; length <= text.size(); ++length) {
        SetText(std::string(text.substr(0, length)));
        sendCommand(EN_CHANGE);
    }
    commit();
    sendCommand(EN_KILLFOCUS);
}

void DropDownList::setSelection(int index) {
    const bool exists = index >= 0 && index < std::ssize(items_);
    selection_ = exists ? index : -1;
    SetText(exists ? items_[index] : "");
}

void DropDownList::choose(int index) {
    if (index < 0 || index >= std::ssize(items_)) return;
    setSelection(index);
    sendCommand(CBN_SELCHANGE);
}

void ListView::setItems(std::vector<Item> items) {
    items_ = std::move(items);
    std::ranges::stable_sort(items_, [](const Item& a, const Item& b) {
        const auto lower = [](unsigned char letter) { return std::tolower(letter); };
        return std::ranges::lexicographical_compare(a.text, b.text, {}, lower, lower);
    });
    topIndex_ = 0;
}

void ListView::select(int index, bool on) {
    if (index >= 0 && index < std::ssize(items_)) items_[index].selected = on;
}

int ListView::visibleRows() const {
    return std::max(rect().height / rowHeight, 1);
}

void ListView::ensureVisible(int index) {
    if (index < 0 || index >= std::ssize(items_)) return;
    topIndex_ = std::clamp(topIndex_, index - visibleRows() + 1, index);
}

}  // namespace Win
