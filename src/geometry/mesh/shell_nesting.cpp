#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"
#include "geometry/mesh/shells.h"
#include "geometry/parallel.h"
#include "geometry/search/box_hierarchy.h"

// A closed shell encloses another when the points of the other that lie clearly off its surface
// all lie inside it, and at least one does; points on its surface, where a shell that touches its
// wall has some, decide nothing. Inside is told by the crossings of a ray from the point along +x
// with the shell, each counted with the sign of the face's normal along the ray: the count is the
// shell's winding number about the point. Each face's share is decided by signs of products of
// differences of floats, computed the same for every face that shares an edge and with ties broken
// as if the point lay an infinitesimal off the ray's line, so no crossing is counted twice or
// missed. Candidate pairs come from a tree over the shells' boxes, the crossings from a tree over
// the enclosing shell's faces; every answer is a count, the same on any number of threads.

namespace Vitrane::Orienting {
namespace {

/// What the nesting knows of a closed shell.
struct ShellMeasures {
    VNBBox box;
    double volume = 0;   ///< Six times the signed volume of the faces as they agree.
    bool agreed = true;  ///< None of its faces had to be turned.

    /// The side the mesh gives a shell whose faces agree: 1 facing out of its volume, -1 facing in.
    /// A shell whose faces had to be turned has none that could be told.
    int given() const { return volume > 0 ? 1 : -1; }
};

std::array<VNPoint3, 3> agreedCorners(const VNMesh& mesh, const Shells& shells, int face) {
    auto corners = mesh.cornerPositions(mesh.face(face));
    if (shells.turned[face]) std::swap(corners[1], corners[2]);
    return corners;
}

ShellMeasures measure(const VNMesh& mesh, const Shells& shells, int shell) {
    const std::span<const int> faces = shells.facesOf(shell);
    const int count = static_cast<int>(faces.size());
    ShellMeasures measures;
    // Volumes about a corner of the shell, where floats are as fine as they are on the shell. The
    // blocks of the sums are the same on any number of threads.
    const Point3d low(mesh.position(mesh.face(faces[0]).v[0]));
    const auto addFace = [&](ShellMeasures& sums, int i) {
        const int face = faces[i];
        sums.box.expand(mesh.faceBox(mesh.face(face)));
        const auto [a, b, c] = agreedCorners(mesh, shells, face);
        const Point3d p = Point3d(a) - low, q = Point3d(b) - low, r = Point3d(c) - low;
        sums.volume += p.dot(q.cross(r));
        sums.agreed = sums.agreed && !shells.turned[face];
    };
    const auto join = [](ShellMeasures& sums, ShellMeasures&& block) {
        sums.box.expand(block.box);
        sums.volume += block.volume;
        sums.agreed = sums.agreed && block.agreed;
    };
    return guardedReduce(0, count, measures, addFace, join);
}

int signOf(double value) {
    return (value > 0) - (value < 0);
}

/// The side of the line from `u` to `v` on which `p` lies, seen along +x: the same in magnitude
/// and opposite in sign when the ends are swapped, and never zero unless `u` and `v` coincide
/// there. A point on the line counts as lying an infinitesimal towards +y, then towards +z.
int sideOfEdge(const VNPoint3& u, const VNPoint3& v, const VNPoint3& p) {
    const bool forward = u.y < v.y || (u.y == v.y && u.z < v.z);
    const VNPoint3& from = forward ? u : v;
    const VNPoint3& to = forward ? v : u;
    const double dy = double(to.y) - from.y, dz = double(to.z) - from.z;
    const double side = dy * (double(p.z) - from.z) - dz * (double(p.y) - from.y);
    const int sign = side != 0 ? signOf(side) : dz != 0 ? -signOf(dz) : signOf(dy);
    return forward ? sign : -sign;
}

/// A closed shell that may enclose others.
class Enclosure {
public:
    Enclosure(const VNMesh& mesh, const Shells& shells, int shell, const VNBBox& box)
        : mesh_(mesh), shells_(shells), faces_(shells.facesOf(shell)) {
        std::vector<VNBBox> boxes(faces_.size());
        for (std::size_t i = 0; i < faces_.size(); ++i)
            boxes[i] = mesh.faceBox(mesh.face(faces_[i]));
        tree_ = BoxHierarchy(boxes);
        touching_ = 64 * FLT_EPSILON * box.largestCoordinate();
    }

