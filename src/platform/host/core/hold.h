#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Host {

/// Knows how to take back one change and to make it again.
class RestoreObj {
public:
    virtual ~RestoreObj() = default;

    /// `isUndo` is false when the hold is cancelled, after which no redo can follow.
    virtual void Restore(bool isUndo) = 0;
    virtual void Redo() = 0;
    /// The hold that took this record was accepted or cancelled.
    virtual void EndHold() {}
    /// Roughly the bytes that the record keeps.
    virtual int Size() const { return 1; }
    virtual std::string Description() const { return "---"; }
};

/// The undo system. Changes made between `Begin` and `Accept` become one named undo entry.
class Hold {
public:
    /// Holds may nest; the outermost names the entry.
    void Begin();
    /// Whether changes are being recorded. Never while records are being replayed, nor while the
    /// hold is suspended.
    bool Holding() const { return !marks_.empty() && !replaying_ && suspensions_ == 0; }
    /// Adds a record to the open hold; without one the record is dropped.
    void Put(std::unique_ptr<RestoreObj> record);
    /// Closes the innermost hold, if there is one. A hold without records leaves no entry.
    void Accept(const std::string& name);
    /// Takes back the changes of the innermost hold, if there is one, and closes it.
    void Cancel();

    /// Until the matching `Resume`, changes are made for good: nothing is recorded, so neither a
    /// cancel nor an undo takes them back. Open holds stay open. Suspensions nest.
    void Suspend() { ++suspensions_; }
    void Resume() { --suspensions_; }

    /// Each is false when there is no such entry, or a hold is open.
    bool Undo();
    bool Redo();

    /// The names of the entries that can be undone, oldest first.
    std::vector<std::string> undoNames() const;
    /// Forgets every entry and open hold, and changes nothing in the scene.
    void Clear();

    /// Lets a value that changes many times in one hold be recorded once: true when the hold is
    /// open and `ticket`, which starts at 0 and is kept beside the value, has not been used in it.
    bool firstChange(std::uint64_t& ticket) const;

private:
    using Records = std::vector<std::unique_ptr<RestoreObj>>;
    struct Entry {
        std::string name;
        Records records;
    };

    Records open_;
    std::vector<std::size_t> marks_;  ///< Where in `open_` each open hold began.
    std::vector<Entry> undoable_;
    std::vector<Entry> redoable_;
    std::uint64_t serial_ = 0;
    int suspensions_ = 0;
    bool replaying_ = false;
};

extern Hold theHold;

/// Suspends the hold for as long as it lives. Scopes may nest.
class HoldSuspend {
public:
    HoldSuspend() { theHold.Suspend(); }
    ~HoldSuspend() { theHold.Resume(); }
    HoldSuspend(const HoldSuspend&) = delete;
    HoldSuspend& operator=(const HoldSuspend&) = delete;
};

/// Records on the open hold that `state` was `before` until it changed. `apply` puts a recorded
/// state back; it must own a share of whatever `state` is part of.
template <class State, class Apply>
void holdState(const State& state, State before, Apply apply) {
    struct Record final : RestoreObj {
        Record(const State& state, State before, Apply apply)
            : current(state), before(std::move(before)), apply(std::move(apply)) {}

        void Restore(bool) override {
            after = current;
            apply(before);
        }
        void Redo() override { apply(after); }

        const State& current;
        State before;
        State after{};
        Apply apply;
    };
    if (theHold.Holding()) {
        theHold.Put(std::make_unique<Record>(state, std::move(before), std::move(apply)));
    }
}

/// Records `state`, which is about to change, on the open hold.
template <class State, class Apply>
void holdState(const State& state, Apply apply) {
    if (theHold.Holding()) holdState(state, State(state), std::move(apply));
}

}  // namespace Host
