/*
 * Supplies the frame and the checks that the tests of cells and of tetrahedra share. An element is
 * written out as a mesh to measure its volume and openness, and its hull is compared with those of
 * its neighbours to show that they fit together.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/element.h"
#include "geometry/maths/matrix.h"
#include "geometry/mesh/mesh.h"
#include "support/mesh_checks.h"

namespace Vitrane::Testing {

/// Mirrors, shears and moves.
inline VNMatrix4 awkwardFrame() {
    VNMatrix4 frame;
    frame.setRotateZ(0.4f);
    // The scales multiply to -1: volumes keep their amount, but faces must be turned to go on
    // facing outwards.
    frame.postScale({-2, 0.5f, 1});
    frame.translate({3, 4, 5});
    return frame;
}

/// The element as a closed piece of its own.
inline MeshFigures measureWhole(const VNShatter::ShatterElement& element, const VNMatrix4& toMesh) {
    VNMesh mesh(ContentFaces);
    // The element writes into slots that exist already, so the mesh gets its full extent first.
    mesh.vertices.resize(element.meshExtent().vertices);
    mesh.faces.resize(element.meshExtent().faces);
    element.appendToMesh(mesh, {}, 0, toMesh);
    return measure(mesh);
}

/// Every hull holds its corners, and has for each neighbour the exact opposite of that one's plane.
inline void expectMatchingSides(VNShatter::ElementSpan elements, const VNMatrix4& toMesh,
                                float tolerance) {
    VNShatter::ElementHull hull, theirs;
    for (const VNShatter::ShatterElement* element : elements) {
        element->buildHull(toMesh, hull);
        for (const VNShatter::SidePlane& plane : hull.planes) {
            for (const VNPoint3& corner : hull.corners) {
                // Normals point into the hull, so a corner's distance may drop below zero by no
                // more than the tolerance.
                ASSERT_GT(plane.normal.dot(corner) - plane.offset, -tolerance);
            }
            const VNShatter::ShatterElement* other = element->neighbour(plane.side);
            if (!other) continue;
            // A neighbour must be the very object in this list, at the place its id names. Links
            // into another list would fail.
            ASSERT_EQ(other, elements[other->id()]);
            other->buildHull(toMesh, theirs);
            const auto mirrors = [&](const VNShatter::SidePlane& their) {
                // Compared without tolerance: normal (1, 0, 0) with offset 2 needs (-1, 0, 0) with
                // offset -2, or rounding could open a gap.
                return other->neighbour(their.side) == element && their.normal == -plane.normal &&
                       their.offset == -plane.offset;
            };
            ASSERT_EQ(std::ranges::count_if(theirs.planes, mirrors), 1);
        }
    }
}

}  // namespace Vitrane::Testing
