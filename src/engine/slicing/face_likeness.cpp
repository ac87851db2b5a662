/*
 * Tells whether one face of a mesh carries on the surface of another, so that the edge between
 * them need not count as a crease. Cheap attribute and angle tests come first; then the small
 * face's corners are written as weights of the large one's, and those same weights must predict
 * its positions, map coordinates and normals.
 */
#include "engine/slicing/face_likeness.h"

#include <array>

#include "geometry/maths/precise.h"

namespace Vitrane::VNShatter {
namespace {

/// The corners of one triangle, as barycentric weights in another.
using CornerWeights = std::array<std::array<double, 3>, 3>;

/// Whether `valueAt` is one linear function over the two faces with these rows of indices.
template <class ValueAt>
bool isLinear(const CornerWeights& weights, const VNTVFace& large, const VNTVFace& small,
              const ValueAt& valueAt, double absolute, double relative) {
    for (int k = 0; k < 3; ++k) {
        Point3d expected;
        for (int j = 0; j < 3; ++j) expected += Point3d(valueAt(large[j])) * weights[k][j];
        const Point3d actual = valueAt(small[k]);
        // Negated so that a NaN counts as a mismatch.
        if (!((expected - actual).length() <= absolute + relative * actual.length())) return false;
    }
    return true;
}

}  // namespace

bool continuesFace(const VNMesh& mesh, int large, int small, const Tolerances& tolerances) {
    const VNFace &base = mesh.face(large), &other = mesh.face(small);
    if (base.materialId() != other.materialId() || base.smGroup != other.smGroup ||
        base.isSelected() != other.isSelected()) {
        return false;
    }

    const auto [a, b, c] = mesh.cornerPositions(base);
    const auto corners = mesh.cornerPositions(other);
    const Point3d normal = areaVector(a, b, c);
    const Point3d otherNormal = areaVector(corners[0], corners[1], corners[2]);
    const double cosine = normal.dot(otherNormal) / (normal.length() * otherNormal.length());
    // A face without area makes the cosine 0/0, and the negated test rejects it before the
    // division by the squared normal below.
    if (!(1 - cosine <= tolerances.angle)) return false;

    CornerWeights weights;
    const Point3d dual = normal * (1 / normal.lengthSquared());
    for (int k = 0; k < 3; ++k) {
        const Point3d p = corners[k];
        // Signed area ratios that sum to 1 and go negative outside the large face: p = 2b - a
        // gives (-1, 2, 0).
        weights[k] = {areaVector(p, b, c).dot(dual), areaVector(a, p, c).dot(dual),
                      areaVector(a, b, p).dot(dual)};
    }
    const auto position = [&](int i) { return mesh.position(i); };
    // The weights ignore any offset along the normal, so this measures how far each corner lies
    // off the large face's plane.
    if (!isLinear(weights, base.v, other.v, position, tolerances.length, 0)) return false;

    const auto agrees = [&](const std::vector<VNTVFace>& rows, const auto& valueAt) {
        constexpr double unnoticeable = 1e-5;
        // A value of length 100 may differ by 0.00101.
        return rows.empty() ||
               isLinear(weights, rows[large], rows[small], valueAt, unnoticeable, unnoticeable);
    };
    if (mesh.hasMapChannels()) {
        for (const auto& entry : mesh.mapChannels) {
            const VNMapChannel& channel = entry.second;
            if (!agrees(channel.faces, [&](int i) { return channel.verts[i]; })) return false;
        }
    }
    return !mesh.hasNormals() ||
           agrees(mesh.normals.faces, [&](int i) { return mesh.normals.normals[i].normal; });
}

}  // namespace Vitrane::VNShatter
