/*
 * Slices meshes with box-shaped elements and checks the fragments: they must be closed, hold the
 * volume of the input and carry the right tags, materials and visible edges. A mesh is tagged with
 * its face numbers, a set of bricks is laid over it, and slice hands both to sliceElements.
 * Slicing also updates the cut and outside flags of the bricks, so tests that compare runs start
 * again from fresh copies. Further tests cover the merging of needless vertices, the order of the
 * output, progress and cancelling.
 */
#include "engine/slicing/slice_elements.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <numbers>
#include <numeric>
#include <thread>

#include <gtest/gtest.h>

#include "geometry/parallel.h"
#include "support/mesh_checks.h"
#include "support/shapes.h"

namespace Vitrane::VNShatter {
namespace {

using namespace Testing;

/// A box-shaped element. As a wholly inside one it writes a single face that names it.
class Brick : public ShatterElement {
public:
    Brick(int id, const VNBBox& box) : ShatterElement(id) {
        setCut(true);
        for (int side = 0; side < 6; ++side) {
            // Sides 0 to 2 are the lower walls and 3 to 5 the upper ones. Points inside satisfy
            // normal * p >= offset, so an upper wall has both signs turned: side 4 of a box with
            // max.y = 9 has normal (0, -1, 0) and offset -9, which says y <= 9.
            const int axis = side % 3;
            SidePlane plane{.offset = side < 3 ? box.min[axis] : -box.max[axis], .side = side};
            plane.normal[axis] = side < 3 ? 1 : -1;
            hull.planes.push_back(plane);
        }
        // The two extreme corners span the same bounding box as all eight would.
        hull.corners = {box.min, box.max};
    }

    int neighbourCount() const override { return 0; }
    // Bricks know no neighbours, so any match between touching ones has to come from the hulls
    // themselves.
    ShatterElement* neighbour(int) const override { return nullptr; }
    void buildHull(const VNMatrix4&, ElementHull& result) const override { result = hull; }
    MeshExtent meshExtent() const override { return {.faces = 1}; }
    void appendToMesh(VNMesh& mesh, MeshExtent at, int, const VNMatrix4&) const override {
        // The extent asks for one face and no vertices. Its id is the only thing written, which is
        // enough to find the brick in the order of the mesh.
        mesh.face(at.faces).shatterData().elementId = id();
    }

