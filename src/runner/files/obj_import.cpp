/*
 * Turns parsed OBJ content into a mesh, a shape or particles. For a mesh, `addFaces` cuts the
 * polygons into triangles on several threads and returns the OBJ corners of each triangle. The
 * texture map and the normals are then built from that list, so their faces match the mesh's one
 * for one. Indices are used without a check, so they must already be in range, as `parseObj`
 * leaves them: counted from 0, with -1 for a missing texture coordinate or normal.
 */
#include "runner/files/obj_import.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "platform/host/objects/particles.h"
#include "platform/host/objects/shape.h"
#include "platform/host/objects/tri_object.h"
#include "runner/files/polygon.h"
#include "runner/terminal/interrupt.h"

namespace Vitrane::Runner {
namespace {

using Corner = ObjContent::Corner;
using Triangle = std::array<Corner, 3>;

/// The bit of a face's mask for each of the file's smoothing groups.
std::map<unsigned, std::uint32_t> smoothingMasks(const ObjContent& content) {
    constexpr unsigned bitCount = 32;
    std::map<unsigned, std::uint32_t> masks;
    // The map sorts the groups, so 1 to 32 claim their own bits before any higher group looks for
    // a free one.
    for (const auto& polygon : content.polygons) masks.try_emplace(polygon.smoothingGroup, 0);

    std::uint32_t taken = 0;
    for (auto& [group, mask] : masks) {
        if (group == 0) continue;
        // Once all the bits are taken, further groups share them, from the lowest on. The reset
        // also keeps `countr_one` below 32, a shift that would be undefined.
        if (~taken == 0) taken = 0;
        // With groups 1, 2 and 40, the first two take bits 0 and 1. `taken` is then binary 11,
        // `countr_one` gives 2, and group 40 gets bit 2.
        mask = 1u << (group <= bitCount ? group - 1 : std::countr_one(taken));
        taken |= mask;
    }
    return masks;
}

/// Adds the faces to `mesh`, and gives the corners of each. A polygon's triangles have places
/// of their own, given by the corners before it, so that threads can share the polygons.
std::vector<Triangle> addFaces(Host::Mesh& mesh, const ObjContent& content) {
    const auto masks = smoothingMasks(content);
    std::vector<std::int64_t> firstFaces(content.polygons.size() + 1, 0);
    for (std::size_t i = 0; i < content.polygons.size(); ++i) {
        // A polygon of n corners makes n - 2 triangles, so a quad followed by a triangle gives 0,
        // 2, 3: the quad fills places 0 and 1, the triangle place 2, and the last entry is the
        // total.
        firstFaces[i + 1] = firstFaces[i] + content.polygons[i].cornerCount - 2;
    }
    const std::size_t firstNew = mesh.faces.size();
    // Both lists get their full size before the threads start, since growing them later would move
    // items while other threads write.
    mesh.faces.resize(firstNew + firstFaces.back());
    std::vector<Triangle> triangles(firstFaces.back());

    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, content.polygons.size(), 1024),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          throwIfInterrupted();
                          std::vector<Host::Point3> outline;
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              const auto& polygon = content.polygons[i];
                              const auto corners = content.cornersOf(polygon);
                              outline.clear();
                              for (const Corner& corner : corners) {
                                  outline.push_back(content.positions[corner.position]);
                              }
                              std::int64_t place = firstFaces[i];
                              // The places hold only if this gives exactly `cornerCount` - 2
                              // triangles; one more would land in the next polygon's first place.
                              for (const std::array<int, 3>& places : triangulatePolygon(outline)) {
                                  Host::Face face{.smGroup = masks.at(polygon.smoothingGroup)};
                                  face.setMatID(polygon.material);
                                  for (int k = 0; k < 3; ++k) {
                                      face.v[k] = corners[places[k]].position;
                                      // Edge k runs from corner k to the next, and is visible if
                                      // the polygon has that edge too. In triangle 0, 2, 3 of a
                                      // quad, 0 to 2 is a hidden diagonal, while 2 to 3 and 3 to 0
                                      // are visible, the latter because (3 + 1) % 4 is 0.
                                      face.setEdgeVis(k, places[(k + 1) % 3] ==
                                                             (places[k] + 1) % polygon.cornerCount);
                                  }
                                  mesh.faces[firstNew + place] = face;
                                  triangles[place++] = {corners[places[0]], corners[places[1]],
                                                        corners[places[2]]};
                              }
                          }
                      });
    return triangles;
}

