/*
 * Closes the open borders of a mesh with flat caps. Border loops are found first, then handed to a
 * Capper, either all in one given plane or sorted into planes fitted to them. For each plane the
 * loops are projected to 2D and nested into outer contours with holes, and each group is
 * triangulated into faces appended to the mesh. Flags, polygons, map faces and normals are
 * extended for a group's faces before the next group is built. The closing finish() has to follow
 * the last fill, since it settles the content bits for all added faces.
 */
#include <algorithm>
#include <numeric>
#include <ranges>
#include <unordered_map>
#include <vector>

#include "geometry/cutting/workspaces.h"
#include "geometry/maths/matrix.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

/// Loops that are capped together, and the plane normal · p = offset in which they are seen.
struct VNCapPlane {
    VNPoint3 normal;
    float offset = 0;
    std::vector<int> loops;
};

/// Replaces the contours of `cap` by the chosen loops as seen along `normal`, and nests them.
/// Points within `eps` of a loop lie on it.
template <class Chosen>
void borderLoopsOnPlane(const VNMesh& mesh, const VNPoint3& normal, const BorderLoops& loops,
                        const Chosen& chosen, float eps, VNCap& cap) {
    cap.clear();
    // At least one loop must be chosen, because the first vertex of the first one anchors the
    // view.
    const PlaneView view(-normal, mesh.position(loops[chosen.front()].front()));
    for (const int loop : chosen) {
        // Each 2D point carries its mesh vertex, so the cap is built on the border's own vertices.
        for (const int v : loops[loop]) cap.addPoint({view(mesh.position(v)), v});
        cap.closeContour();
    }
    cap.nestContours(eps);
}

/// Fills the loops of one plane after another, and extends the parts that are kept.
class Capper {
public:
    Capper(VNMesh& mesh, const VNCapOptions& options, const Tolerances& tolerances,
           CapWorkspace& workspace)
        : mesh_(mesh),
          faceFlags_(options.faceFlags),
          kept_(options.keep & mesh.content()),
          tolerances_(tolerances),
          cancelled_(options.cancelled),
          workspace_(workspace),
          oldFaces_(mesh.numFaces()) {}

    template <class Chosen>
    void fill(const VNPoint3& normal, float offset, const BorderLoops& loops,
              const Chosen& chosen) {
        VNCap& cap = workspace_.cap;
        borderLoopsOnPlane(mesh_, normal, loops, chosen, tolerances_.length, cap);
        for (const VNCapGroup& group : cap.groups()) {
            // Stops only between groups, so caps already built stay in the mesh and finish() still
            // accounts for them.
            if (cancelled_ && cancelled_()) return;
            // Normal and offset flip together, which leaves the plane where it was: (0, 0, 1) with
            // offset 5 becomes (0, 0, -1) with offset -5, still z = 5.
            const float sign = group.clockwise ? -1 : 1;
            if (const int first = buildCap(cap, group); first >= 0) {
                finishFaces(first, normal * sign, offset * sign);
            }
        }
    }

    /// Brings the content bits up to date, and says whether a face was added.
    bool finish() {
        if (mesh_.numFaces() == oldFaces_) return false;
        constexpr std::uint32_t keepable = ContentPolygons | ContentAttributes;
        // Being in `kept_` spares only polygon and attribute bits here; anything else in the mask
        // is invalidated even if the caller asked to keep it.
        mesh_.invalidate((ContentTopology | ContentAttributes | ContentTriangleTree) &
                         ~(kept_ & keepable));
        // Built after the invalidation and from the final faces, so that the new edges include the
        // caps.
        if (kept_ & ContentEdges) mesh_.buildEdges();
        return true;
    }

private:
    // Returns the index of the first new face, or a negative number if the group gave none.
    int buildCap(const VNCap& cap, const VNCapGroup& group) {
        TriangulationWorkspace& triangulation = workspace_.triangulation;
        if (group.holes.empty()) {
            return mesh_.triangulatePolygon(cap.contour(group.outer), tolerances_, true,
                                            triangulation);
        }
        // Every hole adds two points to the polygon, the copies of its bridge's ends: a square
        // with a square hole gives 4 + 4 + 2 = 10.
        return mesh_.triangulatePolygon(bridgeHoles(cap, group, workspace_.bridging), tolerances_,
                                        true, triangulation);
    }

