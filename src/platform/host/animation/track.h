#pragma once

#include <iterator>
#include <map>
#include <utility>

#include "platform/host/maths/interval.h"
#include "platform/host/maths/matrix3.h"

namespace Host {

/// The value `share` of the way from `a` to `b`. Integers are rounded; transforms are blended row
/// by row.
int blend(int a, int b, double share);
float blend(float a, float b, double share);
Point3 blend(Point3 a, Point3 b, double share);
Matrix3 blend(const Matrix3& a, const Matrix3& b, double share);

/// A value over time: constant, or running straight from key to key and level beyond the ends.
template <class Value>
struct Track {
    Value constant{};  ///< Counts only while there are no keys.
    std::map<TimeValue, Value> keys;

    /// The value at `t`, with `between(a, b, share)` giving it between two keys that differ.
    /// Narrows `valid` to the times around `t` at which the value holds.
    template <class Blend>
    Value at(TimeValue t, Interval& valid, Blend between) const {
        if (keys.empty()) return constant;
        const auto next = keys.upper_bound(t);
        if (next == keys.begin()) {
            valid &= {TIME_NegInfinity, next->first};
            return next->second;
        }
        const auto& [start, value] = *std::prev(next);
        if (next == keys.end() || next->second == value) {
            valid &= {start, next == keys.end() ? TIME_PosInfinity : next->first};
            return value;
        }
        valid &= {t, t};
        if (t == start) return value;
        const double from = start;
        return between(value, next->second, (t - from) / (next->first - from));
    }

    Value at(TimeValue t, Interval& valid) const {
        return at(t, valid,
                  [](const Value& a, const Value& b, double s) { return blend(a, b, s); });
    }

    /// Sets the constant, or the key at `t` once there are keys.
    void set(TimeValue t, Value value) { (keys.empty() ? constant : keys[t]) = std::move(value); }

    bool operator==(const Track&) const = default;
};

}  // namespace Host