    /// Whether the point lies within rounding of the surface, where it decides nothing.
    bool touches(const VNPoint3& p) const {
        const float reach = touching_;
        const auto near = [&](const VNBBox& box) { return box.padded(reach).contains(p); };
        return tree_.search(near, [&](int i) {
            const auto [a, b, c] = agreedCorners(mesh_, shells_, faces_[i]);
            return distanceSquared(p, a, b, c) <= double(reach) * reach;
        });
    }

    /// How often the shell winds about the point, which lies off its surface: positive inside a
    /// shell that faces out of its volume, negative inside one that faces in.
    int windingNumber(const VNPoint3& p) const {
        int winding = 0;
        const auto alongRay = [&](const VNBBox& box) {
            return box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z && p.z <= box.max.z &&
                   p.x <= box.max.x;
        };
        tree_.search(alongRay, [&](int i) {
            winding += crossing(agreedCorners(mesh_, shells_, faces_[i]), p);
            return false;
        });
        return winding;
    }

private:
    /// The face's share: the sign of its normal along +x where the ray from `p` passes through it.
    static int crossing(const std::array<VNPoint3, 3>& corners, const VNPoint3& p) {
        const auto& [a, b, c] = corners;
        const Point3d ab = Point3d(b) - a, ac = Point3d(c) - a;
        const int facing = signOf(ab.y * ac.z - ab.z * ac.y);
        if (facing == 0) return 0;
        if (sideOfEdge(a, b, p) != facing || sideOfEdge(b, c, p) != facing ||
            sideOfEdge(c, a, p) != facing) {
            return 0;
        }
        // The plane lies ahead of the point where the normal's x has the sign of (a - p) · normal.
        const double ahead = (Point3d(a) - p).dot(ab.cross(ac));
        return signOf(ahead) == facing ? facing : 0;
    }

    static double distanceSquared(const VNPoint3& point, const VNPoint3& a, const VNPoint3& b,
                                  const VNPoint3& c) {
        const Point3d p(point), x(a), y(b), z(c);
        const Point3d normal = areaVector(x, y, z);
        const double area = normal.lengthSquared();
        // Within the triangle's prism, the distance to its plane; otherwise to its nearest side.
        const auto inside = [&](const Point3d& from, const Point3d& to) {
            return (to - from).cross(p - from).dot(normal) >= 0;
        };
        if (area > 0 && inside(x, y) && inside(y, z) && inside(z, x)) {
            const double height = (p - x).dot(normal);
            return height * height / area;
        }
        return std::min({distanceSquaredToSegment(p, x, y), distanceSquaredToSegment(p, y, z),
                         distanceSquaredToSegment(p, z, x)});
    }

    const VNMesh& mesh_;
    const Shells& shells_;
    std::span<const int> faces_;
    BoxHierarchy tree_;
    float touching_ = 0;
};

/// Points of a shell to try against a shell that may enclose it: its corners first, spread over
/// its faces (all of them for a small shell), then the middles of those faces, for a shell whose
/// corners all touch the other.
struct Probes {
    std::vector<VNPoint3> corners, middles;
};

Probes probesOf(const VNMesh& mesh, std::span<const int> faces) {
    constexpr std::size_t spreadFaces = 32;
    const std::size_t step = std::max<std::size_t>(1, faces.size() / spreadFaces);
    Probes probes;
    std::vector<int> corners;
    for (std::size_t i = 0; i < faces.size(); i += step) {
        const VNFace& face = mesh.face(faces[i]);
        corners.insert(corners.end(), face.v.begin(), face.v.end());
        const auto [a, b, c] = mesh.cornerPositions(face);
        probes.middles.push_back((a + b + c) / 3);
    }
    // Each corner once, in the order of first use.
    std::vector<int> order(corners.size());
    for (int i = 0; i < std::ssize(order); ++i) order[i] = i;
    std::ranges::stable_sort(order, {}, [&](int i) { return corners[i]; });
    std::vector<char> repeated(corners.size(), 0);
    for (std::size_t i = 1; i < order.size(); ++i) {
        repeated[order[i]] = corners[order[i]] == corners[order[i - 1]];
    }
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (!repeated[i]) probes.corners.push_back(mesh.position(corners[i]));
    }
    return probes;
}

/// Whether `outer` encloses the shell that `probes` stand for.
bool encloses(const Enclosure& outer, const Probes& probes) {
    for (const std::vector<VNPoint3>* points : {&probes.corners, &probes.middles}) {
        bool inside = false;
        for (const VNPoint3& p : *points) {
            if (outer.touches(p)) continue;
            if (outer.windingNumber(p) == 0) return false;
            inside = true;
        }
        if (inside) return true;
    }
    return false;
}

bool boxHolds(const VNBBox& outer, const VNBBox& inner) {
    return outer.contains(inner.min) && outer.contains(inner.max);
}

}  // namespace

