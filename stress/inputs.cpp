#include "inputs.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "geometry/disjoint_sets.h"
#include "support/mesh_checks.h"
#include "support/nests.h"
#include "support/shapes.h"

namespace Vitrane::Testing {
namespace {

using Host::Mesh;
using Host::Point3;

constexpr float pi = std::numbers::pi_v<float>;

void addFace(Mesh& mesh, std::array<int, 3> corners, unsigned visibleSides = 7) {
    mesh.faces.push_back({.v = corners, .flags = visibleSides});
}

template <class Holds>
Mesh voxelsWhere(int count, Holds holds) {
    std::vector<Voxel> voxels;
    for (int i = 0; i < count * count * count; ++i) {
        const Voxel voxel{i % count, i / count % count, i / count / count};
        if (holds(voxel) || i == 0) voxels.push_back(voxel);
    }
    return moved(makeVoxels(voxels, 100.0f / count), {-50, -50, -50});
}

// Solids, each about 100 across and near the origin.

Mesh box(Dice& dice) {
    const Point3 size{100, dice.oneOf({100.0f, 50.0f, 37.3f}), dice.oneOf({100.0f, 25.0f})};
    return makeBox(size, dice.oneOf({1, 1, 2, 4, 7}));
}

Mesh voxels(Dice& dice) {
    return voxelsWhere(dice.between(2, 6), [&](Voxel) { return !dice.oneIn(3); });
}

Mesh plate(Dice& dice) {
    const float thickness = dice.oneOf({0.2f, 1.0f, 3.0f});
    return makeBox({100, 80, thickness}, dice.between(1, 5));
}

Mesh rod(Dice& dice) {
    const float thickness = dice.oneOf({0.5f, 2.0f});
    return makeBox({thickness, 100, thickness}, dice.between(1, 3));
}

Mesh shell(Dice& dice) {
    const int segments = 2 * dice.between(3, 14);
    const float innerRadius = dice.oneOf({49.7f, 48.0f, 40.0f});
    return joined(makeSphere(50, segments), insideOut(makeSphere(innerRadius, segments)));
}

/// Parts that keep to the cubes of a grid, so that they do not meet.
Mesh scatter(Dice& dice, float reach) {
    Mesh parts = makeBox({1, 1, 1});
    for (int i = 0; i < 27; ++i) {
        if (i == 13 || dice.oneIn(3)) continue;
        const float size = dice.oneOf({0.02f, 0.2f, 0.8f}) * reach;
        const Mesh part = dice.oneIn(2) ? makeSphere(size / 2, 8) : makeBox({size, size, size});
        const Point3 place{i % 3 - 1.0f, i / 3 % 3 - 1.0f, i / 9 - 1.0f};
        parts = joined(parts, moved(part, place * reach));
    }
    return parts;
}

Mesh parts(Dice& dice) {
    return scatter(dice, 36);
}

Mesh cavities(Dice& dice) {
    return dice.oneIn(3) ? makeHollowBox() : joined(makeBox(), insideOut(scatter(dice, 30)));
}

/// A cage of bars, of high genus.
Mesh cage(Dice& dice) {
    return voxelsWhere(dice.oneOf({3, 5, 7, 9}),
                       [](Voxel v) { return v[0] % 2 + v[1] % 2 + v[2] % 2 < 2; });
}

Mesh round(Dice& dice) {
    const int segments = 2 * dice.between(3, 30);
    return dice.oneIn(2) ? makeSphere(50, segments) : makeTorus(35, dice.real(2, 30), segments);
}

/// Splits faces at points inside them that `weigh` chooses. The shape stays as it is.
template <class Weigh>
Mesh splitFaces(Mesh mesh, Dice& dice, int splits, Weigh weigh) {
    for (int split = 0; split < splits; ++split) {
        // Mostly a recent face, so that the splits nest.
        const int last = mesh.getNumFaces() - 1;
        const int face = dice.between(dice.oneIn(4) ? 0 : last - 2, last);
        const auto [a, b, c] = mesh.faces[face].v;
        const Point3 w = weigh();
        const int middle = mesh.getNumVerts();
        mesh.verts.push_back((mesh.verts[a] * w.x + mesh.verts[b] * w.y + mesh.verts[c] * w.z) /
                             (w.x + w.y + w.z));
        mesh.faces[face].v = {a, b, middle};
        addFace(mesh, {b, c, middle});
        addFace(mesh, {c, a, middle});
    }
    return bare(mesh);
}

Mesh slivers(Dice& dice) {
    const Mesh base = dice.oneIn(2) ? makeBox() : makeSphere(50, 8);
    return splitFaces(base, dice, 40, [&] { return Point3{1, dice.real(0.1f, 3), 1e-3f}; });
}

Mesh uneven(Dice& dice) {
    const Mesh base = dice.oneIn(2) ? makeL() : makeSphere(50, 6);
    return splitFaces(base, dice, 200, [&] { return dice.point(0.5f, 1); });
}

/// A prism over a star or a regular polygon: quads all round, and one polygon at each end.
Mesh prism(Dice& dice) {
    const int sides = 2 * dice.between(2, 40);
    const float notch = dice.oneOf({1.0f, 0.7f, 0.2f});
    Mesh mesh;
    for (int i = 0; i < sides; ++i) {
        const float radius = i % 2 ? 50 * notch : 50, angle = 2 * pi * i / sides;
        for (float z : {-30.0f, 30.0f}) {
            mesh.verts.push_back({radius * std::cos(angle), radius * std::sin(angle), z});
        }
    }
    const int bottom = 2 * sides, top = bottom + 1;
    mesh.verts.insert(mesh.verts.end(), {{0, 0, -30}, {0, 0, 30}});
    for (int i = 0; i < sides; ++i) {
        const int a = 2 * i, b = 2 * ((i + 1) % sides);
        addFace(mesh, {a, b, b + 1}, 0b011);
        addFace(mesh, {b + 1, a + 1, a}, 0b011);
        addFace(mesh, {b, a, bottom}, 0b001);
        addFace(mesh, {a + 1, b + 1, top}, 0b001);
    }
    return bare(mesh);
}

struct SolidKind {
    const char* name;
    Mesh (*make)(Dice&);
};

constexpr SolidKind solidKinds[] = {{"box", box},           {"voxels", voxels}, {"plate", plate},
                                    {"rod", rod},           {"shell", shell},   {"parts", parts},
                                    {"cavities", cavities}, {"cage", cage},     {"round", round},
                                    {"slivers", slivers},   {"uneven", uneven}, {"prism", prism}};

// Faults, each done to a solid.

Host::Face& anyFace(Mesh& mesh, Dice& dice) {
    return mesh.faces[dice.between(0, mesh.getNumFaces() - 1)];
}

/// Takes off the top of the solid.
void punchFlatHoles(Mesh& mesh, Dice& dice) {
    const float height = mesh.getBoundingBox().pmax.z * dice.oneOf({0.5f, 0.99f});
    const bool scattered = dice.oneIn(2);
    std::erase_if(mesh.faces, [&](const Host::Face& face) {
        const auto isHigh = [&](int vertex) { return mesh.verts[vertex].z > height; };
        return scattered ? dice.oneIn(10) : std::ranges::all_of(face.v, isHigh);
    });
}

/// Takes off what lies above a saddle, so that the rims run up and down and round corners.
void punchWarpedHoles(Mesh& mesh, Dice& dice) {
    const float curvature = dice.oneOf({0.005f, 0.02f, 0.1f}), height = dice.real(0, 40);
    std::erase_if(mesh.faces, [&](const Host::Face& face) {
        const auto [a, b, c] = face.v;
        const Point3 p = (mesh.verts[a] + mesh.verts[b] + mesh.verts[c]) / 3;
        return p.z > height + curvature * (p.x * p.x - p.y * p.y);
    });
}

void makeSoup(Mesh& mesh, Dice& dice) {
    const std::vector<Point3> shared = std::exchange(mesh.verts, {});
    const float jitter = dice.oneOf({0.0f, 0.01f, 1.0f});
    for (Host::Face& face : mesh.faces) {
        for (int& vertex : face.v) {
            mesh.verts.push_back(shared[vertex] + dice.point(-jitter, jitter));
            vertex = mesh.getNumVerts() - 1;
        }
    }
}

void flipFaces(Mesh& mesh, Dice& dice) {
    const int odds = dice.oneOf({1, 2, 20});
    for (Host::Face& face : mesh.faces) {
        if (dice.oneIn(odds)) std::swap(face.v[0], face.v[1]);
    }
}

void addFins(Mesh& mesh, Dice& dice) {
    for (int fins = dice.between(1, 8); fins > 0; --fins) {
        const auto [a, b, c] = anyFace(mesh, dice).v;
        mesh.verts.push_back(dice.point(-60, 60));
        addFace(mesh, {a, b, dice.oneIn(3) ? c : mesh.getNumVerts() - 1});
    }
}

void intersect(Mesh& mesh, Dice& dice) {
    if (dice.oneIn(2)) {
        mesh = joined(mesh, moved(mesh, dice.oneIn(3) ? Point3{} : dice.point(-20, 20)));
    } else {
        for (Point3& vertex : mesh.verts) vertex += dice.point(-30, 30);
    }
}

void flatten(Mesh& mesh, Dice& dice) {
    const Point3 kept = dice.oneOf<Point3>({{1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    for (Point3& vertex : mesh.verts) vertex = vertex * kept;
}

void dropFaces(Mesh& mesh, Dice& dice) {
    mesh.faces.clear();
    if (dice.oneIn(2)) mesh.verts.clear();
}

void poison(Point3& point, Dice& dice) {
    using Limits = std::numeric_limits<float>;
    const float value =
        dice.oneOf({Limits::quiet_NaN(), Limits::infinity(), -Limits::max(), 1e25f, 1e12f});
    point[dice.between(0, 2)] = value;
}

void poisonVertex(Mesh& mesh, Dice& dice) {
    poison(mesh.verts[anyFace(mesh, dice).v[0]], dice);
}

/// So small, large or remote that floats give out.
void outrunFloats(Mesh& mesh, Dice& dice) {
    const float scale = dice.oneOf({1e-42f, 1e-22f, 1e-12f, 1e-6f, 1.0f, 1.0f, 1e8f, 1e15f, 1e30f});
    const Point3 offset = dice.point(-1, 1) * (scale == 1 ? dice.oneOf({1e6f, 1e7f, 1e9f}) : 0);
    for (Point3& vertex : mesh.verts) vertex = vertex * scale + offset;
}

struct FaultKind {
    const char* name;
    void (*spoil)(Mesh&, Dice&);
};

constexpr FaultKind faultKinds[] = {{"flat-holes", punchFlatHoles},
                                    {"warped-holes", punchWarpedHoles},
                                    {"soup", makeSoup},
                                    {"flipped", flipFaces},
                                    {"fins", addFins},
                                    {"intersecting", intersect},
                                    {"flat", flatten},
                                    {"faceless", dropFaces},
                                    {"wild", poisonVertex},
                                    {"out-of-range", outrunFloats}};

// Solids wound or joined in ways that the modifier mends, each with the solid that it stands for.

struct Mended {
    Mesh spoilt;
    Mesh meant;
    double overlap = 0;  ///< As `Input::overlap`.
};

/// The volume that a closed mesh bounds, whichever way it faces.
double volumeOf(const Mesh& mesh) {
    return std::abs(measure(mesh).volume);
}

/// Reverses the faces that `chosen` picks.
template <class Chosen>
Mesh turned(Mesh mesh, Chosen chosen) {
    for (Host::Face& face : mesh.faces) {
        if (chosen(face)) std::swap(face.v[1], face.v[2]);
    }
    return bare(mesh);
}

/// Whether each face is the first of the faces joined to it through shared corners.
std::vector<char> firstFacesOfShells(const Mesh& mesh) {
    DisjointSets corners(mesh.getNumVerts());
    for (const Host::Face& face : mesh.faces) {
        corners.join(face.v[0], face.v[1]);
        corners.join(face.v[0], face.v[2]);
    }
    std::vector<char> seen(mesh.getNumVerts(), 0), first(mesh.faces.size(), 0);
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        char& shellSeen = seen[corners.find(mesh.faces[f].v[0])];
        first[f] = !shellSeen;
        shellSeen = 1;
    }
    return first;
}

/// Turns some faces of each shell, never its first: a shell whose faces were all turned would agree
/// again, and keep the direction it then has.
Mended turnSomeFaces(Dice& dice) {
    const Mesh solid = dice.among(solidKinds).make(dice);
    const int odds = dice.oneOf({2, 3, 20});
    const std::vector<char> first = firstFacesOfShells(solid);
    Mesh spoilt = solid;
    for (std::size_t f = 0; f < spoilt.faces.size(); ++f) {
        if (dice.oneIn(odds) && !first[f]) std::swap(spoilt.faces[f].v[1], spoilt.faces[f].v[2]);
    }
    return {bare(spoilt), bare(solid)};
}

/// Solids side by side, each reversed or not.
Mended turnSomeShells(Dice& dice) {
    Mesh spoilt, meant;
    for (int part = dice.between(0, 3); part >= 0; --part) {
        const Mesh solid = moved(dice.among(solidKinds).make(dice), {150.0f * part, 0, 0});
        spoilt = joined(spoilt, dice.oneIn(2) ? insideOut(solid) : solid);
        meant = joined(meant, solid);
    }
    return {spoilt, meant};
}

/// A shell inside a solid, sometimes with a third inside it, each facing either way. A shell keeps
/// its direction against the one around it, and the outermost faces out: inside a solid, a shell
/// wound alike is a solid within it, and one wound the other way a cavity. Within a cavity, where
/// there is no solid to hollow, the innermost shell is an island whichever way it faces.
Mended hollowOut(Dice& dice) {
    // Boxes and spheres fine enough to hold a ball of about their size.
    const auto solid = [&](float size) {
        return dice.oneIn(2) ? makeBox({size, size, size}, dice.between(1, 3))
                             : makeSphere(size / 2, 2 * dice.between(12, 20));
    };
    const Mesh outer = solid(100);
    const float cavitySize = dice.real(10, 30);
    const Point3 cavityPlace = dice.point(-15, 15);
    const Mesh cavity = moved(solid(cavitySize), cavityPlace);
    const bool outerTurned = dice.oneIn(2);
    const bool cavityTurned = dice.oneIn(2);
    const auto turnedIf = [](bool turn, const Mesh& mesh) { return turn ? insideOut(mesh) : mesh; };
    const bool hollow = outerTurned != cavityTurned;
    Mended mended{joined(turnedIf(outerTurned, outer), turnedIf(cavityTurned, cavity)),
                  joined(outer, turnedIf(hollow, cavity)), hollow ? 0 : volumeOf(cavity)};
    if (dice.oneIn(3)) {
        const Mesh island = moved(solid(cavitySize / 3), cavityPlace);
        const bool islandTurned = dice.oneIn(2);
        const bool islandHollow = !hollow && cavityTurned != islandTurned;
        // Within a solid within the solid, a third solid lies in both, a cavity in neither.
        const double overlap =
            hollow ? 0 : mended.overlap + (islandHollow ? -1 : 1) * volumeOf(island);
        mended = {joined(mended.spoilt, turnedIf(islandTurned, island)),
                  joined(mended.meant, turnedIf(islandHollow, island)), overlap};
    }
    return mended;
}

/// Cubes of a grid that touch only along edges, or only at corners, each reversed or not. They
/// share the vertices where they touch.
Mended touchAtEdgesOrCorners(Dice& dice) {
    const int count = dice.between(2, 4);
    const bool atCorners = dice.oneIn(2);
    std::vector<Voxel> voxels;
    for (int i = 0; i < count * count * count; ++i) {
        const Voxel v{i % count, i / count % count, i / count / count};
        if (atCorners ? v[0] % 2 == v[1] % 2 && v[1] % 2 == v[2] % 2
                      : (v[0] + v[1] + v[2]) % 2 == 0) {
            voxels.push_back(v);
        }
    }
    const float size = 100.0f / count;
    const Mesh meant = makeVoxels(voxels, size);
    std::vector<char> reversed;
    for (std::size_t v = 0; v < voxels.size(); ++v) reversed.push_back(dice.oneIn(2));
    // A face bounds the cube that lies behind its middle.
    const auto ofReversedCube = [&](const Host::Face& face) {
        const auto [a, b, c] = face.v;
        const Point3 normal =
            Normalize(CrossProd(meant.verts[b] - meant.verts[a], meant.verts[c] - meant.verts[a]));
        const Point3 behind =
            (meant.verts[a] + meant.verts[b] + meant.verts[c]) / 3 - normal * (size / 4);
        const Voxel cube{static_cast<int>(std::floor(behind.x / size)),
                         static_cast<int>(std::floor(behind.y / size)),
                         static_cast<int>(std::floor(behind.z / size))};
        return reversed[std::ranges::find(voxels, cube) - voxels.begin()] != 0;
    };
    return {moved(turned(meant, ofReversedCube), {-50, -50, -50}), moved(meant, {-50, -50, -50})};
}

/// Triangles that stand out of a convex solid from one of its edges. Each means a sheet with two
/// sides; the solid may have some faces reversed.
Mended addSheetsOnAnEdge(Dice& dice) {
    const Mesh solid = dice.oneIn(2) ? makeBox({100, 100, 100}, dice.between(1, 3))
                                     : makeSphere(50, 2 * dice.between(3, 10));
    const Host::Face& base = solid.faces[dice.between(0, solid.getNumFaces() - 1)];
    const int side = dice.between(0, 2);
    const int a = base.v[side], b = base.v[(side + 1) % 3];
    Point3 across{};  // the sum of the normals of the faces on the edge points out of the solid
    for (const Host::Face& face : solid.faces) {
        const auto uses = [&](int vertex) { return std::ranges::count(face.v, vertex) > 0; };
        if (!uses(a) || !uses(b)) continue;
        const auto [p, q, r] = face.v;
        across +=
            Normalize(CrossProd(solid.verts[q] - solid.verts[p], solid.verts[r] - solid.verts[p]));
    }
    Mesh spoilt =
        dice.oneIn(2) ? solid : turned(solid, [&](const Host::Face&) { return dice.oneIn(4); });
    Mesh meant = solid;
    // Tips of different heights, so that welding at the smallest scale leaves them apart.
    for (int sheet = dice.between(0, 2); sheet >= 0; --sheet) {
        const Point3 tip = (solid.verts[a] + solid.verts[b]) / 2 +
                           Normalize(across + dice.point(-0.5f, 0.5f)) * (20.0f + 15 * sheet);
        const int apex = spoilt.getNumVerts();
        spoilt.verts.push_back(tip);
        addFace(spoilt, dice.oneIn(2) ? std::array{a, b, apex} : std::array{b, a, apex});
        const int first = meant.getNumVerts();
        meant.verts.insert(meant.verts.end(), {solid.verts[a], solid.verts[b], tip});
        addFace(meant, {first, first + 1, first + 2});
        addFace(meant, {first, first + 2, first + 1});
    }
    return {bare(spoilt), bare(meant)};
}

// Shells that nest or touch and whose faces agree, each facing as the solid that it stands for or
// the whole file inside out. The modifier must cut them as they mean: it may not refuse them.

/// The file as it means, or every face of it reversed.
Mended eitherWay(Dice& dice, const Mesh& meant, double overlap = 0) {
    return {dice.oneIn(2) ? insideOut(meant) : meant, meant, overlap};
}

/// A ball or a box about `size` across, fine enough to nest another in it.
Mesh smallSolid(Dice& dice, float size) {
    return dice.oneIn(2) ? makeSphere(size / 2, 2 * dice.between(4, 8))
                         : makeBox({size, size, size}, dice.between(1, 2));
}

/// Solids facing out inside a solid, or a ball inside a torus's tube; some of the inner ones are
/// cavities facing in, and a solid or a cavity may hold one of the other.
Mended nestSolids(Dice& dice) {
    if (dice.oneIn(4)) {
        const int segments = 2 * dice.between(6, 20);
        const float tube = dice.real(8, 20);
        const Mesh ball = moved(smallSolid(dice, 0.8f * tube), {35, 0, 0});
        return eitherWay(dice, joined(makeTorus(35, tube, segments), ball), volumeOf(ball));
    }
    // Within 35 of the middle of either a ball of radius 50 or a box of 100, however coarse.
    Mesh meant = dice.oneIn(2) ? makeSphere(50, 2 * dice.between(8, 24))
                               : makeBox({100, 100, 100}, dice.between(1, 3));
    double overlap = 0;
    for (int i = 0; i < 8; ++i) {
        if (dice.oneIn(3)) continue;
        const Point3 place =
            Point3{i % 2 - 0.5f, i / 2 % 2 - 0.5f, i / 4 - 0.5f} * 24 + dice.point(-2, 2);
        const float size = dice.real(4, 16);
        const bool cavity = dice.oneIn(3);
        const Mesh part = smallSolid(dice, size);
        meant = joined(meant, moved(cavity ? insideOut(part) : part, place));
        if (!cavity) overlap += volumeOf(part);
        if (!dice.oneIn(3)) continue;
        const Mesh inner = smallSolid(dice, size / 3);
        meant = joined(meant, moved(cavity ? inner : insideOut(inner), place));
        if (!cavity) overlap -= volumeOf(inner);
    }
    return eitherWay(dice, meant, overlap);
}

/// A box with a cavity that touches its wall at a face, along an edge or at a corner.
Mended touchTheWall(Dice& dice) {
    const int cells = dice.between(3, 6);
    const Touch touch = dice.oneOf({Touch::Face, Touch::Edge, Touch::Corner});
    return eitherWay(dice,
                     makeTouchingCavity(touch, cells, dice.between(1, cells - 2), 100.0f / cells));
}

/// Cubes that touch along edges, every face reversed: among them blocks whose sheets cannot all be
/// paired, sometimes with a few of their cubes left out.
Mended reverseVoxels(Dice& dice) {
    Mesh meant;
    if (dice.oneIn(3)) {
        const bool five = dice.oneIn(2);
        const bool thinned = dice.oneIn(2);
        std::vector<Voxel> kept;
        for (const Voxel& cube : five ? edgeTouchingBlockOfFive() : edgeTouchingBlockOfSix()) {
            if (!thinned || !dice.oneIn(10)) kept.push_back(cube);
        }
        const float size = 100.0f / (five ? 5 : 6);
        meant = moved(makeVoxels(kept, size), {-50, -50, -50});
    } else {
        meant = dice.oneIn(2)
                    ? touchAtEdgesOrCorners(dice).meant
                    : voxelsWhere(dice.between(4, 8), [&](Voxel) { return !dice.oneIn(3); });
    }
    return {insideOut(meant), meant};
}

/// Thousands of small shells apart, sometimes all inside one ball.
Mended scatterShells(Dice& dice) {
    const int count = dice.between(1'000, 3'000);
    // About 60 across, so that an enclosing ball of radius 50 holds them.
    const float spacing = 60 / std::cbrt(count * 6 / pi);
    const Mesh part =
        dice.oneIn(3) ? makeBox({0.5f, 0.5f, 0.5f}) : makeSphere(0.3f, 2 * dice.between(2, 3));
    Mesh meant = makeCluster(part, count, spacing);
    if (!dice.oneIn(2)) return eitherWay(dice, meant);
    const double overlap = volumeOf(meant);
    return eitherWay(dice, joined(makeSphere(50, 2 * dice.between(6, 10)), meant), overlap);
}

struct MendedKind {
    const char* name;
    Mended (*make)(Dice&);
    bool mayBeRefused = true;
};

constexpr MendedKind mendedKinds[] = {{"turned-faces", turnSomeFaces},
                                      {"turned-shells", turnSomeShells},
                                      {"cavity", hollowOut},
                                      {"touching", touchAtEdgesOrCorners},
                                      {"sheets-on-an-edge", addSheetsOnAnEdge},
                                      // Those that must be cut.
                                      {"nested", nestSolids, false},
                                      {"touching-wall", touchTheWall, false},
                                      {"reversed-voxels", reverseVoxels, false},
                                      {"many-shells", scatterShells, false}};

/// Gives every vertex texture coordinates and a normal of its own, some of them wild.
void addAttributes(Mesh& mesh, Dice& dice, bool poisoned) {
    Host::MeshMap& map = mesh.maps[Host::textureChannel] = {};
    Host::MeshNormalSpec& normals = mesh.SpecifyNormals() = {};
    for (int vertex = 0; vertex < mesh.getNumVerts(); ++vertex) {
        map.tv.push_back(dice.point(0, 1));
        normals.normals.push_back(Normalize(dice.point(-1, 1)));
        if (poisoned && dice.oneIn(4)) poison(map.tv.back(), dice);
        if (poisoned && dice.oneIn(4)) poison(normals.normals.back(), dice);
    }
    for (const Host::Face& face : mesh.faces) {
        map.tf.push_back({face.v});
        normals.faces.push_back({face.v, Host::MeshNormalFace::allSpecified});
    }
}

}  // namespace

Input drawInput(Dice& dice) {
    const SolidKind solid = dice.among(solidKinds);
    Input input{.kind = solid.name, .mesh = solid.make(dice)};
    if (dice.oneIn(4)) {
        const FaultKind fault = dice.among(faultKinds);
        fault.spoil(input.mesh, dice);
        input = {.kind = fault.name, .mesh = bare(input.mesh), .solid = false};
    } else if (dice.oneIn(5)) {
        const MendedKind kind = dice.among(mendedKinds);
        Mended mended = kind.make(dice);
        input = {.kind = kind.name,
                 .mesh = std::move(mended.spoilt),
                 .meant = std::move(mended.meant),
                 .overlap = mended.overlap,
                 .mayBeRefused = kind.mayBeRefused};
    }

    const float scale = dice.oneOf({1.0f, 1.0f, 1.0f, 0.01f, 1000.0f});
    input.size *= scale;
    Host::Matrix3 place = Host::ScaleMatrix({scale, scale, scale});
    if (dice.oneIn(4)) place = place * Host::RotationMatrix(Host::EulerToQuat(dice.point(0, pi)));
    if (dice.oneIn(4)) place.SetTrans(dice.point(-100, 100) * input.size);
    input.mesh = transformed(std::move(input.mesh), place);
    if (input.meant) input.meant = transformed(std::move(*input.meant), place);
    input.overlap *= static_cast<double>(scale) * scale * scale;
    if (dice.oneIn(3)) addAttributes(input.mesh, dice, dice.oneIn(8));
    return input;
}

// Thin plates for gluing: a block of their own, drawn apart from the kinds above, so that adding it
// leaves the other cases as they were.

Input drawFarThinPlate(Dice& dice) {
    // At least ten times as thick as two cuts may put one point apart through rounding alone, and
    // mostly thinner than the gap that gluing welds shut by default.
    const float thickness = dice.oneOf({0.05f, 0.08f, 0.2f});
    const float distance = dice.oneOf({5000.0f, 2000.0f, 1000.0f});
    Host::Matrix3 place = Host::RotationMatrix(Host::EulerToQuat(dice.point(0, pi)));
    place.SetTrans(Normalize(dice.point(-1, 1)) * distance);
    return {.kind = "far-thin-plate",
            .mesh = transformed(makeBox({100, 100, thickness}, dice.between(1, 3)), place)};
}

}  // namespace Vitrane::Testing
