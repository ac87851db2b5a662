#include <algorithm>
#include <bit>

#include <gtest/gtest.h>

#include "cube_grid.h"
#include "damage_clusters/gluing/glue.h"
#include "damage_clusters/gluing/loose_faces.h"
#include "damage_clusters/gluing/relax.h"
#include "damage_clusters/gluing/seams.h"
#include "engine/surface/inner_faces.h"
#include "geometry/maths/random.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;

constexpr float cubeSize = 5;
constexpr double cubeVolume = cubeSize * cubeSize * cubeSize;
constexpr GlueParams defaults{.weldThreshold = 0.1f, .tolerance = 0.001f};

/// The fragment of a cube, with `segments` quads along each edge. Sides without a neighbour count
/// as the input's surface.
VNMesh fragmentOf(const ShatterElement& cube, int segments = 1, float width = cubeSize) {
    const auto [x, y, z] = cube.center();
    VNMesh mesh = toVNMesh(
        transformed(makeBox({cubeSize, width, width}, segments), Host::TransMatrix({x, y, z})));
    for (int i = 0; i < mesh.numVertices(); ++i) {
        mesh.mapChannels[Host::textureChannel].verts[i] = mesh.position(i);
    }
    for (VNFace& face : mesh.faces) {
        const int side = std::countr_zero(face.smGroup);
        const bool inner = side < cube.neighbourCount() && cube.neighbour(side);
        face.shatterData() = {.elementId = cube.id(), .elementSide = inner ? side : -1};
    }
    selectInnerFaces(mesh);
    return mesh;
}

/// Neighbours divide their common edges differently when `mostSegments` is above 1.
VNMesh fragmentsOf(ElementSpan cubes, int mostSegments = 1) {
    VNMesh mesh(ContentFaces | ContentAttributes);
    for (const ShatterElement* cube : cubes) {
        mesh.append(fragmentOf(*cube, 1 + cube->id() % mostSegments));
    }
    return mesh;
}

std::vector<Cluster*> clustersOf(ClusterLevel& level) {
    std::vector<Cluster*> clusters;
    for (Cluster& cluster : level.clusters()) clusters.push_back(&cluster);
    return clusters;
}

TEST(Gluing, ZipsUnequalSeamsWithoutHarmForAnyThreshold) {
    CubeGrid grid(4, 3, 2);
    const std::vector<Cluster*> halves = clustersOf(grid.addLeftAndRight(ClusterKind::Half));
    std::mt19937 engine(1);
    for (const float threshold : {0.0f, 0.1f, 1e30f}) {
        VNMesh mesh = fragmentsOf(grid.elements, 5);
        for (VNVertex& vertex : mesh.vertices) {
            for (int axis = 0; axis < 3; ++axis) vertex.pos[axis] += randomRange(engine, 2e-4f, 0);
        }
        glueClusters(mesh, grid.elements, {}, halves, {threshold, defaults.tolerance});

        const MeshFigures figures = measure(mesh);
        EXPECT_EQ(faultsOf(figures, measure(makeBox({20, 15, 10}))), "") << threshold;
        EXPECT_EQ(figures.pieces, 2);
        EXPECT_NEAR(figures.area - figures.outerArea, 2 * 15 * 10, 0.1);
        EXPECT_EQ(mesh.numVertices() - mesh.numFaces() / 2, 2 * 2) << "two spheres";

        const VNMapChannel& texture = mesh.mapChannels.at(Host::textureChannel);
        for (int i = 0; i < 3 * mesh.numFaces(); ++i) {
            const VNPoint3& p = mesh.position(mesh.face(i / 3).v[i % 3]);
            ASSERT_LT((texture.verts[texture.faces[i / 3][i % 3]] - p).length(), 0.01);
        }
        EXPECT_EQ(mesh.normals.faces.size(), mesh.faces.size());
    }
}

/// The faces that lie on the same three corners as an earlier face, which bound nothing.
int countTwinFaces(const VNMesh& mesh) {
    std::vector<std::array<int, 3>> corners;
    for (const VNFace& face : mesh.faces) {
        std::array<int, 3> sorted = face.v;
        std::ranges::sort(sorted);
        if (!face.isDeleted()) corners.push_back(sorted);
    }
    std::ranges::sort(corners);
    int twins = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) twins += corners[i] == corners[i - 1];
    return twins;
}

