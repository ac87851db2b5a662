/*
 * Draws the gizmo of the current sub-object level as polylines and markers. `Display` finds the
 * engine, sets colour and transform once, and hands over to `DrawGizmoByLevel`, which picks one
 * drawing per level. The drawing functions therefore pass local coordinates and rely on that
 * transform; where a drawing shows something from another gizmo's frame, it brings a matrix of its
 * own. The gizmo colour is shared state too, so a function that changes it has to put it back.
 */
#include <array>
#include <span>
#include <vector>

#include "engine/bridge/host_bridge.h"
#include "engine/lattice/cube_patterns.h"
#include "pipeline/shatter.h"
#include "platform/host/animation/control.h"
#include "platform/host/viewport/graphics_window.h"
#include "plugin/modifier.h"

// What the modifier draws in a viewport. Every drawing is in the frame of its level's gizmo, and
// shows the engine as the last evaluation left it.

namespace Vitrane::VNShatter {
namespace {

using Host::GraphicsWindow;
using Host::Matrix3;
using Host::Point3;

constexpr Host::Color gizmoColor = Host::GetUIColor(Host::COLOR_SEL_GIZMOS);
constexpr Host::Color seedColor{0, 1, 0};

void drawSegment(GraphicsWindow& window, Point3 from, Point3 to) {
    window.polyline(std::array{from, to});
}

void drawBox(GraphicsWindow& window, const VNBBox& box, const Matrix3& tm = {}) {
    // Corners 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so the
    // upright edges join i to i + 4. Edge {2, 6}, for instance, rises from low z to high z at high
    // x and high y. The two tables have to change together.
    constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    const VNPoint3 &low = box.min, &high = box.max;
    const Point3 corners[] = {{low.x, low.y, low.z},    {low.x, high.y, low.z},
                              {high.x, high.y, low.z},  {high.x, low.y, low.z},
                              {low.x, low.y, high.z},   {low.x, high.y, high.z},
                              {high.x, high.y, high.z}, {high.x, low.y, high.z}};
    for (const auto [from, to] : edges) drawSegment(window, corners[from] * tm, corners[to] * tm);
}

/// Three axes, with an arrowhead on z.
void drawCentreMark(GraphicsWindow& window, const Matrix3& tm = {}) {
    // The last two segments form the arrowhead: they run from x = -5 and x = 5 at z = 17.5 to the
    // tip at z = 25.
    constexpr Point3 segments[][2] = {{{-25, 0, 0}, {25, 0, 0}},
                                      {{0, -25, 0}, {0, 25, 0}},
                                      {{0, 0, -25}, {0, 0, 25}},
                                      {{-5, 0, 17.5f}, {0, 0, 25}},
                                      {{5, 0, 17.5f}, {0, 0, 25}}};
    for (const auto& [from, to] : segments) drawSegment(window, from * tm, to * tm);
}

/// The points of the point-cloud clustering, if it ran.
void drawCloudMarkers(GraphicsWindow& window, const VNShatter& engine, const Matrix3& tm = {}) {
    if (!(engine.doneMask & ClusterKind::PCloud)) return;
    // The level is looked up by the kinds done, without debris and crumbs: a mask of PCloud and
    // Debris becomes PCloud alone.
    const int downToCloud = engine.doneMask & ~(ClusterKind::Debris | ClusterKind::Crumb);
    const auto* params = engine.clustering.root.findLevel(downToCloud).params<ByPCloudParams>();
    // A level without point-cloud parameters gives null, and no markers are drawn.
    if (!params) return;
    for (const CloudPoint& point : params->points) {
        window.marker(ToHostPoint3(point.local) * tm, Host::DIAMOND_MRKR);
    }
}

/// The slots around one side of a cube of the lattice.
std::span<const int> faceLoop(TetraType type, const GridPoint& cube, const GridPoint& direction) {
    // Each table goes +x, -x, +y, -y, -z, +z.
    using Loops = std::array<std::vector<int>, 6>;
    // The numbers are slots in a cube's `nodes`, listed in order around the side, so that joining
    // neighbours gives its outline.
    static const Loops oddCube{
        {{0, 4, 7, 3}, {1, 5, 6, 2}, {2, 3, 7, 6}, {0, 1, 5, 4}, {0, 1, 2, 3}, {4, 5, 6, 7}}};
    // The odd cube's sides, given a quarter turn about z: +x takes the loop of +y, +y that of -x,
    // and both z sides stay. `oddCube` has to be declared first, as this one is built from it.
    static const Loops evenCube{oddCube[2], oddCube[3], oddCube[1],
                                oddCube[0], oddCube[4], oddCube[5]};
    // Twelve slots here: the x and z sides have six corners and the y sides four, so callers must
    // take the length from the span.
    static const Loops shearedCube{{{6, 7, 8, 9, 10, 11},
                                    {0, 1, 2, 3, 4, 5},
                                    {2, 3, 9, 8},
                                    {0, 5, 11, 6},
                                    {0, 1, 2, 8, 7, 6},
                                    {3, 4, 5, 11, 10, 9}}};
    const auto [x, y, z] = direction;
    // The first non-zero component decides, x before y before z, so a direction should point along
    // one axis. (0, -1, 0) gives 3, which in an odd cube is the loop 0, 1, 5, 4.
    const int side = x > 0 ? 0 : x < 0 ? 1 : y > 0 ? 2 : y < 0 ? 3 : z < 0 ? 4 : 5;
    // The span points into the static tables and so stays valid after the return.
    return (type == TetraType::Twelve ? shearedCube : isOddCube(cube) ? oddCube : evenCube)[side];
}

/// Draws the closed outline through the points that `pointOf` gives for `corners`.
template <class PointOf>
void drawLoop(GraphicsWindow& window, std::span<const int> corners, PointOf pointOf) {
    // `front()` below needs at least one point.
    if (corners.empty()) return;
    std::vector<Point3> points;
    for (const int corner : corners) points.push_back(ToHostPoint3(pointOf(corner)));
    // Repeating the first point closes the outline: four corners make a polyline of five points.
    points.push_back(points.front());
    window.polyline(points);
}

void drawLatticeSurface(GraphicsWindow& window, const FragmentData& data) {
    const Lattice& lattice = data.lattice;
    for (const LatticeBoundaryFace& face : lattice.boundaryFaces) {
        const LatticeCube& cube = lattice.cubes[face.cube];
        // Two look-ups lead to a point: the loop gives a slot, and the cube turns the slot into an
        // index into the lattice's nodes. Lattice nodes are multiplied by the stretch, whereas
        // `drawCells` divides by it.
        drawLoop(window, faceLoop(lattice.type, cube.at, face.direction),
                 [&](int slot) { return lattice.nodes[cube.nodes[slot]] * data.stretch; });
    }
}

void drawSeeds(GraphicsWindow& window, const FragmentData& data) {
    window.setColor(seedColor);
    for (const VNPoint3& seed : data.seedSet.points()) {
        window.marker(ToHostPoint3(seed), Host::DOT_MRKR);
    }
    // `drawCells` may follow and sets no colour itself.
    window.setColor(gizmoColor);
}

void drawCells(GraphicsWindow& window, const FragmentData& data) {
    for (const VoroCell& cell : data.cells) {
        // Outside cells are left out of the drawing.
        if (cell.isOutside()) continue;
        const CellShape& shape = cell.shape();
        for (const CellFace& face : shape.faces) {
            drawLoop(window, shape.cornersOf(face),
                     [&](int vertex) { return shape.vertices[vertex] / data.stretch; });
        }
    }
}

/// The box of the seeds as it was before stretching.
void DrawObjectLevelGizmo(GraphicsWindow& window, const VNShatter& engine) {
    const FragmentData& data = engine.fragmentData;
    VNPoint3 factors;
    // The factors match those of the surface and the cells: a stretch of 2 along x turns a box
    // from 0 to 10 into 0 to 20 for a lattice and 0 to 5 for a point cloud.
    if (data.type == FragmentType::Lattice) factors = data.stretch;
    if (data.type == FragmentType::PointCloud) factors = VNPoint3(1) / data.stretch;
    drawBox(window, {engine.latticeBox.min * factors, engine.latticeBox.max * factors});
}

void DrawLatticeGizmo(Host::TimeValue t, GraphicsWindow& window, const VNShatter& engine,
                      const EngineOwner& modifier) {
    const FragmentData& data = engine.fragmentData;
    if (data.type == FragmentType::Lattice) drawLatticeSurface(window, data);
    if (data.type != FragmentType::PointCloud) return;
    drawSeeds(window, data);
    // Cells are drawn just while their vertices are valid at `t`, so stale ones do not appear
    // beside the seeds, which are drawn regardless.
    const bool cellsCurrent = engine.fragment.verticesValidity.contains(t);
    if (cellsCurrent && ParamReader(modifier, t).isOn(Param::fragment_go)) drawCells(window, data);
}

void DrawMappingGizmo(GraphicsWindow& window, const VNShatter& engine) {
    // Gives a cube about the origin whose edge is the largest seed size: sizes of 4, 10 and 6 make
    // it run from -5 to 5.
    const VNPoint3 half(0.5f * engine.seedSize.maxComponent());
    drawBox(window, {-half, half});
}

void DrawDamageGizmo(GraphicsWindow& window) {
    drawBox(window, unitBox);
}

/// From the frame of one gizmo into that of another.
Matrix3 gizmoToGizmo(Host::TimeValue t, const EngineOwner& modifier, GizmoId from, GizmoId to) {
    const auto valueOf = [&](GizmoId gizmo) {
        const Host::Control* controller = modifier.gizmoController(gizmo);
        return controller ? controller->GetValue(t) : Matrix3{};
    };
    // Points are multiplied from the left, so `from` takes them out of its frame first and the
    // inverse of `to` then brings them into the other. Reversing the product would give a
    // different matrix.
    return valueOf(from) * Host::Inverse(valueOf(to));
}

void DrawClustersGizmo(Host::TimeValue t, GraphicsWindow& window, const VNShatter& engine,
                       const EngineOwner& modifier) {
    drawBox(window, unitBox);
    // The centre lies in its own gizmo's frame and has to be brought into this one; the cloud
    // points below are already in the Clusters frame.
    drawCentreMark(window, gizmoToGizmo(t, modifier, GizmoId::Center, GizmoId::Clusters));
    drawCloudMarkers(window, engine);
}

void DrawCenterGizmo(Host::TimeValue t, GraphicsWindow& window, const VNShatter& engine,
                     const EngineOwner& modifier) {
    // The opposite direction to `DrawClustersGizmo`: here the centre mark is at home, and the box
    // and cloud points are brought over.
    const Matrix3 fromClusters = gizmoToGizmo(t, modifier, GizmoId::Clusters, GizmoId::Center);
    drawCentreMark(window);
    drawBox(window, unitBox, fromClusters);
    drawCloudMarkers(window, engine, fromClusters);
}

/// A crossed rectangle, halfway up the box of the seeds.
void DrawMapGizmo(GraphicsWindow& window, const VNShatter& engine) {
    const VNPoint3 &low = engine.latticeBox.min, &high = engine.latticeBox.max;
    const float z = low.z + (high.z - low.z) * 0.5f;
    const Point3 a{low.x, low.y, z}, b{low.x, high.y, z}, c{high.x, high.y, z}, d{high.x, low.y, z};
    // A single line draws it all: a, b, c, d, a goes round the rectangle, then a to c and b to d
    // are the diagonals. The step from c to b between them retraces a side.
    window.polyline(std::array{a, b, c, d, a, c, b, d});
}

void DrawGizmoByLevel(Host::TimeValue t, GraphicsWindow& window, int level, const VNShatter& engine,
                      const EngineOwner& modifier) {
    // Tested before the cast, since the object level has a drawing of its own and no case in the
    // switch.
    if (level == objectLevel) return DrawObjectLevelGizmo(window, engine);
    switch (static_cast<GizmoId>(level)) {
        case GizmoId::Lattice: return DrawLatticeGizmo(t, window, engine, modifier);
        case GizmoId::Mapping: return DrawMappingGizmo(window, engine);
        case GizmoId::Damage: return DrawDamageGizmo(window);
        case GizmoId::Clusters: return DrawClustersGizmo(t, window, engine, modifier);
        case GizmoId::Center: return DrawCenterGizmo(t, window, engine, modifier);
        case GizmoId::Map: return DrawMapGizmo(window, engine);
    }
}

}  // namespace

int VitraneShatter::Display(Host::TimeValue t, Host::INode* node, Host::ViewExp& view,
                            Host::ModContext* context) {
    // Without `ip` or a context there is no engine to show, and the method returns 0 with nothing
    // drawn.
    const VNShatter* engine = ip && context ? engineOf(*context) : nullptr;
    GraphicsWindow* window = view.getGW();
    if (!engine || !window) return 0;

    // The object level has no gizmo of its own, so its box is drawn in the frame of the Lattice
    // gizmo.
    const Host::Control* gizmo =
        subObjectLevel_ == objectLevel ? gizmoController(GizmoId::Lattice) : activeGizmo();
    window->setColor(gizmoColor);
    window->setTransform(CompGizmoMatrix(t, node, context, gizmo));
    DrawGizmoByLevel(t, *window, subObjectLevel_, *engine, *this);
    return 1;
}

}  // namespace Vitrane::VNShatter
