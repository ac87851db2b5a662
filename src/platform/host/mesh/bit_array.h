#pragma once

#include <algorithm>
#include <vector>

namespace Host {

/// A selection: one bit per vertex, face or edge. Bits past the end read as clear, so a mesh with
/// nothing selected need not size its selections. Not for writing from several threads.
class BitArray {
public:
    BitArray() = default;
    explicit BitArray(int size) : bits_(size) {}

    int GetSize() const { return static_cast<int>(bits_.size()); }
    /// Clears every bit.
    void SetSize(int size) { bits_.assign(size, false); }

    bool operator[](int index) const { return index < GetSize() && bits_[index]; }
    /// Grows to hold the bit.
    void Set(int index, bool on = true) {
        if (index >= GetSize()) bits_.resize(index + 1);
        bits_[index] = on;
    }
    int NumberSet() const { return static_cast<int>(std::ranges::count(bits_, true)); }

    bool operator==(const BitArray&) const = default;

private:
    std::vector<bool> bits_;
};

}  // namespace Host
