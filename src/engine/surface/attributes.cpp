#include "engine/surface/attributes.h"

#include <atomic>
#include <limits>
#include <map>
#include <utility>

#include "geometry/maths/precise.h"

namespace Vitrane::VNShatter {
namespace {

using CornerValues = std::array<VNPoint3, 3>;

int sourceOf(const VNFace& face) {
    return face.shatterData().sourceFace;
}

/// Whether an output face keeps the normals of its source face's corners as they are.
bool copiesNormals(const VNFace& face) {
    return sourceOf(face) >= 0 && !(face.flags & FaceInterpolate);
}

/// The values at the corners of an output face, given those at the corners of its source face. The
/// weights are areas in double precision, which stay true on slivers.
CornerValues valuesOnFace(const VNMesh& input, const VNMesh& output, const VNFace& face,
                          const CornerValues& values) {
    if (!(face.flags & FaceInterpolate)) return values;
    const auto [a, b, c] = input.cornerPositions(input.face(sourceOf(face)));
    const Point3d normal = areaVector(a, b, c);
    const double whole = normal.lengthSquared();
    if (!(whole > 0)) return values;

    CornerValues result;
    for (int k = 0; k < 3; ++k) {
        const Point3d p = output.position(face.v[k]);
        const double v = areaVector(a, p, c).dot(normal) / whole;
        const double w = areaVector(a, b, p).dot(normal) / whole;
        result[k] =
            (Point3d(values[0]) * (1 - v - w) + Point3d(values[1]) * v + Point3d(values[2]) * w)
                .rounded();
    }
    return result;
}

VNMapChannel transferMapChannel(const VNMesh& input, const VNMesh& output,
                                const VNMapChannel& from) {
    VNMapChannel to;
    resizeOnAllCores(to.faces, output.faces.size());
    resizeOnAllCores(to.verts, 3 * output.faces.size());
    guardedParallelFor(0, output.numFaces(), [&](int i) {
        to.faces[i] = {3 * i, 3 * i + 1, 3 * i + 2};
        const VNFace& face = output.face(i);
        if (sourceOf(face) < 0) return;
        const auto [a, b, c] = from.faces[sourceOf(face)];
        std::ranges::transform(
            valuesOnFace(input, output, face, {from.verts[a], from.verts[b], from.verts[c]}),
            to.verts.begin() + 3 * i,
            [](const VNPoint3& uvw) { return uvw.isFinite() ? uvw : VNPoint3(); });
    });
    return to;
}

/// Lowers `value` to `candidate` where that is smaller.
void lowerTo(std::atomic<int>& value, int candidate) {
    int seen = value.load(std::memory_order_relaxed);
    while (candidate < seen &&
           !value.compare_exchange_weak(seen, candidate, std::memory_order_relaxed)) {
    }
}

/// Numbers the normals of `output` in order of first use. Points the corners that make normals of
/// their own at them in `to`; gives in `copies` the place of each input normal that is kept, or
/// -1, and returns the number of normals.
int numberNormals(const VNNormalSpec& from, const VNMesh& output, VNNormalSpec& to,
                  std::vector<int>& copies) {
    copies.assign(from.normals.size(), -1);
    resizeOnAllCores(to.faces, output.faces.size());

    // The first corner, 3 f + k, that copies each input normal.
    std::vector<std::atomic<int>> firstUse(from.normals.size());
    guardedParallelFor(0, static_cast<int>(firstUse.size()), [&](int n) {
        firstUse[n].store(std::numeric_limits<int>::max(), std::memory_order_relaxed);
    });
    guardedParallelFor(0, output.numFaces(), [&](int i) {
        if (!copiesNormals(output.face(i))) return;
        for (int k = 0; k < 3; ++k)
            lowerTo(firstUse[from.faces[sourceOf(output.face(i))][k]], 3 * i + k);
    });
    const auto isFirstUse = [&](int i, int k) {
        const int normal = from.faces[sourceOf(output.face(i))][k];
        return firstUse[normal].load(std::memory_order_relaxed) == 3 * i + k;
    };

    const auto countOf = [&](int i) {
        const VNFace& face = output.face(i);
        if (sourceOf(face) < 0) return 1;
        if (face.flags & FaceInterpolate) return 3;
        return int{isFirstUse(i, 0)} + int{isFirstUse(i, 1)} + int{isFirstUse(i, 2)};
    };
    const int count = guardedNumber(0, output.numFaces(), countOf, [&](int i, int next) {
        const VNFace& face = output.face(i);
        VNTVFace& row = to.faces[i];
        if (sourceOf(face) < 0) {
            row.fill(next);
        } else if (face.flags & FaceInterpolate) {
            for (int& normal : row) normal = next++;
        } else {
            for (int k = 0; k < 3; ++k) {
                if (isFirstUse(i, k)) copies[from.faces[sourceOf(face)][k]] = next++;
            }
        }
    });
    return count;
}

VNPoint3 flatNormal(const VNMesh& mesh, const VNFace& face) {
    const auto [a, b, c] = mesh.cornerPositions(face);
    return areaVector(a, b, c).normalized().rounded();
}

/// Points the corners of one face of `output` that copy normals at the copies, and writes the
/// normals that belong to the face alone.
void writeFaceNormals(const VNMesh& input, const VNMesh& output, const std::vector<int>& copies,
                      VNNormalSpec& spec, int faceId) {
    const VNFace& face = output.face(faceId);
    VNTVFace& row = spec.faces[faceId];
    std::vector<VNNormal>& to = spec.normals;
    if (copiesNormals(face)) {
        for (int k = 0; k < 3; ++k) row[k] = copies[input.normals.faces[sourceOf(face)][k]];
    } else if (sourceOf(face) < 0) {
        to[row[0]] = {flatNormal(output, face), face.shatterData().elementSide};
    } else if (face.flags & FaceInterpolate) {
        const std::vector<VNNormal>& from = input.normals.normals;
        const auto [a, b, c] = input.normals.faces[sourceOf(face)];
        const CornerValues normals =
            valuesOnFace(input, output, face, {from[a].normal, from[b].normal, from[c].normal});
        for (int k = 0; k < 3; ++k) to[row[k]] = {normals[k]};
    }
}

/// A normal without a finite length gives way to that of the first face that uses it.
void replaceWildNormals(const VNMesh& mesh, VNNormalSpec& spec) {
    const auto isWild = [](const VNNormal& n) { return !std::isfinite(n.normal.lengthSquared()); };
    const auto addWild = [&](bool& any, int i) { any = any || isWild(spec.normals[i]); };
    const auto either = [](bool& any, bool block) { any = any || block; };
    if (!guardedReduce(0, static_cast<int>(spec.normals.size()), false, addWild, either)) return;
    for (int i = 0; i < mesh.numFaces(); ++i) {
        for (const int id : spec.faces[i]) {
            VNNormal& normal = spec.normals[id];
            if (isWild(normal)) normal.normal = flatNormal(mesh, mesh.face(i));
        }
    }
}

}  // namespace

MappingParams::MappingParams(const VNMatrix4& gizmo, float mapScale) : transform(gizmo) {
    constexpr float inchesPerMetre = 39.37f;
    transform.preScale(VNPoint3(mapScale * inchesPerMetre));
}

void transferMapping(const VNMesh& input, VNMesh& output, const MappingParams& params) {
    if (output.hasMapChannels() || !input.hasMapChannels()) return;
    std::map<int, VNMapChannel> channels;
    for (const auto& [id, from] : input.mapChannels) {
        VNMapChannel& to = channels[id] = transferMapChannel(input, output, from);
        // Not by selection: faces that were selected in the input still are.
        output.boxMapFaces(to, params.transform, FaceInner);
    }
    output.setMapChannels(std::move(channels));
}

void transferNormals(const VNMesh& input, VNMesh& output) {
    if (output.hasNormals() || !input.hasNormals() || input.normals.faces.empty()) return;
    std::vector<int> copies;
    // Keeps the storage of the stale normals; every row and normal is written anew.
    VNNormalSpec spec = std::move(output.normals);
    std::vector<VNNormal>& normals = spec.normals;
    resizeOnAllCores(normals, numberNormals(input.normals, output, spec, copies));
    guardedParallelFor(0, static_cast<int>(copies.size()), [&](int i) {
        if (copies[i] >= 0) normals[copies[i]] = input.normals.normals[i];
    });
    guardedParallelFor(0, output.numFaces(),
                       [&](int i) { writeFaceNormals(input, output, copies, spec, i); });
    replaceWildNormals(output, spec);
    output.setNormals(std::move(spec));
}

}  // namespace Vitrane::VNShatter