TEST(Gluing, NeverDrawsAPieceThinnerThanTheGapTogether) {
    // Two slabs, thinner than the widest gap that is welded shut, whose seams disagree along
    // their length by more than the rounding, so that the weld reaches across the slabs.
    constexpr float thickness = 0.05f, stray = 0.01f;
    CubeGrid grid(2, 1);
    VNMesh mesh = fragmentOf(*grid.elements[0]);
    const int firstOfSecond = mesh.numVertices();
    mesh.append(fragmentOf(*grid.elements[1], 2));
    for (int i = 0; i < mesh.numVertices(); ++i) {
        VNPoint3& p = mesh.vertex(i).pos;
        p.z *= thickness / cubeSize;
        if (i >= firstOfSecond && p.x == 0 && std::abs(p.y) == cubeSize / 2) {
            p.y += std::copysign(stray, p.y);
        }
    }
    const double volume = measure(mesh).volume;
    glueClusters(mesh, grid.elements, {}, clustersOf(grid.root), defaults);

    const MeshFigures figures = measure(mesh);
    EXPECT_EQ(faultsOf(figures), "");
    EXPECT_EQ(figures.pieces, 1);
    EXPECT_NEAR(figures.volume, volume, 1e-3 * volume);
    EXPECT_EQ(countTwinFaces(mesh), 0);
}

/// Gives the side of each face between `from` and `to` the corner `vertex`.
void splitSidesOf(VNMesh& mesh, int from, int to, int vertex) {
    for (int i = 0; i < mesh.numFaces(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const int start = mesh.face(i).v[k], end = mesh.face(i).v[nextCorner(k)];
            if ((start == from && end == to) || (start == to && end == from)) {
                mesh.splitSide({i, k}, vertex);
                break;
            }
        }
    }
}

TEST(Gluing, KeepsTheCornersOfAPlateFarFromTheOriginInTheirPlanes) {
    // Far from the origin the weld merges what floats cannot tell apart. A plate there is so thin
    // that a corner of its top, moved across the plate by a few steps between floats, changes its
    // volume by far more than its rounding does. Each seam has a vertex just below its top corner:
    // in both fragments, where it is a short side of each, or in one only.
    constexpr float thickness = 0.01f;
    const VNPoint3 far{0, 0, 3000};
    struct Case {
        int below;  ///< In steps between floats at the plate's place.
        bool inBoth;
    };
    for (const auto [below, inBoth] : {Case{2, true}, Case{6, true}, Case{6, false}}) {
        CubeGrid grid(2, 1);
        VNMesh mesh(ContentFaces | ContentAttributes);
        for (int cube = 0; cube < 2; ++cube) {
            VNMesh fragment = fragmentOf(*grid.elements[cube]);
            for (VNVertex& vertex : fragment.vertices) {
                vertex.pos.z *= thickness / cubeSize;
                vertex.pos += far;
            }
            const auto at = [&](float z) {
                for (int i = 0; i < fragment.numVertices(); ++i) {
                    const VNPoint3& p = fragment.position(i);
                    if (p.x == far.x && p.y > far.y && (p.z > far.z) == (z > 0)) return i;
                }
                return -1;
            };
            const int top = at(1), bottom = at(-1);
            if (cube == 0 || inBoth) {
                VNPoint3 p = fragment.position(top);
                for (int step = 0; step < below; ++step) p.z = std::nextafter(p.z, 0.0f);
                splitSidesOf(fragment, top, bottom, fragment.addVertex(p));
            }
            mesh.append(fragment);
        }
        const double volume = measure(mesh).volume;
        glueClusters(mesh, grid.elements, {}, clustersOf(grid.root), defaults);

        const MeshFigures figures = measure(mesh);
        const std::string label = std::to_string(below) + (inBoth ? " in both" : " in one");
        EXPECT_EQ(faultsOf(figures), "") << label;
        EXPECT_EQ(figures.pieces, 1) << label;
        EXPECT_NEAR(figures.volume, volume, 1e-4 * volume) << label;
        EXPECT_EQ(countTwinFaces(mesh), 0) << label;
    }
}

TEST(Gluing, PlacesCopiesOfAPointWhereTheyKeepThePlatesVolume) {
    // Two cuts round their copies of a seam's top corner a float step apart. The centroid of two
    // neighbouring floats is one of them, which may be the small fragment's: the large fragment's
    // top would then tilt by a step across a plate only forty steps thick.
    constexpr float thickness = 0.01f, stretch = 9;
    const VNPoint3 far{0, 0, 3000};
    for (const int raised : {0, 1}) {
        CubeGrid grid(2, 1);
        VNMesh mesh(ContentFaces | ContentAttributes);
        for (int cube = 0; cube < 2; ++cube) {
            VNMesh fragment = fragmentOf(*grid.elements[cube]);
            for (VNVertex& vertex : fragment.vertices) {
                vertex.pos.x *= vertex.pos.x > 0 ? stretch : 1;
                vertex.pos.z *= thickness / cubeSize;
                vertex.pos += far;
                if (cube == raised && vertex.pos.x == far.x && vertex.pos.y > 0 &&
                    vertex.pos.z > far.z) {
                    vertex.pos.z = std::nextafter(vertex.pos.z, 2 * far.z);
                }
            }
            mesh.append(fragment);
        }
        const double volume = measure(mesh).volume;
        glueClusters(mesh, grid.elements, {}, clustersOf(grid.root), defaults);

        const MeshFigures figures = measure(mesh);
        EXPECT_EQ(faultsOf(figures), "") << raised;
        EXPECT_EQ(figures.pieces, 1) << raised;
        EXPECT_NEAR(figures.volume, volume, 1e-3 * volume) << raised;
    }
}

