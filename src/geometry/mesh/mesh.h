#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <source_location>
#include <span>
#include <vector>

#include "geometry/bit_set.h"
#include "geometry/maths/bbox.h"
#include "geometry/mesh/records.h"
#include "geometry/mesh/vertex_lists.h"

namespace Host {
class Mesh;
}

namespace Vitrane {

class KDTreeTrianglesIndex;
class VNMatrix4;
class VNVertexIndex;
struct VNPolyPoint;
struct SliceWorkspace;
struct CapWorkspace;
class TriangulationWorkspace;

/// The parts of a mesh. A set bit says that the part matches the vertices and faces; a part whose
/// bit is clear must not be read. Only the mesh's own operations set or clear a bit.
enum VNMeshContent : std::uint32_t {
    ContentVertexTree = 0x1,
    ContentFaces = 0x2,
    ContentEdges = 0x4,  ///< The edges, the faces' `e` and `vertexEdges`.
    ContentPolygons = 0x8,
    ContentElements = 0x10,
    ContentBBox = 0x20,
    ContentMaps = 0x40,
    ContentNormals = 0x80,
    ContentVertexFaces = 0x100,
    ContentTriangleTree = 0x200,

    ContentAttributes = ContentMaps | ContentNormals,
    ContentTopology = ContentEdges | ContentPolygons | ContentElements | ContentVertexFaces,
    /// What moving a vertex makes stale.
    ContentSpatial = ContentVertexTree | ContentBBox | ContentTriangleTree,
    ContentAll = 0x3FF,
};

/// Whether this build checks what callers promise, as it keeps assertions.
#ifdef NDEBUG
inline constexpr bool keepsAssertions = false;
#else
inline constexpr bool keepsAssertions = true;
#endif

struct VNRayHit {
    int face = -1;
    float t = 0;
};

/// Each option counts only while the part it reads is current.
struct VNExportOptions {
    bool selectFromElements = false;
    bool selectFromPolygons = false;
    bool edgesFromEdgeList = false;
};

/// How far apart two things may lie and still count as one.
struct Tolerances {
    float length = 0;  ///< Between points, or from a point to a plane.
    float angle = 0;   ///< Between directions, as 1 - cosine.
};

struct VNCapOptions {
    /// Of the edges, polygons, map channels and normals, the parts that stay current.
    std::uint32_t keep = 0;
    std::uint32_t faceFlags = 0;  ///< Given to every new face.
    // A loop is capped when one of its edges passes both masks; zero lets everything pass.
    std::uint32_t edgeMask = 0;    ///< For the edge's flags. Needs current edges.
    std::uint32_t vertexMask = 0;  ///< For the flags of each of its ends.
    /// Where a hole leads a loop off the masked edges, the cap cuts across and leaves it open.
    bool bypassHoles = false;
    /// When given, by vertex: loops whose first vertices lie in different parts are never capped
    /// together, so that no cap joins two parts. Loops do not cross parts that share no vertex.
    std::span<const int> partOfVertex;
    /// Asked between one cap and the next; once it says true, the rest stays open.
    std::function<bool()> cancelled;
};

/// The indexed triangle mesh on which every stage works.
///
/// Editing flags what it removes and appends what it adds; compaction comes later. Derived parts
/// are built on demand and remembered in the content bits: a builder does nothing while its bit is
/// set, unless forced. Whoever edits the lists directly drops the bits that this makes stale.
class VNMesh {
public:
    /// An empty mesh. Its bits say which parts `append` will keep.
    explicit VNMesh(std::uint32_t contentFlags = 0) : contentFlags(contentFlags) {}
    /// Imports the named parts, without the faces that use a vertex twice. Asking for normals gives
    /// the host mesh specified normals.
    VNMesh(Host::Mesh& host, std::uint32_t parts);

    /// A copy holds the vertices, the faces and the current parts, and shares the kd-trees.
    VNMesh(const VNMesh& other) { *this = other; }
    VNMesh& operator=(const VNMesh& other);
    VNMesh(VNMesh&&) noexcept = default;
    VNMesh& operator=(VNMesh&&) noexcept = default;

    /// Replaces the host mesh. Gives false, writing nothing, without `ContentFaces`.
    bool toMaxMesh(Host::Mesh& host, VNExportOptions options = {}) const;
    /// Writes the normals as explicit ones. Gives false unless every host face has its three.
    bool toMaxNormals(Host::Mesh& host) const;

    // Records

