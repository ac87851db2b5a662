#pragma once

#include "platform/host/scene/node.h"

namespace Vitrane::VNShatter {

/// How a node shows its vertex colours; by default, not at all.
struct VertexColorDisplay {
    int cVertMode = 0;
    int shadeCVerts = 1;
    int vertexColorType = 0;

    void applyTo(Host::INode& node) const {
        node.SetCVertMode(cVertMode);
        node.SetShadeCVerts(shadeCVerts);
        node.SetVertexColorType(vertexColorType);
    }
};

}  // namespace Vitrane::VNShatter
