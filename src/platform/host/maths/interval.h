#pragma once

#include <algorithm>
#include <limits>

namespace Host {

/// A moment of the animation, in ticks.
using TimeValue = int;

inline constexpr TimeValue TIME_NegInfinity = std::numeric_limits<TimeValue>::min();
inline constexpr TimeValue TIME_PosInfinity = std::numeric_limits<TimeValue>::max();

/// The times, both ends included, at which a value holds. A new interval is empty.
class Interval {
public:
    constexpr Interval() = default;
    /// Empty when `end` lies before `start`.
    constexpr Interval(TimeValue start, TimeValue end) {
        if (start > end) return;
        start_ = start;
        end_ = end;
    }

    constexpr TimeValue Start() const { return start_; }
    constexpr TimeValue End() const { return end_; }
    constexpr bool Empty() const { return end_ == TIME_NegInfinity; }

    /// Negative infinity is no moment: it lies in no interval.
    constexpr bool contains(TimeValue t) const {
        return t != TIME_NegInfinity && start_ <= t && t <= end_;
    }

    constexpr void SetEmpty() { *this = {}; }

    constexpr Interval operator&(const Interval& other) const {
        return {std::max(start_, other.start_), std::min(end_, other.end_)};
    }
    constexpr Interval& operator&=(const Interval& other) { return *this = *this & other; }
    constexpr bool operator==(const Interval&) const = default;

private:
    TimeValue start_ = TIME_NegInfinity;
    TimeValue end_ = TIME_NegInfinity;
};

inline constexpr Interval FOREVER{TIME_NegInfinity, TIME_PosInfinity};
inline constexpr Interval NEVER{};

}  // namespace Host