// Values are replaced rather than removed, so that the indices into the list still fit.
std::vector<Host::Point3> withFiniteValues(std::vector<Host::Point3> points) {
    std::ranges::replace_if(points, std::not_fn(Host::IsFinite), Host::Point3{});
    return points;
}

Host::MeshMap textureMap(const ObjContent& content, std::span<const Triangle> triangles) {
    Host::MeshMap map{.tv = withFiniteValues(content.textures),
                      .flags = Host::MESHMAP_USED | Host::MESHMAP_TEXTURE};
    // The index just past the file's coordinates is kept for one extra point at zero, which all
    // corners without a coordinate share. With 5 coordinates it is index 5, and the list grows to
    // 6 only when a corner needs it.
    const int origin = std::ssize(map.tv);
    for (const Triangle& triangle : triangles) {
        Host::TVFace& face = map.tf.emplace_back();
        for (int k = 0; k < 3; ++k) {
            face.t[k] = triangle[k].texture >= 0 ? triangle[k].texture : origin;
            if (face.t[k] == origin) map.tv.resize(origin + 1);
        }
    }
    return map;
}

Host::MeshNormalSpec normalSpec(const ObjContent& content, std::span<const Triangle> triangles) {
    Host::MeshNormalSpec spec{.normals = withFiniteValues(content.normals)};
    for (const Triangle& triangle : triangles) {
        Host::MeshNormalFace& face = spec.faces.emplace_back();
        for (int k = 0; k < 3; ++k) {
            const int normal = triangle[k].normal;
            // Asks the file's own normals, because in `spec.normals` a value that is not finite
            // has already become zero. Such a corner keeps its bit in `specified` clear, as one
            // without a normal does.
            if (normal < 0 || !IsFinite(content.normals[normal])) continue;
            face.normalID[k] = normal;
            face.specified |= 1 << k;
        }
    }
    return spec;
}

/// Many programs write a curve as one statement for each segment, so a line that starts where the
/// last one ended continues its spline.
std::vector<Host::Spline> toSplines(const ObjContent& content) {
    std::vector<Host::Spline> splines;
    int start = -1;
    int end = -1;
    for (const auto& polyline : content.polylines) {
        const auto corners = content.cornersOf(polyline);
        // Ends are compared by vertex index, not by position. No index is -1, so the first line
        // starts a spline, and a closed spline is never continued.
        if (corners[0].position != end || end == start) {
            start = corners[0].position;
            splines.emplace_back().knots.push_back({content.positions[start]});
        }
        Host::Spline& spline = splines.back();
        for (const Corner& corner : corners.subspan(1)) {
            spline.knots.push_back({content.positions[corner.position]});
        }
        end = corners.back().position;
        spline.closed = end == start;
        if (spline.closed) spline.knots.pop_back();
    }
    return splines;
}

}  // namespace

Host::Mesh toMesh(const ObjContent& content) {
    Host::Mesh mesh{.verts = content.positions};
    const std::vector<Triangle> triangles = addFaces(mesh, content);
    // Coordinates that no corner uses make no map.
    if (std::ranges::any_of(content.corners, [](Corner corner) { return corner.texture >= 0; })) {
        mesh.maps[Host::textureChannel] = textureMap(content, triangles);
    }
    if (std::ranges::any_of(content.corners, [](Corner corner) { return corner.normal >= 0; })) {
        mesh.specifiedNormals = normalSpec(content, triangles);
    }
    return mesh;
}

std::shared_ptr<Host::Object> toObject(const ObjContent& content) {
    // The first kind found decides alone: beside polygons, lines are left out, though their
    // vertices stay in the mesh.
    if (!content.polygons.empty()) return Host::CreateNewTriObject(toMesh(content));
    if (!content.polylines.empty()) return std::make_shared<Host::ShapeObject>(toSplines(content));
    std::vector<Host::Particle> particles;
    for (const Host::Point3 position : content.positions) particles.push_back({position});
    return std::make_shared<Host::SimpleParticle>(std::move(particles));
}

}  // namespace Vitrane::Runner
