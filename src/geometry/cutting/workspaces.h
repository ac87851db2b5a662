#pragma once

#include <memory>
#include <vector>

#include "geometry/cutting/border_loops.h"
#include "geometry/cutting/contours.h"
#include "geometry/cutting/edge_numbers.h"

namespace Vitrane {

// The storage that the cutting operations of `VNMesh` keep from call to call, so that a thread
// that cuts piece after piece allocates only while the pieces grow. Each call starts afresh, so
// that its result never depends on what the workspace held. One serves one thread at a time.

struct SliceWorkspace {
    std::vector<double> depths;  ///< Of each vertex, below the plane.
    std::vector<int> crossed;    ///< The faces that the plane splits.
    EdgeNumbers cutEdges;        ///< The sides that hold a cut vertex.
};

/// The ear clipper's state, which only triangulation reads.
class TriangulationWorkspace {
public:
    TriangulationWorkspace();
    ~TriangulationWorkspace();
    TriangulationWorkspace(TriangulationWorkspace&&) noexcept;
    TriangulationWorkspace& operator=(TriangulationWorkspace&&) noexcept;

private:
    friend class VNMesh;
    struct State;
    std::unique_ptr<State> state_;
};

struct CapWorkspace {
    BorderLoops loops;
    VNCap cap;  ///< The loops of one plane.
    BridgeWorkspace bridging;
    TriangulationWorkspace triangulation;
};

}  // namespace Vitrane