    /// The faces from `first` on are one group's; they face away from `normal`.
    void finishFaces(int first, const VNPoint3& normal, float offset) {
        for (VNFace& face : std::span(mesh_.faces).subspan(first)) face.flags |= faceFlags_;
        if (kept_ & ContentPolygons) addPolygon(first);
        if (kept_ & ContentMaps) addMapFaces(first, normal, offset);
        if ((kept_ & ContentNormals) && !mesh_.normals.faces.empty()) {
            const int index = static_cast<int>(mesh_.normals.normals.size());
            // One normal serves every corner of the group, so the cap is shaded flat. Its index
            // was taken before the push, and the resize gives it only to faces that have no entry
            // yet.
            mesh_.normals.normals.push_back({-normal});
            mesh_.normals.faces.resize(mesh_.numFaces(), {index, index, index});
        }
    }

    void addPolygon(int first) {
        VNMeshPolygon polygon;
        for (int f = first; f < mesh_.numFaces(); ++f) {
            // The polygon is pushed after the loop, so the present count is the index it will get.
            mesh_.face(f).polygon = static_cast<int>(mesh_.polygons.size());
            polygon.faces.push_back(f);
        }
        mesh_.polygons.push_back(std::move(polygon));
    }

    /// Projects the cap flat into every channel.
    void addMapFaces(int first, const VNPoint3& normal, float offset) {
        constexpr float repeatsPerUnit = 0.01f;
        VNMatrix4 frame;
        frame.setRotationZTo(normal);
        frame.setTranslationRow({0, 0, offset});
        const VNMatrix4 toPlane = frame.inverse();

        for (auto& [id, channel] : mesh_.mapChannels) {
            // Shared within one group and channel only: triangles of a cap meet at common map
            // vertices, while other caps and the old faces keep their own.
            std::unordered_map<int, int> mapVertexOf;
            channel.faces.resize(mesh_.numFaces());
            for (int f = first; f < mesh_.numFaces(); ++f) {
                for (int k = 0; k < 3; ++k) {
                    const auto [entry, isNew] = mapVertexOf.try_emplace(mesh_.face(f).v[k]);
                    if (isNew) {
                        const VNPoint3 p = mesh_.position(entry->first) * toPlane;
                        // The depth is dropped, and 100 units span one repeat: x = 250 maps to
                        // 2.5.
                        entry->second = channel.addVertex(VNPoint3(p.x, p.y, 0) * repeatsPerUnit);
                    }
                    channel.faces[f][k] = entry->second;
                }
            }
        }
    }

    VNMesh& mesh_;
    std::uint32_t faceFlags_;
    std::uint32_t kept_;
    Tolerances tolerances_;
    // Refers to the function in the caller's options, which must outlive this object. It may be
    // empty.
    const std::function<bool()>& cancelled_;
    CapWorkspace& workspace_;
    int oldFaces_;
};

/// The plane that fits a loop best, by Newell's sum.
struct LoopPlane {
    Point3d facing{0, 0, 1};
    Point3d centre;
    double area = 0;

    LoopPlane(const VNMesh& mesh, std::span<const int> loop) {
        Point3d sum;
        for (std::size_t i = 0; i < loop.size(); ++i) {
            centre += Point3d(mesh.position(loop[i])) * (1.0 / loop.size());
            // Triangles fan out from the first vertex, and parts that turn the other way cancel,
            // so concave loops come out right. A unit square sums to length 2, hence the halving
            // below.
            sum += areaVector(mesh.position(loop[0]), mesh.position(loop[i]),
                              mesh.position(loop[(i + 1) % loop.size()]));
        }
        area = sum.length() / 2;
        // A loop without area has no direction to normalize and keeps the default one.
        if (area > 0) facing = sum.normalized();
    }

