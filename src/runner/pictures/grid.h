#pragma once

#include <vector>

namespace Vitrane::Runner {

/// A pixel is the mean of this many samples across, and as many down.
constexpr int samplesPerPixel = 3;

/// One value for each sample of a picture, row by row from the top.
template <class Value>
class Grid {
public:
    Grid(int width, int height) : width_(width), height_(height), values_(width * height) {}

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Value& at(int x, int y) { return values_[y * width_ + x]; }
    const Value& at(int x, int y) const { return values_[y * width_ + x]; }

private:
    int width_;
    int height_;
    std::vector<Value> values_;
};

}  // namespace Vitrane::Runner