    int numVertices() const { return static_cast<int>(vertices.size()); }
    int numFaces() const { return static_cast<int>(faces.size()); }
    int numEdges() const { return static_cast<int>(edges.size()); }
    VNVertex& vertex(int i) { return vertices[i]; }
    const VNVertex& vertex(int i) const { return vertices[i]; }
    VNFace& face(int i) { return faces[i]; }
    const VNFace& face(int i) const { return faces[i]; }

    const VNPoint3& position(int vertex) const { return vertices[vertex].pos; }
    void setVertexPosition(int vertex, const VNPoint3& p) { vertices[vertex].pos = p; }
    std::array<VNPoint3, 3> cornerPositions(const VNFace& face) const {
        return {position(face.v[0]), position(face.v[1]), position(face.v[2])};
    }

    VNBBox faceBox(const VNFace& face) const {
        VNBBox box;
        for (const int corner : face.v) box.expand(position(corner));
        return box;
    }
    /// Along the normal, and twice as long as the face's area.
    VNPoint3 faceCross(const VNFace& face) const {
        const auto [a, b, c] = cornerPositions(face);
        return (b - a).cross(c - a);
    }
    float faceArea(const VNFace& face) const { return 0.5f * faceCross(face).length(); }
    /// Gives false, and the raw cross product, when that is no longer than `tolerance`.
    bool faceNormal(const VNFace& face, float tolerance, VNPoint3& normal) const {
        normal = faceCross(face);
        return normal.normalize(tolerance);
    }
    bool faceNormal(int face, float tolerance, VNPoint3& normal) const {
        return faceNormal(faces[face], tolerance, normal);
    }

    // Content bits

    /// Whether all the named parts are current.
    bool has(std::uint32_t parts) const { return (contentFlags & parts) == parts; }
    /// The bits of the current parts.
    std::uint32_t content() const { return contentFlags; }
    bool hasMapChannels() const { return has(ContentMaps); }
    bool hasNormals() const { return has(ContentNormals); }
    /// Stops the program, in builds that keep assertions, unless the named parts are current: a
    /// stale part is a mistake of the caller's, never bad input, so other builds do not look.
    void assertCurrent(std::uint32_t parts,
                       std::source_location caller = std::source_location::current()) const {
        if (keepsAssertions && !has(parts)) reportStale(parts & ~contentFlags, caller);
    }
    /// Marks parts as stale and keeps their storage for the next build.
    void invalidate(std::uint32_t parts) { contentFlags &= ~parts; }
    void invalidateEdges() { invalidate(ContentEdges); }
    void invalidateVertexFaces() { invalidate(ContentVertexFaces); }
    void invalidateVertexTree() { invalidate(ContentVertexTree); }
    void invalidateNormals() { invalidate(ContentNormals); }

    /// Replaces the map channels, which are current from then on.
    void setMapChannels(std::map<int, VNMapChannel> channels);
    /// Replaces or adds one channel, and counts all of them current.
    void setMapChannel(int id, VNMapChannel channel);
    /// Replaces the normals, which are current from then on.
    void setNormals(VNNormalSpec normals);

    // Each of these empties a part; `drop` also clears its bit.
    void clearVertices();
    /// Also empties the corner lists. `drop` clears their bit, not `ContentFaces`.
    void clearFaces(bool drop = true);
    void clearEdges(bool drop = true);
    void clearVertexFaces(bool drop = true);
    void clearMapChannels(bool drop = true);
    void clearNormals(bool drop = true);
    void resetBBox(bool drop = true);

    // Adding

    /// Appends another mesh and keeps the parts that both hold, except corner lists and trees. A
    /// map channel or normals that only one of them holds read zero on the other's faces.
    void append(const VNMesh& other);
    /// Gives the new vertex's index.
    int addVertex(const VNPoint3& p, std::uint32_t flags = 0) {
        vertices.emplace_back(p, flags);
        return numVertices() - 1;
    }
    /// Appends a copy of a face with all its data, and leaves the other parts to the caller.
    VNFace& pushFace(const VNFace& face) { return faces.emplace_back(face); }
    /// Also gives the face a row of zeros in the current map channels and normals.
    void addFace(int v0, int v1, int v2, std::uint32_t smGroup = 0);
    /// Appends plain faces. Gives the index of the first, or -1 when there is none.
    int appendTriangles(std::span<const std::array<int, 3>> triangles);

    // Selections

