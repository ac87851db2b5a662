#pragma once

#include <atomic>
#include <functional>
#include <utility>

namespace Vitrane::VNShatter {

/// How long work tells how far it has come, and learns that it should stop. Whoever starts the work
/// decides what a report shows and what asks for a stop; the work reports, asks, and says in its
/// result that it gave up. One made without either shows nothing and is never cancelled.
class Progress {
public:
    /// `cancellable` is true where the work still heeds a cancel.
    using Show = std::function<void(int percent, bool cancellable)>;
    using CancelTest = std::function<bool()>;

    Progress() = default;
    Progress(Show show, CancelTest cancelTest)
        : show_(std::move(show)), cancelTest_(std::move(cancelTest)) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    /// On the thread that started the work only. `showCancellable` also tells that the work heeds
    /// a cancel at this point.
    void show(int percent) const { report(percent, false); }
    void showCancellable(int percent) const { report(percent, true); }

    /// Any thread may ask. Once the test has said yes, every later call says yes without asking,
    /// since a test such as a key press may say so to one caller only.
    bool isCancelled() {
        if (!cancelled_ && cancelTest_ && cancelTest_()) cancelled_ = true;
        return cancelled_;
    }
    /// Whether an earlier call said yes. Does not ask.
    bool wasCancelled() const { return cancelled_; }

private:
    void report(int percent, bool cancellable) const {
        if (show_) show_(percent, cancellable);
    }

    Show show_;
    CancelTest cancelTest_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace Vitrane::VNShatter