bool faceOutOfSolid(const VNMesh& mesh, Shells& shells, std::span<const char> open,
                    const std::function<bool()>& cancelled) {
    // Only closed shells that bound a volume nest.
    std::vector<int> nesting;
    for (int shell = 0; shell < shells.count(); ++shell) {
        if (!open[shell]) nesting.push_back(shell);
    }
    const int count = static_cast<int>(nesting.size());
    std::vector<ShellMeasures> measures(count);
    guardedParallelFor(
        0, count, [&](int i) { measures[i] = measure(mesh, shells, nesting[i]); }, mediumGrain);

    // Where every shell faces out as its faces agree, nothing turns, whatever encloses what.
    const auto settled = [&](const ShellMeasures& shell) {
        return shell.volume == 0 || (shell.agreed && shell.volume > 0);
    };
    if (std::ranges::all_of(measures, settled)) return true;

    // Candidates: the shells whose boxes hold the box of another.
    std::vector<VNBBox> boxes(count);
    for (int i = 0; i < count; ++i) {
        if (measures[i].volume != 0) boxes[i] = measures[i].box;
    }
    const BoxHierarchy shellTree(boxes);
    std::vector<std::vector<int>> candidates(count);
    guardedParallelFor(
        0, count,
        [&](int i) {
            if (boxes[i].isEmpty()) return;
            shellTree.search([&](const VNBBox& box) { return boxHolds(box, boxes[i]); },
                             [&](int j) {
                                 if (j != i) candidates[i].push_back(j);
                                 return false;
                             });
            std::ranges::sort(candidates[i]);
        },
        mediumGrain);
    if (cancelled && cancelled()) return false;

    std::vector<char> enclosing(count, 0);
    for (const std::vector<int>& outers : candidates) {
        for (const int j : outers) enclosing[j] = 1;
    }
    std::vector<std::unique_ptr<Enclosure>> enclosures(count);
    guardedParallelFor(
        0, count,
        [&](int j) {
            if (enclosing[j]) {
                enclosures[j] =
                    std::make_unique<Enclosure>(mesh, shells, nesting[j], measures[j].box);
            }
        },
        heavyGrain);
    if (cancelled && cancelled()) return false;

    // The shells that enclose each, in order of number.
    std::vector<std::vector<int>> enclosers(count);
    std::atomic<bool> stopped = false;
    guardedParallelFor(
        0, count,
        [&](int i) {
            if (candidates[i].empty() || stopped) return;
            if (cancelled && cancelled()) {
                stopped = true;
                return;
            }
            const Probes probes = probesOf(mesh, shells.facesOf(nesting[i]));
            for (const int j : candidates[i]) {
                if (encloses(*enclosures[j], probes)) enclosers[i].push_back(j);
            }
        },
        heavyGrain);
    if (stopped) return false;

    // Outermost first: a shell's direction follows from the one that encloses it most closely.
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i) order[i] = i;
    const auto depth = [&](int i) { return static_cast<int>(enclosers[i].size()); };
    std::ranges::sort(
        order, [&](int a, int b) { return std::pair(depth(a), a) < std::pair(depth(b), b); });
    // How often the shells wind about the points just inside each: never below zero, since no
    // cavity can lie where there is no solid.
    std::vector<int> side(count, 1), windingInside(count, 0);
    for (const int i : order) {
        const ShellMeasures& shell = measures[i];
        if (shell.volume == 0) continue;
        int parent = -1;
        for (const int j : enclosers[i]) {
            if (parent < 0 || depth(j) > depth(parent)) parent = j;
        }
        const int windingOutside = parent < 0 ? 0 : windingInside[parent];
        if (parent < 0) {
            side[i] = 1;
        } else if (shell.agreed) {
            // A parent whose faces had to be turned gives no direction to measure against.
            side[i] = measures[parent].agreed
                          ? side[parent] * shell.given() * measures[parent].given()
                          : shell.given();
        } else {
            side[i] = depth(i) % 2 == 0 ? 1 : -1;
        }
        if (windingOutside + side[i] < 0) side[i] = 1;
        windingInside[i] = windingOutside + side[i];
        if ((shell.volume > 0 ? 1 : -1) != side[i]) shells.turn(nesting[i]);
    }
    return true;
}

}  // namespace Vitrane::Orienting