    void setAllVerticesSelected(bool on);
    /// On the faces' sides; the edge records are left alone.
    void setAllEdgesSelected(bool on);
    void setVertexSelection(const VNBitSet& selection);
    VNBitSet getSelectedVertices() const;
    VNBitSet getSelectedFaces() const;

    // Derived parts

    /// Around all vertices, deleted ones too.
    void calcBBox(bool force = false);
    /// Needs `ContentBBox`.
    const VNBBox& getBBox() const {
        assertCurrent(ContentBBox);
        return bbox;
    }
    /// Numbers the edges in order of first use, skipping deleted faces. A side that is visible or
    /// selected in one of an edge's two faces becomes so in both. A third face names the edge, but
    /// the edge does not name it.
    void buildEdges(bool force = false);
    /// The first edge between two vertices, or -1. Needs current edges.
    int findEdge(int a, int b) const;
    /// Needs current edges and no deleted faces.
    void buildPolygons(bool force = false);
    /// Needs current edges and polygons.
    void buildElements(bool force = false);
    /// Lists the corners at each vertex in face order, skipping deleted faces.
    void buildVertexFaces(bool force = false);
    void buildVertexTree(bool force = false);
    /// Also brings the box up to date.
    void buildTriangleTree(bool force = false);

    /// Adds `flags` to every live vertex without a face, and says whether there is one. Needs
    /// `ContentVertexFaces`.
    bool flagIsolatedVertices(std::uint32_t flags);
    /// Marks the open edges and their ends in sets that the caller has sized. Gives true when the
    /// edge set stays empty, or when `stopAtFirst` ended the search. Needs current edges.
    bool findOpenEdges(VNBitSet& vertexSet, VNBitSet& edgeSet, bool stopAtFirst = false) const;

    // Removing

    // These keep the order of the other records, change no stored index and no content bit, and say
    // whether a record was removed.
    bool removeFlaggedVertices(std::uint32_t mask);
    bool removeFlaggedFaces(std::uint32_t mask);
    bool removeFlaggedEdges(std::uint32_t mask);
    bool removeFlaggedPolygons(std::uint32_t mask);
    bool removeFlaggedElements(std::uint32_t mask);

    /// Removes deleted faces and vertices and renumbers the corners; says whether a vertex went.
    /// Changes no content bit, so the caller drops or rebuilds the derived parts.
    bool compact();
    /// Removes the faces of the set and any already flagged as deleted. Of the edges, polygons,
    /// elements, map channels and normals, those named in `keep` stay current. `orphans`, unless
    /// null, becomes the set of vertices that only the removed faces used.
    void deleteFaces(const VNBitSet& faceSet, VNBitSet* orphans, std::uint32_t keep);
    /// Removes vertices that no face uses, and renumbers the corners; says whether there were any.
    /// Drops the edges, the corner lists, the box and the vertex tree.
    bool deleteVertices(const VNBitSet& vertexSet);
    /// Removes the faces of the set and the vertices that only they used; keeps the attributes.
    void deleteFacesAndOrphans(const VNBitSet& faceSet);

    // Spatial queries. They need `buildTriangleTree`, and may run on many threads at once.

    /// Appends the faces that the ray may meet, when each is widened by `tolerance` of its own
    /// size. Says whether the list holds any.
    bool rayCandidates(const VNRay& ray, float tolerance, std::vector<int>& faceIds) const;
    /// Replaces `hits` by the faces met at t >= 0, nearest first; hits within `tolerance` (in t) of
    /// one another count once. No ray slips between two faces that share an edge.
    bool rayCast(const VNRay& ray, std::vector<VNRayHit>& hits, float tolerance) const;
    /// Whether the ray meets a face, or misses one by at most `tolerance` in barycentric weight.
    bool rayHitsAny(const VNRay& ray, float tolerance) const;
    /// Replaces `faceIds` by the faces whose own boxes touch `box`, in no particular order.
    void facesNearBox(const VNBBox& box, std::vector<int>& faceIds) const;
    bool anyFaceNearBox(const VNBBox& box) const;

    // Cutting. A closed mesh that is sliced and capped is closed again, whatever the tolerances.
    // Each operation keeps its storage from call to call in a workspace of the caller's, declared
    // in `geometry/cutting/workspaces.h`; no result depends on what a workspace held before.

