#pragma once

#include <numeric>
#include <span>
#include <vector>

#include "platform/host/mesh/mesh.h"

namespace Host {

/// The face corners around each vertex, in ascending order. Corner k of face f is 3f + k.
class VertexCorners {
public:
    explicit VertexCorners(const Mesh& mesh)
        : ends_(mesh.verts.size()), corners_(3 * mesh.faces.size()) {
        for (const Face& face : mesh.faces)
            for (int vertex : face.v) ++ends_[vertex];
        std::exclusive_scan(ends_.begin(), ends_.end(), ends_.begin(), 0);
        int corner = 0;
        for (const Face& face : mesh.faces)
            for (int vertex : face.v) corners_[ends_[vertex]++] = corner++;
    }

    std::span<const int> operator[](int vertex) const {
        return {corners_.data() + (vertex > 0 ? ends_[vertex - 1] : 0),
                corners_.data() + ends_[vertex]};
    }

private:
    std::vector<int> ends_;
    std::vector<int> corners_;
};

}  // namespace Host
