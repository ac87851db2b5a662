#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/host/maths/matrix3.h"
#include "platform/host/mesh/bit_array.h"

namespace Host {

/// A triangle. Side k runs from corner k to the next corner.
struct Face {
    static constexpr std::uint32_t allEdgesVisible = 0x7;
    static constexpr int materialShift = 16;

    std::array<int, 3> v{};
    std::uint32_t smGroup = 0;
    /// Edge visibility in the low three bits, the material in the top 16.
    std::uint32_t flags = 0;

    /// Counted from 0.
    int getMatID() const { return static_cast<int>(flags >> materialShift); }
    void setMatID(int id) {
        flags = (flags & ((1u << materialShift) - 1)) | static_cast<std::uint32_t>(id)
                                                            << materialShift;
    }
    bool getEdgeVis(int side) const { return flags >> side & 1; }
    void setEdgeVis(int side, bool visible) {
        flags = visible ? flags | 1u << side : flags & ~(1u << side);
    }

    bool operator==(const Face&) const = default;
};

/// The map vertices of a face's three corners.
struct TVFace {
    std::array<int, 3> t{};

    bool operator==(const TVFace&) const = default;
};

inline constexpr int firstMapChannel = -2;  ///< Channels -2 and -1 are hidden.
inline constexpr int vertexColorChannel = 0;
inline constexpr int textureChannel = 1;
inline constexpr int lastMapChannel = 99;

inline constexpr std::uint32_t MESHMAP_USED = 0x1;
inline constexpr std::uint32_t MESHMAP_TEXTURE = 0x2;
inline constexpr std::uint32_t MESHMAP_VERTCOLOR = 0x4;
inline constexpr std::uint32_t MESHMAP_USER = 0x100;

/// One channel of texture coordinates or colours. It counts only while it has a face for every
/// face of its mesh.
struct MeshMap {
    std::vector<Point3> tv;
    std::vector<TVFace> tf;
    std::uint32_t flags = 0;

    bool operator==(const MeshMap&) const = default;
};

/// The normals of a face's three corners.
struct MeshNormalFace {
    static constexpr std::uint8_t allSpecified = 0x7;

    std::array<int, 3> normalID{-1, -1, -1};
    /// Bit k: corner k has an explicit normal, which is never recomputed.
    std::uint8_t specified = 0;

    bool operator==(const MeshNormalFace&) const = default;
};

struct Mesh;

/// Per-corner normals: explicit where specified, otherwise computed from the smoothing groups.
struct MeshNormalSpec {
    std::vector<Point3> normals;
    std::vector<MeshNormalFace> faces;
    bool built = false;  ///< The computed normals are current.

    /// Gives every corner of `mesh` a current normal. Corners at one vertex share a computed normal
    /// when a chain of common smoothing groups links their faces; it is the mean of the faces'
    /// normals, weighted by angle. Normals made for another number of faces are discarded first.
    void CheckNormals(const Mesh& mesh);

    int GetNormalIndex(int face, int corner) const { return faces[face].normalID[corner]; }
    Point3 GetNormal(int face, int corner) const { return normals[GetNormalIndex(face, corner)]; }

    bool operator==(const MeshNormalSpec&) const = default;
};

/// The host's triangle mesh: plain data, copied and compared by value.
struct Mesh {
    std::vector<Point3> verts;
    std::vector<Face> faces;
    BitArray vertSel;
    BitArray faceSel;
    BitArray edgeSel;             ///< Bit 3f + k is side k of face f.
    std::map<int, MeshMap> maps;  ///< By channel.
    std::optional<MeshNormalSpec> specifiedNormals;

    int getNumVerts() const { return static_cast<int>(verts.size()); }
    int getNumFaces() const { return static_cast<int>(faces.size()); }
    /// Makes room for new vertices and clears their selection.
    void setNumVerts(int count);
    /// Makes room for new faces. Clears the face and edge selections and drops the normals.
    void setNumFaces(int count);

    /// Empty for a mesh without vertices.
    Box3 getBoundingBox() const;

    bool mapSupport(int channel) const { return maps.contains(channel); }
    /// The channel if it has vertices and a face for every face of the mesh, otherwise null.
    const MeshMap* usableMap(int channel) const;

    /// The normals, made empty if the mesh had none.
    MeshNormalSpec& SpecifyNormals();
    /// The normals, with every corner's made current.
    const MeshNormalSpec& checkedNormals();
    /// To be called after moving vertices: the computed normals are out of date.
    void InvalidateGeomCache();

    /// Whether every index of the faces, channels and normals names something that exists.
    bool hasValidIndices() const;

    bool operator==(const Mesh&) const = default;
};

}  // namespace Host