    /// Keeps the side of the plane normal · p = offset into which `normal` points, and leaves the
    /// cut open. Vertices within `eps` count as on the plane; a face in the plane stays with the
    /// side whose solid it bounds. The opposite plane gives exactly the same cut vertices. Says
    /// whether a face was removed, and then leaves no part current but the faces.
    ///
    /// With the `source` whose faces this mesh's are parts of, all pieces of it are divided along
    /// the same lines, even where a face barely leaves the plane.
    bool sliceSimpleRemove(const VNPoint3& normal, float offset, float eps, int& addedFaces,
                           SliceWorkspace& workspace, const VNMesh* source = nullptr);
    /// Closes the open borders on a plane with faces that wind like those around them. Where a
    /// hole breaks such a border, the cap follows its rim. Says whether a face was added.
    bool capPlane(const VNPoint3& normal, float offset, const Tolerances& tolerances,
                  const VNCapOptions& options, CapWorkspace& workspace);
    /// Closes all holes, flat or warped. Loops that lie within one another in one plane are closed
    /// as a ring. Says whether a face was added.
    bool capPlanes(const VNCapOptions& options, const Tolerances& tolerances,
                   CapWorkspace& workspace);
    /// Appends plain faces that fill the polygon and wind as it does; gives the first, or -1. A
    /// polygon that has no area or crosses itself is filled only when `forced`. Throws
    /// `std::length_error` for a polygon of 2^30 corners or more.
    int triangulatePolygon(std::span<const VNPolyPoint> polygon, const Tolerances& tolerances,
                           bool forced, TriangulationWorkspace& workspace);

    // Editing

    /// Merges each group of selected vertices within `radius` of the group's first into one at
    /// their centroid, and removes the others; the ends of a side that two faces or more hold are
    /// never merged. Collapsed faces stay. Says whether any merged.
    bool weldByDistance(const VNBitSet& selection, float radius);
    /// The same, but the merged vertices stay in the list and join `weldedAway`, whose members are
    /// never welded. Successive calls share one set of corner lists. The merged vertex goes to the
    /// centroid, or to a float one step beside it where that keeps the volume that the faces at
    /// the group enclose better: copies of one point that cuts rounded apart.
    bool weldByDistanceExcluding(const VNBitSet& selection, float radius, VNBitSet& weldedAway);
    /// The same for a selection given as ascending indices; costs nothing per unselected vertex.
    /// Two vertices for which `apart` holds are never merged into one; it is asked before each
    /// merge, with the corner lists as they stand.
    bool weldByDistanceExcluding(std::span<const int> selection, float radius, VNBitSet& weldedAway,
                                 const std::function<bool(int, int)>& apart = {});

    /// Gives each fan of faces around a vertex a vertex of its own, so that every vertex has one
    /// fan, and shells that only touch at a point or along an edge share no vertex. A face follows
    /// another across a side that only the two share, one each way; where more share it, across
    /// the part of the solid that they enclose. Keeps the faces, their attributes, a closed mesh
    /// closed and the corner lists current; drops the other topology and the vertex tree. Says
    /// whether a vertex was added.
    bool splitPinchedVertices();
    /// Makes one face two, which meet at an existing vertex on the side that starts at the given
    /// corner. The face across that side stays as it is. Keeps the attributes and corner lists.
    void splitSide(VNFaceCorner side, int vertex);
    /// Splits the faces of the set into four and their neighbours to match, so that a closed mesh
    /// stays closed, and gives each shell vertices of its own. Drops the attributes and the
    /// topology but the corner lists. Says whether faces were added.
    bool tessellateFaces(const VNBitSet& faceSet);

    /// Projects each face with a flag of `mask` onto the side of the gizmo's cube that it faces.
    /// Face i writes row i and vertices 3i to 3i + 2 of the channel, which the caller has sized.
    void boxMapFaces(VNMapChannel& channel, const VNMatrix4& mappingTM, std::uint32_t mask) const;

    std::vector<VNVertex> vertices;
    std::vector<VNEdge> edges;
    std::vector<VNFace> faces;
    std::vector<VNMeshPolygon> polygons;
    std::vector<VNMeshElement> elements;
    VNVertexLists<int> vertexEdges;
    VNVertexLists<VNFaceCorner> vertexFaces;
    std::map<int, VNMapChannel> mapChannels;  ///< By the host's channel number, from -2 up.
    VNNormalSpec normals;
    VNBBox bbox;
    std::shared_ptr<const VNVertexIndex> vertexIndex;
    std::shared_ptr<const KDTreeTrianglesIndex> triangleIndex;

private:
    [[noreturn]] static void reportStale(std::uint32_t parts, const std::source_location& caller);

    std::uint32_t contentFlags = 0;
};

}  // namespace Vitrane
