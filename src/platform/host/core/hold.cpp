/*
 * Groups changes into undoable steps. Begin, Accept and Cancel may nest: records gather in one
 * open list, and only the outermost Accept turns them into an entry. Undo and Redo replay an entry
 * and move it between the two stacks.
 */
#include "platform/host/core/hold.h"

#include <ranges>
#include <utility>

#include "platform/host/core/scoped_value.h"

namespace Host {

Hold theHold;

void Hold::Begin() {
    marks_.push_back(open_.size());
    // Makes earlier tickets stale, so that an object records again inside a nested hold and Cancel
    // can return it to where that hold began.
    ++serial_;
}

void Hold::Put(std::unique_ptr<RestoreObj> record) {
    if (record && Holding()) open_.push_back(std::move(record));
}

void Hold::Accept(const std::string& name) {
    if (marks_.empty()) return;
    marks_.pop_back();
    // A nested Accept leaves its records to the outer hold. An outermost one without records adds
    // no entry and keeps the redo list.
    if (!marks_.empty() || open_.empty()) return;

    for (const auto& record : open_) record->EndHold();
    undoable_.push_back({name, std::exchange(open_, {})});
    redoable_.clear();
}

void Hold::Cancel() {
    if (marks_.empty()) return;
    const std::size_t mark = marks_.back();
    marks_.pop_back();
    // The tickets used in this hold stand for records that are about to go.
    ++serial_;

    const ScopedValue replaying(replaying_, true);
    // Newest first, down to this hold's mark: with 5 records and a mark of 2, the first two stay
    // for the outer hold.
    for (; open_.size() > mark; open_.pop_back()) {
        open_.back()->Restore(false);
        open_.back()->EndHold();
    }
}

bool Hold::Undo() {
    if (!marks_.empty() || replaying_ || undoable_.empty()) return false;
    const ScopedValue replaying(replaying_, true);
    for (const auto& record : undoable_.back().records | std::views::reverse) record->Restore(true);
    // The entry moves only after every record was restored, so an exception leaves it on the undo
    // stack.
    redoable_.push_back(std::move(undoable_.back()));
    undoable_.pop_back();
    return true;
}

bool Hold::Redo() {
    if (!marks_.empty() || replaying_ || redoable_.empty()) return false;
    const ScopedValue replaying(replaying_, true);
    for (const auto& record : redoable_.back().records) record->Redo();
    undoable_.push_back(std::move(redoable_.back()));
    redoable_.pop_back();
    return true;
}

std::vector<std::string> Hold::undoNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : undoable_) names.push_back(entry.name);
    return names;
}

void Hold::Clear() {
    for (const auto& record : open_) record->EndHold();
    open_.clear();
    marks_.clear();
    undoable_.clear();
    redoable_.clear();
}

bool Hold::firstChange(std::uint64_t& ticket) const {
    // With a serial of 4, a ticket of 0 becomes 4 and gives true; the next call gives false.
    // Outside a hold the ticket stays untouched.
    return Holding() && std::exchange(ticket, serial_) != serial_;
}

}  // namespace Host