TEST(Gluing, CapsThePartOfASideThatOnlyOneNeighbourHas) {
    CubeGrid grid(2, 1);
    VNMesh mesh = fragmentOf(*grid.elements[0]);
    mesh.append(fragmentOf(*grid.elements[1], 1, 3));
    setInnerMaterialId(7, mesh);
    glueClusters(mesh, grid.elements, {}, clustersOf(grid.root), defaults);

    const MeshFigures figures = measure(mesh, 7);
    EXPECT_EQ(faultsOf(figures), "");
    EXPECT_EQ(figures.pieces, 1);
    EXPECT_NEAR(figures.volume, cubeVolume + 5 * 3 * 3, 1e-3);
    EXPECT_NEAR(figures.area - figures.outerArea, 5 * 5 - 3 * 3, 1e-3);
    EXPECT_TRUE(toHostMesh(mesh).hasValidIndices());
}

/// The faces of the fragments of one cluster, alone.
VNMesh pieceOf(VNMesh mesh, const Cluster& cluster) {
    mesh.deleteFacesAndOrphans(bitsWhere(mesh.numFaces(), [&](int face) {
        const int element = mesh.face(face).shatterData().elementId;
        return std::ranges::count(cluster.elements(), element, &ShatterElement::id) == 0;
    }));
    return mesh;
}

TEST(Gluing, CapsEachPieceApartWhereTheSeamsOfTwoShareAPlane) {
    // Slabs thinner than the rounding of their size put the seams of both pieces in one plane,
    // where the narrower slabs leave rings open that lie within one another.
    CubeGrid grid(4, 1);
    ClusterLevel& level = grid.level(ClusterKind::Half);
    const std::array pieces{&level.addCluster(), &level.addCluster()};
    for (ShatterElement* cube : grid.elements) pieces[cube->id() / 2]->addElement(cube);
    VNMesh mesh(ContentFaces | ContentAttributes);
    for (const ShatterElement* cube : grid.elements) {
        mesh.append(fragmentOf(*cube, 1, std::array{5.0f, 3.0f, 4.0f, 2.0f}[cube->id()]));
    }
    for (VNVertex& vertex : mesh.vertices) vertex.pos.x *= 1e-7f;
    glueClusters(mesh, grid.elements, {}, pieces, {defaults.weldThreshold, 1e-9f});

    EXPECT_EQ(faultsOf(measure(mesh)), "");
    for (const Cluster* piece : pieces) {
        const MeshFigures figures = measure(pieceOf(mesh, *piece));
        EXPECT_EQ(figures.pieces, 1);
        EXPECT_EQ(figures.openPieces, 0);
    }
}

TEST(Gluing, KeepsTheSidesTowardsFragmentsThatAreGone) {
    CubeGrid grid(5, 1);
    Cluster& doomed = grid.level(ClusterKind::Damage).addCluster();
    doomed.addElement(grid.elements[2]);
    // An earlier stage has already taken the first fragment.
    VNMesh mesh = fragmentsOf(std::span(grid.elements).subspan(1));
    glueClusters(mesh, grid.elements, std::array{&doomed}, clustersOf(grid.root), defaults);

    const MeshFigures figures = measure(mesh);
    EXPECT_EQ(faultsOf(figures), "");
    EXPECT_EQ(figures.pieces, 2);
    EXPECT_NEAR(figures.volume, 3 * cubeVolume, 1e-3);
    EXPECT_EQ(mesh.numVertices(), 8 + 12);
    EXPECT_EQ(mesh.getSelectedVertices().count(), 4);
}

TEST(Gluing, ZipsASideOnlyWithAPointOfItsPlane) {
    // The top of a plate thinner than the gap, with an open side, and a cut face down the plate
    // whose bottom corner lies within the gap of that side. Splitting the side there would draw
    // the top down to the bottom; a corner of the top itself is what the zip is for.
    for (const float depth : {0.0f, 0.08f}) {
        VNMesh mesh;
        const int from = mesh.addVertex({0, 0, 0}), to = mesh.addVertex({2, 0, 0}),
                  apex = mesh.addVertex({1, -2, 0}), down = mesh.addVertex({0, 0, -0.08f}),
                  junction = mesh.addVertex({1.2f, 0, -depth});
        mesh.addFace(from, to, apex);
        mesh.addFace(from, down, junction);
        mesh.setAllVerticesSelected(true);
        const VNFace innerFace = mesh.face(0);
        closeSeams(mesh, std::vector(5, 0), defaults.weldThreshold, innerFace);

        const std::array top{from, to, apex};
        EXPECT_EQ(mesh.face(0).v == top, depth > 0) << depth;
    }
}

