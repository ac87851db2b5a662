#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "geometry/maths/point.h"

/// The records of a mesh. They name one another by index, -1 meaning none. Side k of a face runs
/// from its corner k to its corner `nextCorner(k)`.
namespace Vitrane {

class VNMesh;

constexpr int nextCorner(int k) {
    return k == 2 ? 0 : k + 1;
}
constexpr int previousCorner(int k) {
    return k == 0 ? 2 : k - 1;
}

/// Sets or clears the bits of `mask`.
constexpr void setFlags(std::uint32_t& flags, std::uint32_t mask, bool on) {
    flags = on ? flags | mask : flags & ~mask;
}

enum VNVertexFlag : std::uint32_t {
    VertexSelected = 0x2,
    VertexAbove = 0x4,  ///< On the side of the last slicing plane into which its normal points.
    VertexBelow = 0x8,
    VertexDeleted = 0x10,
    VertexCut = 0x40,      ///< Made on an edge.
    VertexOnPlane = 0x80,  ///< Within the tolerance of the last slicing plane.
};

struct VNVertex {
    VNPoint3 pos;
    std::uint32_t flags = 0;
    int link = -1;  ///< Scratch for the running operation.

    constexpr VNVertex() = default;
    constexpr explicit VNVertex(const VNPoint3& pos, std::uint32_t flags = 0, int link = -1)
        : pos(pos), flags(flags), link(link) {}

    bool isSelected() const { return flags & VertexSelected; }
    bool isDeleted() const { return flags & VertexDeleted; }
    void setDeleted() { flags |= VertexDeleted; }
};

namespace VNShatter {

/// Where a face comes from.
struct VNShatterFaceData {
    int elementId = -1;                          ///< The element whose fragment it belongs to.
    int elementSide = -1;                        ///< The side of that element on which it lies.
    std::array<int, 3> cornerNodes{-1, -1, -1};  ///< Lattice nodes, for a whole tetrahedron.
    int sourceFace = -1;                         ///< The face of the input that it is a part of.

    bool operator==(const VNShatterFaceData&) const = default;
};

}  // namespace VNShatter

/// The data of a face, held in the face itself so that copying it allocates nothing.
struct VNFaceDataMap {
    VNShatter::VNShatterFaceData shatter;

    /// Gives false, and leaves `data` alone, when nothing is set.
    bool get(VNShatter::VNShatterFaceData& data) const {
        if (shatter == VNShatter::VNShatterFaceData{}) return false;
        data = shatter;
        return true;
    }
    void set(const VNShatter::VNShatterFaceData& data) { shatter = data; }
};

enum VNFaceFlag : std::uint32_t {
    FaceInterpolate = 0x1,  ///< A part of its source face, so its attributes are interpolated.
    FaceSelected = 0x2,
    FaceDeleted = 0x4,
    FaceEdgeVisible = 0x8,  ///< Shifted left by the side.
    FaceAllEdgesVisible = 0x38,
    FaceCut = 0x40,           ///< Crossed by the slicing plane.
    FaceEdgeSelected = 0x80,  ///< Shifted left by the side.
    FaceAllEdgesSelected = 0x380,
    FaceInner = 0x8000,  ///< Made by the fracture; no part of the input's surface.
};

struct VNFace {
    static constexpr int materialShift = 16;

    std::array<int, 3> v{-1, -1, -1};
    std::array<int, 3> e{-1, -1, -1};  ///< The edge of each side, once edges are built.
    int polygon = -1;
    std::uint32_t flags = 0;  ///< `VNFaceFlag`s, and the material ID in the upper half.
    std::uint32_t smGroup = 0;

    constexpr VNFace() = default;
    constexpr VNFace(int v0, int v1, int v2, std::uint32_t smGroup = 0)
        : v{v0, v1, v2}, smGroup(smGroup) {}

    int vertex(int k) const { return v[k]; }
    /// Whether two corners are the same vertex.
    bool isCollapsed() const { return v[0] == v[1] || v[1] == v[2] || v[2] == v[0]; }
    /// Whether every corner is one of the other face's, in any order.
    bool isSameTriangle(const VNFace& other) const {
        const auto shared = [&](int i) {
            return i == other.v[0] || i == other.v[1] || i == other.v[2];
        };
        return shared(v[0]) && shared(v[1]) && shared(v[2]);
    }