    ElementHull hull;
};

/// `count` bricks along each axis.
std::vector<Brick> wall(int count, float size, const VNPoint3& start) {
    std::vector<Brick> bricks;
    for (int i = 0; i < count * count * count; ++i) {
        const VNPoint3 cell(i % count, i / count % count, i / count / count);
        // The id counts along x first, then y, then z. The upper wall of one brick and the lower
        // wall of the next come from the same sum, such as start + 1 * size, so touching bricks
        // share exactly equal planes.
        bricks.emplace_back(i, VNBBox(start + cell * size, start + (cell + VNPoint3(1)) * size));
    }
    return bricks;
}

VNMesh tagged(const Host::Mesh& shape) {
    VNMesh mesh = toVNMesh(shape);
    // The fragments' faces carry this number on, so it can be read from the result which input
    // face a piece came from.
    for (int f = 0; f < mesh.numFaces(); ++f) mesh.face(f).shatterData().sourceFace = f;
    return mesh;
}

// Cut faces get material 4, which tells them from the outer faces of the plain box, whose material
// is 0.
const SliceParams usual{.tolerances = {.length = 1e-3f, .angle = 1e-3f}, .materialId = 4};
const SliceParams keepCollinear{.tolerances = {.length = 1e-3f, .angle = 1e-3f},
                                .deleteCollinear = false};

std::optional<SliceResult> slice(const VNMesh& source, std::vector<Brick>& bricks,
                                 const SliceParams& params = usual, Progress&& progress = {}) {
    // The elements are passed as pointers to the caller's bricks, so the flags that slicing sets
    // are seen by the caller afterwards, and remain for the next call with the same bricks.
    std::vector<ShatterElement*> elements;
    for (Brick& brick : bricks) elements.push_back(&brick);
    return sliceElements(source, elements, params, progress);
}

/// The one fragment of the part of `source` with x above 10.
VNMesh rightPart(const VNMesh& source, const SliceParams& params = usual) {
    // Side 0 of this brick is the plane x = 10. Its other walls stand at 99 or -99, clear of
    // shapes that reach to 50, so they cut nothing.
    std::vector<Brick> bricks{Brick(0, {{10, -99, -99}, VNPoint3(99)})};
    return slice(source, bricks, params)->mesh;
}

/// A prism on a rhombus, whose top rises and falls twice around a saddle at the origin. Above
/// the plane z = 0 lie two parts that touch only there.
Host::Mesh makeSaddle() {
    Host::Mesh mesh;
    const float ring[4][2] = {{20, 0}, {0, 20}, {-20, 0}, {0, -20}};
    mesh.verts.push_back({0, 0, 0});
    // Corners on the x axis stand at 10 and those on the y axis at -10. The plane z = 0 therefore
    // passes through the centre and leaves one raised part towards each end of the x axis.
    for (int i = 0; i < 4; ++i) mesh.verts.push_back({ring[i][0], ring[i][1], i % 2 ? -10.f : 10});
    for (int i = 0; i < 4; ++i) mesh.verts.push_back({ring[i][0], ring[i][1], -30});
    const auto add = [&](int a, int b, int c) {
        mesh.faces.push_back({{a, b, c}, 1, Host::Face::allEdgesVisible});
    };
    for (int i = 0; i < 4; ++i) {
        // Vertex 0 is the centre, 1 to 4 are the upper ring and 5 to 8 the lower one, so adding 4
        // goes straight down.
        const int top = 1 + i, nextTop = 1 + (i + 1) % 4;
        add(0, top, nextTop);
        add(top, top + 4, nextTop + 4);
        add(top, nextTop + 4, nextTop);
    }
    // Wound against the order of the ring, so that the base faces down.
    add(5, 7, 6);
    add(5, 8, 7);
    return mesh;
}

TEST(SliceElements, FragmentsAreClosedAndHoldTheInput) {
    const Host::Matrix3 farAway = Host::TransMatrix({30000, -9000, 0});
    // Each set of bricks covers more than its shape, since whatever lay beyond them would be
    // missing from the sum. Two walls of 25 start at -75 and so have planes at -50 and 50, just
    // where a box of 100 has its faces. The turned box meets them at a very small angle.
    const struct {
        const char* name;
        Host::Mesh shape;
        std::vector<Brick> bricks;
        float tolerance;
    } cases[] = {
        {"torus", makeTorus(35, 15, 64), wall(7, 16, VNPoint3(-55)), 1e-3f},
        {"cavity", makeHollowBox(), wall(3, 41, VNPoint3(-60)), 1e-3f},
        {"faces in the planes", makeL(), wall(6, 25, VNPoint3(-75)), 1e-38f},
        {"tolerance beyond the elements", makeBox(), wall(9, 12, VNPoint3(-55)), 10},
        {"far away", transformed(makeSphere(), farAway), wall(5, 21, {29948, -9052, -52}), 1e-38f},
        {"faces that graze the planes",
         transformed(makeBox({100, 100, 100}, 2), Host::RotationMatrix({1.5e-5f, 0, 2e-5f, 1})),
         wall(6, 25, VNPoint3(-75)), 0.1f},
        {"a saddle on a plane",
         makeSaddle(),
         {Brick(0, {{-99, -99, 0}, VNPoint3(99)}), Brick(1, {VNPoint3(-99), {99, 99, 0}})},
         1e-3f},
    };
    for (auto [name, shape, bricks, tolerance] : cases) {
        SCOPED_TRACE(name);
        const VNMesh source = tagged(shape);
        const auto result =
            slice(source, bricks, {.tolerances = {.length = tolerance, .angle = 1e-3f}});
        // The figures of all fragments together are held against those of the uncut shape, and an
        // empty text means that nothing differs.
        EXPECT_EQ(faultsOf(measure(result->mesh), measure(source)), "");
    }
}

TEST(SliceElements, SharedPiecesAndThreadsLeaveNoTrace) {
    const VNMesh source = tagged(makeTorus(35, 15, 48));
    std::vector<Brick> bricks = wall(5, 21.3f, VNPoint3(-53.1f));
    // Taken before the first slice, which changes the flags of the bricks.
    const std::vector<Brick> fresh = bricks;
    const VNMesh together = slice(source, bricks, keepCollinear)->mesh;

    VNMesh oneByOne(ContentFaces);
    for (const Brick& brick : fresh) {
        // A brick sliced alone has no others to share pieces with, so this result shows what each
        // fragment should be without sharing.
        std::vector<Brick> alone{brick};
        oneByOne.append(slice(source, alone, keepCollinear)->mesh);
    }
    const auto census = [](const VNMesh& mesh) {
        std::map<std::array<int, 4>, int> counts;
        for (const VNFace& face : mesh.faces) {
            const VNShatterFaceData& data = face.shatterData();
            // Counts faces by element, side, source face and material, and leaves out their order:
            // two pieces of source face 17 in brick 3 make one key with the count 2.
            ++counts[{data.elementId, data.elementSide, data.sourceFace, face.materialId()}];
        }
        return counts;
    };
    EXPECT_EQ(census(together), census(oneByOne));

    bricks = fresh;
    // Without workers the same call must give the same faces in the same order and at exactly
    // equal positions, so no census is needed here.
    taskScheduler.terminate();
    const VNMesh serial = slice(source, bricks, keepCollinear)->mesh;
    taskScheduler.initialize();
    ASSERT_EQ(serial.numFaces(), together.numFaces());
    for (int f = 0; f < serial.numFaces(); ++f) {
        ASSERT_EQ(serial.cornerPositions(serial.face(f)),
                  together.cornerPositions(together.face(f)));
    }
}

TEST(SliceElements, ACutBoxIsABoxWithItsOutlineVisible) {
    const VNMesh box = rightPart(tagged(makeBox()));
    // The cut crosses the hidden diagonals of four sides, and those points must be gone for the
    // count to be 8.
    EXPECT_EQ(box.numVertices(), 8);
    ASSERT_EQ(box.numFaces(), 12);
    for (const VNFace& face : box.faces) {
        const auto p = box.cornerPositions(face);
        const bool onCut = p[0].x == 10 && p[1].x == 10 && p[2].x == 10;
        EXPECT_EQ(face.isInner(), onCut);
        EXPECT_EQ(face.materialId(), onCut ? 4 : 0);
        // Cut faces name the side of the brick that made them, here the plane x = 10. Faces of the
        // old surface have -1.
        EXPECT_EQ(face.shatterData().elementSide, onCut ? 0 : -1);
        EXPECT_EQ(face.shatterData().elementId, 0);
        // Three corners at x = 50 add up to 150, which marks the far side that the cut does not
        // reach. Other outer faces were cut, so they must carry FaceInterpolate, and the far side
        // must not.
        const bool untouched = p[0].x + p[1].x + p[2].x == 150;
        EXPECT_TRUE(onCut || untouched != bool(face.flags & FaceInterpolate));
        for (int k = 0; k < 3; ++k) {
            const VNPoint3 edge = p[nextCorner(k)] - p[k];
            // An edge that runs along one axis belongs to the outline. One such as (40, 100, 0)
            // changes in two coordinates, so it is a diagonal and stays hidden.
            EXPECT_EQ(face.isEdgeVisible(k), (edge.x != 0) + (edge.y != 0) + (edge.z != 0) == 1);
            EXPECT_FALSE(face.isEdgeSelected(k));
        }
    }
}

TEST(SliceElements, FacesAreMergedOnlyWhereNoPointCanTell) {
    // The cut crosses the hidden diagonals of four sides. Each change makes one of them matter.
    using Change = void (*)(VNMesh&, int face);
    const std::pair<const char*, Change> changes[] = {
        {"material", [](VNMesh& mesh, int f) { mesh.face(f).setMaterialId(2); }},
        {"smoothing", [](VNMesh& mesh, int f) { mesh.face(f).smGroup = 1 << 20; }},
        {"edge", [](VNMesh& mesh, int f) { mesh.face(f).flags |= FaceAllEdgesVisible; }},
        {"mapping",
         [](VNMesh& mesh, int f) {
             VNMapChannel& channel = mesh.mapChannels[1];
             // The face gets a map vertex of its own at corner 0, so the mapping no longer runs on
             // evenly across the diagonal.
             channel.faces[f][0] = channel.addVertex({7, 7, 0});
         }},
        {"normal",
         [](VNMesh& mesh, int f) {
             // The size before the push is the index that the new normal will have, so the two
             // lines cannot change places.
             mesh.normals.faces[f][0] = static_cast<int>(mesh.normals.normals.size());
             mesh.normals.normals.push_back({{0.6f, 0, 0.8f}});
         }},
    };
    for (const auto& [name, change] : changes) {
        VNMesh box = tagged(makeBox());
        int onTop = 0;
        while (box.faceCross(box.face(onTop)).z <= 0) ++onTop;
        change(box, onTop);
        // Eight corners and the one point on the diagonal that now matters. With merging switched
        // off all four diagonals keep theirs, which gives 12.
        EXPECT_EQ(rightPart(box).numVertices(), 9) << name;
    }
    EXPECT_EQ(rightPart(tagged(makeBox()), keepCollinear).numVertices(), 12);
}

TEST(SliceElements, FlatRegionsLoseTheirHiddenVertices) {
    VNMesh box = tagged(makeBox({100, 100, 100}, 4));
    // With no visible edge left, the grid on the flat sides is no reason to keep a vertex.
    for (VNFace& face : box.faces) face.flags &= ~FaceAllEdgesVisible;
    const VNMesh part = rightPart(box);
    EXPECT_LT(3 * part.numVertices(), rightPart(box, keepCollinear).numVertices());
    EXPECT_EQ(faultsOf(measure(part)), "");
    // The part from x = 10 to 50 is 40 * 100 * 100 = 400000.
    EXPECT_NEAR(measure(part).volume, 40 * 100 * 100, 1);
}

/// A prism 20 high on a regular polygon of `corners` corners 50 from the z axis, whose ends are
/// fans from its first corner, as a file's polygon is read. The fans' sides show as `shown` says,
/// every other face of a fan has material `other`, and the top's first corner rises by `raise`.
Host::Mesh makeFannedPrism(int corners, bool shown, int other, float raise = 0) {
    Host::Mesh mesh;
    for (const float z : {-10.0f, 10.0f}) {
        for (int i = 0; i < corners; ++i) {
            const float angle =
                2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(corners);
            mesh.verts.push_back({50 * std::cos(angle), 50 * std::sin(angle), z});
        }
    }
    // Vertices from `corners` on form the top, so this one is the corner from which the top's fan
    // spreads.
    mesh.verts[corners].z += raise;
    const auto add = [&](std::array<int, 3> v, std::array<bool, 3> visible, int material) {
        Host::Face& face = mesh.faces.emplace_back(Host::Face{.v = v, .smGroup = 1});
        face.setMatID(material);
        for (int k = 0; k < 3; ++k) face.setEdgeVis(k, visible[k]);
    };
    for (int i = 0; i < corners; ++i) {
        const int next = (i + 1) % corners;
        // The first and last sides of the polygon already touch corner 0 and would give triangles
        // without area. For 200 corners, 198 triangles remain on each end.
        if (i > 0 && next > 0) {
            const int material = i % 2 ? other : 0;
            // A fan's side that lies on the rim stays visible whatever `shown` says. That is the
            // case at i = 1, where the side joins corners 0 and 1, and at next = corners - 1. The
            // bottom is wound the other way round, so its flags come in reverse order.
            add({0, next, i}, {shown || next == corners - 1, true, shown || i == 1}, material);
            add({corners, corners + i, corners + next},
                {shown || i == 1, true, shown || next == corners - 1}, material);
        }
        // The two triangles of a wall share the diagonal from i to corners + next, which is hidden
        // in both.
        add({i, next, corners + next}, {true, true, false}, 0);
        add({i, corners + next, corners + i}, {false, true, true}, 0);
    }
    return mesh;
}

TEST(SliceElements, ACutAcrossAFanLosesItsPointsOnHiddenSidesAlone) {
    // The cut meets each end's fan in a row of points on one line, which go together.
    const struct {
        const char* name;
        bool shown;
        int other;
        bool lose;
    } cases[] = {
        {"hidden sides", false, 0, true},
        {"shown sides", true, 0, false},
        {"two materials", false, 1, false},
    };
    for (const auto& [name, shown, other, lose] : cases) {
        SCOPED_TRACE(name);
        const VNMesh prism = tagged(makeFannedPrism(200, shown, other));
        const VNMesh part = rightPart(prism), kept = rightPart(prism, keepCollinear);
        const auto onCutLine = [](const VNMesh& mesh) {
            int count = 0;
            for (int v = 0; v < mesh.numVertices(); ++v) {
                const VNPoint3& p = mesh.vertex(v).pos;
                // Points made by the cut lie at exactly x = 10, so they can be found by equality.
                // Both the top and the bottom line are counted.
                count += p.x == 10 && std::abs(p.z) == 10;
            }
            return count;
        };
        EXPECT_GT(onCutLine(kept), 100);
        // Each of the two lines keeps its two ends, which makes 4. Where sides show or materials
        // differ, each point marks a border and must stay.
        EXPECT_EQ(onCutLine(part), lose ? 4 : onCutLine(kept));
        EXPECT_EQ(faultsOf(measure(part)), "");
        EXPECT_NEAR(measure(part).volume, measure(kept).volume, 1e-5 * measure(kept).volume);
        EXPECT_NEAR(measure(part).area, measure(kept).area, 1e-5 * measure(kept).area);
    }
}

TEST(SliceElements, ARowOfPointsThatBendsKeepsTheSurfaceWithinTheTolerance) {
    // The top's fan rises towards its first corner, so that the cut meets it in a row of points
    // that sags by 12 times the tolerance in the middle, while any three in a row lie straight.
    constexpr float tolerance = 1e-3f;
    // Halfway along the cut, it lies 40 of the 100 units from the raised corner to the opposite
    // rim. The top there has 60 percent of the rise of 20 tolerances, which is 12, while the ends
    // of the cut have none.
    const VNMesh prism = tagged(makeFannedPrism(200, false, 0, 20 * tolerance));
    const VNMesh part = rightPart(prism), kept = rightPart(prism, keepCollinear);
    EXPECT_EQ(faultsOf(measure(part)), "");

    // The height of the part's top along the cut line, between the points that it kept.
    std::vector<VNPoint3> row;
    for (const VNVertex& vertex : part.vertices) {
        if (vertex.pos.x == 10 && vertex.pos.z > 9) row.push_back(vertex.pos);
    }
    std::ranges::sort(row, {}, [](const VNPoint3& p) { return p.y; });
    // Two ends alone would make a straight line that misses the middle by 12 tolerances, so at
    // least one point between them has to survive.
    ASSERT_GE(row.size(), 3);
    int checked = 0;
    for (const VNVertex& vertex : kept.vertices) {
        const VNPoint3& p = vertex.pos;
        if (p.x != 10 || p.z <= 9) continue;
        // Finds the two neighbours in the sorted row that enclose p, with a.y < p.y <= b.y, so the
        // division below is not by zero. Points without a neighbour on both sides are passed over.
        const auto above = std::ranges::lower_bound(row, p.y, {}, &VNPoint3::y);
        if (above == row.begin() || above == row.end()) continue;
        const VNPoint3 &a = *(above - 1), &b = *above;
        const float height = a.z + (b.z - a.z) * (p.y - a.y) / (b.y - a.y);
        EXPECT_LE(std::abs(height - p.z), tolerance) << p.y;
        ++checked;
    }
    // Guards against a loop that skipped nearly everything and so compared nothing.
    EXPECT_GT(checked, 100);
}

TEST(SliceElements, ListsAndMeshFollowTheElements) {
    const VNBBox inside(VNPoint3(0), VNPoint3(9)), across(VNPoint3(40), VNPoint3(60)),
        outside(VNPoint3(70), VNPoint3(80));
    // The box ends at 50, so `across` is cut, `inside` lies within it and `outside` beyond it.
    // With insideLast the mesh has the fragments of the bricks that went through slicing first, 1,
    // 2, 6 and 7, and then 0 and 5, which were known to be inside.
    const struct {
        bool insideLast;
        std::vector<int> innerIds, meshOrder;
    } cases[] = {{false, {0, 2, 5, 7}, {0, 1, 2, 5, 6, 7}},
                 {true, {2, 0, 7, 5}, {1, 2, 6, 7, 0, 5}}};
    for (const auto& [insideLast, innerIds, meshOrder] : cases) {
        std::vector<Brick> bricks{{0, inside},  {1, across}, {2, inside}, {3, outside},
                                  {4, outside}, {5, inside}, {6, across}, {7, inside}};
        // Bricks 0 and 5 enter as wholly inside and 4 as outside. The others enter as cut, and
        // slicing has to find out that 2 and 7 lie inside and 3 outside.
        bricks[0].setCut(false);
        bricks[5].setCut(false);
        bricks[4].setOutside();
        SliceParams params = usual;
        params.insideLast = insideLast;
        const SliceResult result = *slice(tagged(makeBox()), bricks, params);

        EXPECT_EQ(result.lists.cutIds, (std::vector{1, 6}));
        EXPECT_EQ(result.lists.outsideIds, (std::vector{3, 4}));
        EXPECT_EQ(result.lists.innerIds, innerIds);
        // Two cut and four inner bricks. Those outside leave no fragment.
        EXPECT_EQ(result.fragmentCount, 6);
        EXPECT_TRUE(bricks[1].isCut() && !bricks[2].isCut() && bricks[3].isOutside());
        std::vector<int> order;
        for (const VNFace& face : result.mesh.faces) order.push_back(face.shatterData().elementId);
        // Only repeats in a row are dropped, so an element whose faces were scattered would show
        // up twice: 1, 1, 2, 1 becomes 1, 2, 1.
        order.erase(std::unique(order.begin(), order.end()), order.end());
        EXPECT_EQ(order, meshOrder);
    }
}

TEST(SliceElements, ReportsEveryChunkOnTheCallersThread) {
    std::vector<Brick> bricks = wall(8, 13, VNPoint3(-52));
    // Every percentage from 0 to 99 is due once and in order, and 100 is not reported.
    std::vector<int> shown, expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    const auto show = [&, caller = std::this_thread::get_id()](int percent, bool) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        // The vector has no lock, which holds as long as the callback stays on the calling thread,
        // as the line above demands.
        shown.push_back(percent);
    };
    slice(tagged(makeSphere()), bricks, usual, Progress(show, {}));
    EXPECT_EQ(shown, expected);
}

TEST(SliceElements, GivesNothingWhenCancelledOrWithoutElements) {
    const VNMesh source = tagged(makeSphere());
    std::vector<Brick> bricks;
    // An empty list of elements gives no result at all, not an empty mesh.
    EXPECT_FALSE(slice(source, bricks));

    bricks = wall(4, 26, VNPoint3(-52));
    int lastShown = -1;
    // Atomic because the question whether to cancel may come from a worker while the calling
    // thread sets the answer.
    std::atomic<bool> cancelled = false;
    const auto show = [&](int percent, bool) {
        lastShown = percent;
        if (percent == 50) cancelled = true;
    };
    EXPECT_FALSE(slice(source, bricks, usual, Progress(show, [&] { return cancelled.load(); })));
    // Once cancelled, no further percentage may be shown.
    EXPECT_EQ(lastShown, 50);
    // A cancelled run must leave the bricks fit for another one.
    EXPECT_TRUE(slice(source, bricks));
}

}  // namespace
}  // namespace Vitrane::VNShatter
