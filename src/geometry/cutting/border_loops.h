#pragma once

#include <span>
#include <vector>

#include "geometry/cutting/edge_numbers.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {

/// Finds the loops in which the surface of a mesh ends, from the faces alone.
///
/// An edge is open as often as the faces use it in one direction more than in the other. Every face
/// that enters a vertex also leaves it, so these edges always form closed loops, however many faces
/// share an edge. Loops that touch come out apart, each naming a vertex once.
class BorderLoops {
public:
    /// Replaces the loops by those that pass the masks of `options`, and reuses the storage. Writes
    /// the `link` of their vertices.
    void find(VNMesh& mesh, const VNCapOptions& options);

    int size() const { return static_cast<int>(starts_.size()) - 1; }
    /// The vertices of a loop, in the direction that its cap must take.
    std::span<const int> operator[](int i) const {
        return std::span(vertices_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
    }

private:
    /// An edge, directed as a cap would use it.
    struct Gap {
        int from, to;
        bool wanted;    ///< Passes the masks.
        int count = 1;  ///< How many more faces it needs; negative for the other direction.
    };
    /// A vertex of the border.
    struct Junction {
        int vertex;
        int firstExit = -1;
        int step = -1;  ///< Where the current path leaves it.
    };
    /// One way out of a junction, in a linked list.
    struct Exit {
        int gap;
        int next;
    };
    struct Step {
        int junction;
        bool forward;
        bool wanted;
    };

    void collectGaps(const VNMesh& mesh, const VNCapOptions& options, bool wantedOnly);
    void connectGaps(VNMesh& mesh);
    /// False when a walk came to a dead end.
    bool walkAll(VNMesh& mesh, bool bypassHoles);
    int chooseGap(Junction& junction);
    /// Takes the path from `firstStep` on as a loop.
    void closeLoop(int firstStep, bool bypassHoles);

    std::vector<Gap> gaps_;
    EdgeNumbers edgeNumbers_;
    std::vector<Junction> junctions_;
    std::vector<Exit> exits_;
    std::vector<Step> path_;
    std::vector<int> vertices_;
    std::vector<std::size_t> starts_{0};
};

}  // namespace Vitrane