TEST(LooseFaces, GoInPairsOrFromOpenBordersOnly) {
    VNMesh mesh = toVNMesh(makeBox({1, 1, 1}));
    const int finTip = mesh.addVertex({9, 9, 9}), sliverTip = mesh.addVertex(mesh.position(0));
    mesh.addFace(0, 1, finTip);
    mesh.addFace(finTip, 1, 0);
    mesh.addFace(0, 1, sliverTip);
    mesh.addFace(2, 2, 3);
    for (VNFace& face : mesh.faces) face.flags |= FaceInner;
    flagLooseFaces(mesh, 1);  // Every face of the box counts as a sliver too.
    for (int i = 0; i < mesh.numFaces(); ++i) EXPECT_EQ(mesh.face(i).isDeleted(), i >= 12) << i;
}

TEST(LooseFaces, PairsGoWhereTheFractureOrASeamLaidThemBackToBack) {
    struct Case {
        bool firstInner, secondInner, onASeam, goes;
    };
    for (const auto [firstInner, secondInner, onASeam, goes] :
         {Case{false, false, false, false}, Case{true, false, false, true},
          Case{false, true, false, true}, Case{false, false, true, true}}) {
        VNMesh mesh = toVNMesh(makeBox({1, 1, 1}));
        mesh.setAllVerticesSelected(false);
        const int tip = mesh.addVertex({9, 9, 9});
        mesh.addFace(0, 1, tip);
        mesh.addFace(tip, 1, 0);
        if (firstInner) mesh.face(12).flags |= FaceInner;
        if (secondInner) mesh.face(13).flags |= FaceInner;
        if (onASeam) mesh.vertex(tip).flags |= VertexSelected;
        flagLooseFaces(mesh, 1e-6f);
        for (int i = 0; i < mesh.numFaces(); ++i) {
            EXPECT_EQ(mesh.face(i).isDeleted(), goes && i >= 12)
                << i << ' ' << firstInner << secondInner << onASeam;
        }
    }
}

/// How far relax moves the centre of a block's top, which is raised by 1, in a cluster of that
/// size.
float relaxedBump(int clusterSize, float amount) {
    CubeGrid grid(clusterSize, 1);
    VNMesh mesh = toVNMesh(makeBox({2, 2, 2}, 2));
    for (VNFace& face : mesh.faces) {
        const bool onTop = mesh.faceCross(face).z > 0;
        face.shatterData() = {.elementId = 0, .elementSide = onTop ? 0 : -1};
    }
    selectInnerFaces(mesh);
    const int centre = static_cast<int>(mesh.getSelectedVertices().find_first());
    mesh.vertex(centre).pos.z += 1;
    relaxInnerFaces(mesh, grid.elements, ClusterKind::Base, amount);
    return 2 - mesh.position(centre).z;
}

TEST(Relax, SmoothsLargerClustersMore) {
    EXPECT_EQ(relaxedBump(1, 0.5f), 0);
    EXPECT_EQ(relaxedBump(19, 0.5f), 0.25f);
    EXPECT_EQ(relaxedBump(20, 0.5f), 0.75f);
    EXPECT_EQ(relaxedBump(20, 1.5f), 0);
}

TEST(Relax, LeavesRaggedPiecesClosedAndTheirOuterSurfaceInPlace) {
    CubeGrid grid(6, 6, 6);
    ClusterLevel& level = grid.level(ClusterKind::Damage);
    const std::array clusters{&level.addCluster(), &level.addCluster()};
    std::mt19937 engine(2);
    for (ShatterElement* cube : grid.elements) clusters[engine() % 2]->addElement(cube);
    VNMesh mesh = fragmentsOf(grid.elements, 2);
    glueClusters(mesh, grid.elements, {}, clusters, defaults);
    selectInnerFaces(mesh);
    const MeshFigures glued = measure(mesh);
    ASSERT_EQ(faultsOf(glued, measure(makeBox({30, 30, 30}))), "");

    tessellateInnerFaces(mesh);
    relaxInnerFaces(mesh, grid.elements, clusters[0]->pathMask(), 0.3f);
    const MeshFigures relaxed = measure(mesh);
    EXPECT_EQ(faultsOf(relaxed), "");
    EXPECT_GT(relaxed.faces, glued.faces);
    EXPECT_LT(relaxed.area, glued.area * 0.99);
    EXPECT_NEAR(relaxed.outerArea, glued.outerArea, 1e-6);
}

}  // namespace
}  // namespace Vitrane::VNShatter