    bool holds(const VNMesh& mesh, std::span<const int> loop, double eps) const {
        return std::ranges::all_of(loop, [&](int vertex) {
            const Point3d p = mesh.position(vertex);
            // Float positions get coarser away from the origin, so the tolerance grows with that
            // distance where `eps` would be too strict.
            const double rounding = 4 * floatEpsilon * p.length();
            return std::abs(facing.dot(p - centre)) <= std::max(eps, rounding);
        });
    }
};

/// Gives each loop to a larger one of its part that may surround it in its plane, or else a plane
/// of its own.
std::vector<VNCapPlane> borderLoopsByPlanes(const VNMesh& mesh, const BorderLoops& loops,
                                            std::span<const int> partOfVertex, float eps) {
    const auto samePart = [&](int a, int b) {
        return partOfVertex.empty() ||
               partOfVertex[loops[a].front()] == partOfVertex[loops[b].front()];
    };
    std::vector<LoopPlane> fits;
    for (int i = 0; i < loops.size(); ++i) fits.emplace_back(mesh, loops[i]);
    std::vector<int> largestFirst(loops.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0);
    // A loop can join only a founder placed before it, so larger ones must come first. Loops of
    // equal area keep their order.
    std::ranges::stable_sort(largestFirst, {}, [&](int i) { return -fits[i].area; });

    // A loop within another is so from every side. This one keeps the parts of most models apart.
    const PlaneView aslant({0.48, 0.6, 0.64}, {});
    BoxTree founders;
    founders.reset(loops.size());
    std::vector<VNCapPlane> planes(loops.size());
    for (const int i : largestFirst) {
        const Point2d centre = aslant(fits[i].centre);
        const auto adopts = [&](int founder) {
            if (!samePart(founder, i) || !fits[founder].holds(mesh, loops[i], eps)) return false;
            // The founder stays first in its list. Being in its box is only a rough test, but a
            // loop wrongly adopted still heads its own group when the contours are nested.
            planes[founder].loops.push_back(i);
            return true;
        };
        if (founders.any([&](const Box2d& box) { return box.contains(centre); }, adopts)) continue;

        // borderLoopsOnPlane negates this again, so the founder is seen along its own facing.
        const Point3d normal = -fits[i].facing;
        planes[i] = {normal.rounded(), static_cast<float>(normal.dot(fits[i].centre)), {i}};
        Box2d box;
        for (const int vertex : loops[i]) box.expand(aslant(mesh.position(vertex)));
        founders.update(i, box.padded(eps));
    }
    // Adopted loops left their own entries empty.
    std::erase_if(planes, [](const VNCapPlane& plane) { return plane.loops.empty(); });
    return planes;
}

}  // namespace

bool VNMesh::capPlane(const VNPoint3& normal, float offset, const Tolerances& tolerances,
                      const VNCapOptions& options, CapWorkspace& workspace) {
    BorderLoops& loops = workspace.loops;
    loops.find(*this, options);
    if (loops.size() == 0) return false;
    Capper capper(*this, options, tolerances, workspace);
    capper.fill(normal, offset, loops, std::views::iota(0, loops.size()));
    return capper.finish();
}

bool VNMesh::capPlanes(const VNCapOptions& options, const Tolerances& tolerances,
                       CapWorkspace& workspace) {
    BorderLoops& loops = workspace.loops;
    loops.find(*this, options);
    Capper capper(*this, options, tolerances, workspace);
    // All planes are fitted before the first fill changes the mesh. Without loops there are none,
    // and finish() returns false.
    for (const VNCapPlane& plane :
         borderLoopsByPlanes(*this, loops, options.partOfVertex, tolerances.length)) {
        capper.fill(plane.normal, plane.offset, loops, plane.loops);
    }
    return capper.finish();
}

}  // namespace Vitrane
