#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Host {

/// Keeps an observer subscribed. Either side may end first.
using Subscription = std::shared_ptr<void>;

/// The functions to call when something happens, in the order of their subscription.
template <class... Args>
class Observers {
public:
    using Function = std::function<void(Args...)>;

    [[nodiscard]] Subscription add(Function function) {
        std::erase_if(functions_, [](const auto& weak) { return weak.expired(); });
        auto subscription = std::make_shared<Function>(std::move(function));
        functions_.push_back(subscription);
        return subscription;
    }

    /// An observer may subscribe or unsubscribe others, or itself, while it is being called.
    void notify(Args... args) const {
        for (const auto& weak : std::vector(functions_))
            if (const auto function = weak.lock()) (*function)(args...);
    }

private:
    std::vector<std::weak_ptr<Function>> functions_;
};

}  // namespace Host