    bool isDeleted() const { return flags & FaceDeleted; }
    void setDeleted() { flags |= FaceDeleted; }
    bool isSelected() const { return flags & FaceSelected; }
    bool isInner() const { return flags & FaceInner; }
    bool isEdgeVisible(int side) const { return flags & (FaceEdgeVisible << side); }
    void setEdgeVisible(int side, bool on) { setFlags(flags, FaceEdgeVisible << side, on); }
    bool isEdgeSelected(int side) const { return flags & (FaceEdgeSelected << side); }
    void setEdgeSelected(int side, bool on) { setFlags(flags, FaceEdgeSelected << side, on); }

    int materialId() const { return static_cast<int>(flags >> materialShift); }
    /// Keeps the low 16 bits of `id`.
    void setMaterialId(int id) {
        flags = (flags & 0xFFFF) | static_cast<std::uint32_t>(id) << materialShift;
    }

    VNFaceDataMap& data() { return data_; }
    const VNFaceDataMap& data() const { return data_; }
    void freeData() { data_ = {}; }
    /// Reads -1 wherever nothing has been set.
    VNShatter::VNShatterFaceData& shatterData() { return data_.shatter; }
    const VNShatter::VNShatterFaceData& shatterData() const { return data_.shatter; }

private:
    VNFaceDataMap data_;
};
static_assert(std::is_trivially_copyable_v<VNFace>);

enum VNEdgeFlag : std::uint32_t {
    EdgeVisible = 0x1,
    EdgeSelected = 0x2,
    EdgeDeleted = 0x4,
    EdgeCut = 0x8,  ///< Crosses the slicing plane.
};

/// An undirected edge, with the first two faces that use it.
struct VNEdge {
    int v0 = -1, v1 = -1;  ///< In the winding of `face0`.
    int face0 = -1, face1 = -1;
    std::int16_t side0 = -1, side1 = -1;
    std::uint32_t flags = 0;

    constexpr VNEdge() = default;
    constexpr VNEdge(int v0, int v1) : v0(v0), v1(v1) {}

    bool isOpen() const { return face1 < 0; }
    bool isDeleted() const { return flags & EdgeDeleted; }
    int otherVertex(int vertex) const { return vertex == v0 ? v1 : v0; }
    int otherFace(int face) const { return face == face1 ? face0 : face1; }

    // These keep the bits of both faces in step with the edge's.
    void setVisible(VNMesh& mesh);
    void clearVisible(VNMesh& mesh);
    void clearSelected(VNMesh& mesh);
};

enum VNPolygonFlag : std::uint32_t { PolygonSelected = 0x2, PolygonDeleted = 0x4 };

/// Faces joined across invisible edges.
struct VNMeshPolygon {
    std::vector<int> faces;
    int element = -1;
    std::uint32_t flags = 0;
};

enum VNElementFlag : std::uint32_t { ElementSelected = 0x1, ElementDeleted = 0x2 };

/// Polygons joined through edges.
struct VNMeshElement {
    std::vector<int> polygons;
    std::uint32_t flags = 0;
};

struct VNFaceCorner {
    int face = -1;
    int corner = 0;

    bool operator==(const VNFaceCorner&) const = default;
};

/// For each corner of a face, an index into the vertices of a map channel or into the normals.
using VNTVFace = std::array<int, 3>;

struct VNMapChannel {
    std::vector<VNTVFace> faces;  ///< One for each face of the mesh.
    std::vector<VNPoint3> verts;  ///< Texture coordinates or colours.

    /// Gives the new vertex's index.
    int addVertex(const VNPoint3& p) {
        verts.push_back(p);
        return static_cast<int>(verts.size()) - 1;
    }
};

struct VNNormal {
    VNPoint3 normal;
    /// For an imported normal the smoothing groups of its faces, for a new one its element side.
    int tag = 0;

    void setNormal(const VNPoint3& direction) { normal = direction; }
};

/// The specified normals of a mesh.
struct VNNormalSpec {
    std::vector<VNNormal> normals;
    std::vector<VNTVFace> faces;  ///< One for each face of the mesh, or none at all.
};

}  // namespace Vitrane
