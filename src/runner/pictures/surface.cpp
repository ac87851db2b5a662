/*
 * Prepares meshes for drawing and colours them sample by sample. The constructor projects the
 * faces to screen triangles, rasterizes them, and from the hits works out how dark the seams may
 * be. After that colorAt only reads: it finds the triangle hit, blends its corner normals,
 * measures how enclosed the spot is, lights it and darkens it near another piece. Triangles and
 * their looks share one index, which is also what a hit holds.
 */
#include "runner/pictures/surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/host/mesh/detach.h"

namespace Vitrane::Runner {
namespace {

using Host::Color;
using Host::Point3;

constexpr Color white{1, 1, 1};
constexpr Color plaster{0.73f, 0.74f, 0.77f};
constexpr Color terracotta{0.93f, 0.50f, 0.27f};

Color mix(Color from, Color to, float share) {
    return from + (to - from) * share;
}

Color faceColor(const PlacedMesh& placed, const Host::MeshMap* vertexColors, int face) {
    const bool inner = placed.mesh().faceSel[face];
    Color own;
    if (vertexColors) {
        for (const int corner : vertexColors->tf[face].t) own += vertexColors->tv[corner] / 3;
    } else if (placed.wireColor != Host::INode::defaultWireColor) {
        // The lowest byte is the first part: 0x40FF80 gives about 0.50, 1 and 0.25.
        for (int part = 0; part < 3; ++part)
            own[part] = (placed.wireColor >> 8 * part & 0xFF) / 255.0f;
    } else {
        return inner ? terracotta : plaster;
    }
    return mix(own, white, inner ? 0.7f : 0.16f);
}

/// A warm key light from the upper left, a cool fill from the right, and the sky. `openness` is the
/// share of the surroundings that nothing hides.
Color shade(Color color, Point3 normal, float openness) {
    // Directions are in screen space, where y runs downwards and z towards the eye, so a negative
    // y is up.
    static const Point3 key = Host::Normalize({-0.5f, -0.62f, 0.6f});
    static const Point3 fill = Host::Normalize({0.85f, 0.15f, 0.35f});
    static const Point3 highlight = Host::Normalize(key + Point3{0, 0, 1});
    const auto facing = [&](Point3 direction) {
        return std::max(DotProd(normal, direction), 0.0f);
    };

    // The key light is a broad one, which reaches some way round an object.
    const float wrapped = std::max((DotProd(normal, key) + 0.55f) / 1.55f, 0.0f);
    // The first term is the sky's: a normal straight up (y = -1) gets 1.55 times its colour, one
    // straight down 0.45 times.
    const Color light = Color{0.20f, 0.21f, 0.24f} * (1 - 0.55f * normal.y) +
                        Color{1.0f, 0.95f, 0.88f} * wrapped * wrapped +
                        Color{0.20f, 0.23f, 0.30f} * facing(fill);
    const Color gloss = white * (0.10f * std::pow(facing(highlight), 40.0f));
    // Light adds up in linear values, for which the square stands in closely enough.
    const Color linear = (color * color * light + gloss) * openness;
    return {std::sqrt(linear.x), std::sqrt(linear.y), std::sqrt(linear.z)};
}

constexpr int tapsPerSample = 6;
constexpr int tapsPerPixel = tapsPerSample * samplesPerPixel * samplesPerPixel;
// The reach is 36 pixels, counted in samples.
constexpr float tapReach = 36 * samplesPerPixel;

/// Offsets on a sunflower spiral, denser towards its middle. The samples of a pixel share them out.
const std::array<std::array<int, 2>, tapsPerPixel> taps = [] {
    constexpr double goldenAngle = 2 * std::numbers::pi * (2 - std::numbers::phi);
    std::array<std::array<int, 2>, tapsPerPixel> offsets;
    for (int i = 0; i < tapsPerPixel; ++i) {
        // The radius starts at a whole pixel, so no tap lands on the sample itself, where
        // opennessAt would divide by a distance of zero.
        const double radius = samplesPerPixel + tapReach * i / tapsPerPixel;
        offsets[i] = {static_cast<int>(radius * std::cos(i * goldenAngle)),
                      static_cast<int>(radius * std::sin(i * goldenAngle))};
    }
    return offsets;
}();

}  // namespace

Surface::Surface(std::span<const PlacedMesh> meshes, const Camera& camera, int width, int height) {
    for (const PlacedMesh& mesh : meshes) add(mesh, camera);
    hits_ = rasterize(triangles_, width, height);
    // This reads the hits, the looks and their piece numbers, so it has to come last.
    seamStrength_ = measureSeamStrength();
}

void Surface::add(const PlacedMesh& placed, const Camera& camera) {
    const Host::Mesh& mesh = placed.mesh();
    const Host::MeshNormalSpec* normals = placed.normals();
    const Host::MeshMap* vertexColors =
        placed.showsVertexColors ? mesh.usableMap(Host::vertexColorChannel) : nullptr;
    // Normals need a matrix of their own, as an uneven scale would tilt them off the surface.
    const Host::Matrix3 normalsToWorld = Host::NormalMatrix(placed.toWorld);
    // A mirroring matrix reverses the winding. Swapping two corners restores it, so that facesEye
    // still tells outside from inside. The normals below are read in the same order.
    const std::array order = placed.toWorld.Parity() ? std::array{0, 2, 1} : std::array{0, 1, 2};

    for (const std::vector<int>& piece : Host::ElementFaces(mesh)) {
        for (const int face : piece) {
            ScreenTriangle triangle;
            for (int k = 0; k < 3; ++k) {
                triangle[k] =
                    camera.project(mesh.verts[mesh.faces[face].v[order[k]]] * placed.toWorld);
            }
            // The rasterizer needs finite points. A face dropped here gets neither a triangle nor
            // a look, which keeps the two lists in step.
            if (!std::ranges::all_of(triangle, Host::IsFinite)) continue;

            // Screen space is left-handed.
            const Point3 flat =
                Host::Normalize(CrossProd(triangle[2] - triangle[0], triangle[1] - triangle[0]));
            // The corners start with the face's flat normal, which stays wherever the mesh has no
            // usable one.
            Look look{{flat, flat, flat}, faceColor(placed, vertexColors, face), pieceCount_};
            for (int k = 0; normals && k < 3; ++k) {
                const Point3 world =
                    normalsToWorld.VectorTransform(normals->GetNormal(face, order[k]));
                const Point3 normal = Host::Normalize(Camera::turn(world));
                if (IsFinite(normal) && normal != Point3{}) look.normals[k] = normal;
            }
            triangles_.push_back(triangle);
            looks_.push_back(look);
        }
        // The count runs on from mesh to mesh, so pieces of different meshes also get a seam
        // between them.
        ++pieceCount_;
    }
}

Color Surface::colorAt(int x, int y) const {
    const Look& look = looks_[hits_.at(x, y).triangle];
    const Point3 normal = normalAt(x, y);
    const Color color = shade(look.color, normal, opennessAt(x, y, normal));
    return isOnSeam(x, y) ? color * (1 - seamStrength_) : color;
}

Point3 Surface::normalAt(int x, int y) const {
    const int triangle = hits_.at(x, y).triangle;
    const auto [a, b, c] = weightsAt(triangles_[triangle], x, y);
    const auto& normals = looks_[triangle].normals;
    const Point3 normal = Host::Normalize(normals[0] * a + normals[1] * b + normals[2] * c);
    // A face seen from behind is lit as if its other side were the outside.
    return facesEye(triangles_[triangle]) ? normal : -normal;
}

// Screen-space ambient occlusion: what rises above the sample's horizon nearby takes light away.
float Surface::opennessAt(int x, int y, Point3 normal) const {
    constexpr float horizon = 0.15f;  // Lets a curved surface not shade itself.
    constexpr float darkest = 0.12f;
    // With two samples per pixel each way, the four samples of a pixel start at taps 0, 6, 12 and
    // 18, so together they use the whole spiral.
    const int firstTap =
        (y % samplesPerPixel * samplesPerPixel + x % samplesPerPixel) * tapsPerSample;
    float hidden = 0;
    for (const auto& [dx, dy] : std::span(taps).subspan(firstTap, tapsPerSample)) {
        // Taps outside the picture or on the background hide nothing.
        if (!hits_.contains(x + dx, y + dy) || hits_.at(x + dx, y + dy).triangle < 0) continue;
        const Point3 offset{static_cast<float>(dx), static_cast<float>(dy),
                            hits_.at(x + dx, y + dy).z - hits_.at(x, y).z};
        const float distance = Length(offset);
        // Something 108 pixels away or less counts in full and beyond that ever less, so an object
        // far in front casts little shade on what is behind it.
        const float nearness = std::min(3 * tapReach / distance, 1.0f);
        hidden += std::max(DotProd(offset, normal) / distance - horizon, 0.0f) * nearness;
    }
    // A mean of 0.2 over the taps leaves an openness of 0.56; from 0.4 upwards the lower limit
    // holds.
    return std::max(1 - 2.2f * hidden / tapsPerSample, darkest);
}

bool Surface::isOnSeam(int x, int y) const {
    // The uneven offsets make a seam three samples wide: two on the left or upper side of the
    // border and one on the other.
    constexpr std::array<std::array<int, 2>, 4> around{{{2, 0}, {0, 2}, {-1, 0}, {0, -1}}};
    const int piece = looks_[hits_.at(x, y).triangle].piece;
    for (const auto& [dx, dy] : around) {
        // The background is no piece, so an outline against it gets no seam.
        const int other = hits_.contains(x + dx, y + dy) ? hits_.at(x + dx, y + dy).triangle : -1;
        if (other >= 0 && looks_[other].piece != piece) return true;
    }
    return false;
}

// The seams of very small pieces would blacken the whole surface, so they are drawn fainter.
float Surface::measureSeamStrength() const {
    constexpr float strongest = 0.72f;
    constexpr float mostDarkening = 0.14f;
    int covered = 0;
    // Starting at one avoids a division by zero where there are no seams.
    int seams = 1;
    for (int y = 0; y < hits_.height(); y += samplesPerPixel) {
        for (int x = 0; x < hits_.width(); x += samplesPerPixel) {
            if (hits_.at(x, y).triangle < 0) continue;
            ++covered;
            if (isOnSeam(x, y)) ++seams;
        }
    }
    // With 10000 covered pixels, 5000 on seams give a strength of 0.28, while 1000 would give 1.4
    // and are held to 0.72. Seams thus take about 14 percent of the light at most.
    return std::min(strongest, mostDarkening * covered / seams);
}

}  // namespace Vitrane::Runner
