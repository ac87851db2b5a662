/*
 * Carries a mesh between the host's form and `VNMesh`, both ways. On import one list of kept host
 * faces steers the faces, the normals' rows and the map channels' rows, so that row i of each
 * belongs to face i; the derived parts are then built from the result. On export the host's lists
 * are sized and filled, then the selections, then the normals and map channels, with one view
 * deciding whether flags come from the faces or from polygons, elements and edges. The bulk work
 * runs in parallel loops.
 */
#include <algorithm>
#include <atomic>

#include "geometry/maths/host_points.h"
#include "geometry/mesh/mesh.h"
#include "platform/host/mesh/mesh.h"

namespace Vitrane {
namespace {

/// Replaces `list` by `make(0)` to `make(count - 1)`.
template <class Record, class Make>
void fill(std::vector<Record>& list, std::size_t count, const Make& make) {
    // Sizing the list first gives each index a slot of its own to write. `make` may run for
    // several indices at once and in any order, so it must change nothing shared, and `count` must
    // fit an int.
    resizeOnAllCores(list, count);
    guardedParallelFor(0, static_cast<int>(count), [&](int i) { list[i] = make(i); });
}

/// The host faces that have three different vertices, in order.
std::vector<int> properFaces(const Host::Mesh& host) {
    std::vector<int> kept(host.faces.size());
    const auto isProper = [&](int i) {
        const auto [a, b, c] = host.faces[i].v;
        return VNFace(a, b, c).isCollapsed() ? 0 : 1;
    };
    // Each proper face counts 1 and is written at the number of proper faces before it; the total
    // then trims the list. With four faces of which face 1 repeats a vertex, `kept` becomes 0, 2,
    // 3.
    kept.resize(
        guardedNumber(0, host.getNumFaces(), isProper, [&](int i, int at) { kept[at] = i; }));
    return kept;
}

VNFace importFace(const Host::Mesh& host, int id) {
    const Host::Face& from = host.faces[id];
    VNFace face(from.v[0], from.v[1], from.v[2], from.smGroup);
    face.setMaterialId(from.getMatID());
    setFlags(face.flags, FaceSelected, host.faceSel[id]);
    for (int side = 0; side < 3; ++side) face.setEdgeVisible(side, from.getEdgeVis(side));
    return face;
}

// Copies the normals whole, even those that only dropped faces used, so the ids in the rows hold
// without renumbering. The faces must be imported already, since their smoothing groups go into
// the normals' tags.
void importNormals(VNMesh& mesh, const Host::MeshNormalSpec& from, const std::vector<int>& kept) {
    if (from.normals.empty()) return;
    VNNormalSpec& to = mesh.normals;
    fill(to.normals, from.normals.size(),
         [&](int i) { return VNNormal{ToVNPoint3(from.normals[i])}; });
    fill(to.faces, kept.size(), [&](int i) { return from.faces[kept[i]].normalID; });
    // An or in any order gives the same groups.
    guardedParallelFor(0, mesh.numFaces(), [&](int face) {
        for (const int normal : to.faces[face]) {
            // Faces handled by different threads may share a normal, so a plain or could lose
            // bits. Faces with groups 0x1 and 0x4 together add 0x5 to its tag. Relaxed order is
            // enough, as the loop reads no other data on the strength of a tag.
            std::atomic_ref(to.normals[normal].tag)
                .fetch_or(static_cast<int>(mesh.face(face).smGroup), std::memory_order_relaxed);
        }
    });
}

void importMapChannels(VNMesh& mesh, const Host::Mesh& host, const std::vector<int>& kept) {
    for (const auto& entry : host.maps) {
        // Tested before `mapChannels` is indexed, because indexing would create an empty channel
        // for a map that is skipped.
        const Host::MeshMap* from = host.usableMap(entry.first);
        if (!from) continue;
        VNMapChannel& to = mesh.mapChannels[entry.first];
        fill(to.verts, from->tv.size(), [&](int i) { return ToVNPoint3(from->tv[i]); });
        fill(to.faces, kept.size(), [&](int i) { return from->tf[kept[i]].t; });
    }
}

/// What the export reads of a mesh, under the options whose parts are current.
class ExportView {
public:
    // An option whose part is stale is switched off here, so the queries never read stale records.
    // Elements need current polygons too, because a face reaches its element through its polygon.
    // The view refers to the mesh and must not outlive it.
    ExportView(const VNMesh& mesh, VNExportOptions options)
        : mesh_(mesh),
          fromElements_(options.selectFromElements && mesh.has(ContentElements | ContentPolygons)),
          fromPolygons_(options.selectFromPolygons && mesh.has(ContentPolygons)),
          fromEdges_(options.edgesFromEdgeList && mesh.has(ContentEdges)) {}

    // Polygon and element selection adds to the face's own: any one of the three is enough.
    bool isSelected(const VNFace& face) const {
        if (face.isSelected()) return true;
        if (fromPolygons_ && mesh_.polygons[face.polygon].flags & PolygonSelected) return true;
        return fromElements_ &&
               mesh_.elements[mesh_.polygons[face.polygon].element].flags & ElementSelected;
    }
    // Unlike face selection, the edge list replaces the face's own flag, so an edge hidden in the
    // list is exported hidden even if the face's side is visible.
    bool isEdgeVisible(const VNFace& face, int side) const {
        return fromEdges_ ? mesh_.edges[face.e[side]].flags & EdgeVisible
                          : face.isEdgeVisible(side);
    }
    bool isEdgeSelected(const VNFace& face, int side) const {
        return fromEdges_ ? mesh_.edges[face.e[side]].flags & EdgeSelected
                          : face.isEdgeSelected(side);
    }

private:
    const VNMesh& mesh_;
    bool fromElements_, fromPolygons_, fromEdges_;
};

Host::Face exportFace(const VNFace& from, const ExportView& view) {
    Host::Face face{.v = from.v, .smGroup = from.smGroup};
    face.setMatID(from.materialId());
    for (int side = 0; side < 3; ++side) face.setEdgeVis(side, view.isEdgeVisible(from, side));
    return face;
}

/// Sets the bits of `bits` for which `test(i)` holds. The host packs the bits into words of at most
/// 64, so blocks of 512 share none and fill at once.
template <class Test>
void selectWhere(Host::BitArray& bits, int count, const Test& test) {
    // A count of 1300 gives (1300 + 511) / 512 = 3 blocks, the last one cut off by `std::min` at
    // 1299. The grain is divided by the block size because the loop counts blocks, not bits.
    constexpr int block = 512;
    bits.SetSize(count);
    const auto fillBlock = [&](int b) {
        for (int i = b * block; i < std::min(count, (b + 1) * block); ++i) {
            if (test(i)) bits.Set(i);
        }
    };
    guardedParallelFor(0, (count + block - 1) / block, fillBlock, lightGrain / block);
}

void exportSelections(const VNMesh& mesh, const ExportView& view, Host::Mesh& host) {
    selectWhere(host.vertSel, mesh.numVertices(),
                [&](int i) { return mesh.vertex(i).isSelected(); });
    selectWhere(host.faceSel, mesh.numFaces(),
                [&](int i) { return view.isSelected(mesh.face(i)); });
    // The host's edge bits run three to a face: bit 7 is side 1 of face 2.
    selectWhere(host.edgeSel, 3 * mesh.numFaces(),
                [&](int i) { return view.isEdgeSelected(mesh.face(i / 3), i % 3); });
}

void exportMapChannel(int id, const VNMapChannel& from, Host::MeshMap& to) {
    fill(to.tv, from.verts.size(), [&](int i) { return ToHostPoint3(from.verts[i]); });
    fill(to.tf, from.faces.size(), [&](int i) { return Host::TVFace{from.faces[i]}; });
    // Flags not named here survive if the host already had this map.
    to.flags = (to.flags & ~Host::MESHMAP_USER) | Host::MESHMAP_USED;
    if (id == Host::vertexColorChannel) to.flags |= Host::MESHMAP_VERTCOLOR;
    if (id == Host::textureChannel) to.flags |= Host::MESHMAP_TEXTURE;
}

}  // namespace

VNMesh::VNMesh(Host::Mesh& host, std::uint32_t parts) {
    fill(vertices, host.verts.size(), [&](int i) {
        VNVertex vertex(ToVNPoint3(host.verts[i]));
        setFlags(vertex.flags, VertexSelected, host.vertSel[i]);
        return vertex;
    });
    // Without `ContentFaces` the list stays empty, so the mesh gets no faces and the attributes no
    // rows.
    const std::vector<int> kept = parts & ContentFaces ? properFaces(host) : std::vector<int>();
    fill(faces, kept.size(), [&](int i) { return importFace(host, kept[i]); });
    if (parts & ContentNormals) importNormals(*this, host.checkedNormals(), kept);
    if (parts & ContentMaps) importMapChannels(*this, host, kept);
    // Only what was imported is marked here. A builder does nothing while its bit is set, so
    // marking the derived parts now would leave them unbuilt.
    contentFlags = parts & (ContentFaces | ContentAttributes);

    // Polygons need edges, and elements need both, so asking for a later part also builds the
    // earlier ones, in this order.
    if (parts & (ContentEdges | ContentPolygons | ContentElements)) buildEdges();
    if (parts & (ContentPolygons | ContentElements)) buildPolygons();
    if (parts & ContentElements) buildElements();
    if (parts & ContentVertexFaces) buildVertexFaces();
    if (parts & ContentBBox) calcBBox();
    if (parts & ContentVertexTree) buildVertexTree();
    if (parts & ContentTriangleTree) buildTriangleTree();
}

bool VNMesh::toMaxMesh(Host::Mesh& host, VNExportOptions options) const {
    if (!has(ContentFaces)) return false;
    const ExportView view(*this, options);
    reserveOnAllCores(host.verts, vertices.size());
    reserveOnAllCores(host.faces, faces.size());
    host.setNumVerts(numVertices());
    host.setNumFaces(numFaces());
    fill(host.verts, vertices.size(), [&](int i) { return ToHostPoint3(position(i)); });
    fill(host.faces, faces.size(), [&](int i) { return exportFace(faces[i], view); });
    exportSelections(*this, view, host);

    // Comes after the host's faces are sized, because the normals are refused unless their rows
    // match that count. A refusal does not fail the export.
    if (hasNormals()) toMaxNormals(host);
    if (hasMapChannels()) {
        for (const auto& [id, channel] : mapChannels) exportMapChannel(id, channel, host.maps[id]);
    } else {
        host.maps.clear();
    }
    return true;
}

bool VNMesh::toMaxNormals(Host::Mesh& host) const {
    // Checked before `SpecifyNormals`, so a refusal leaves the host mesh as it was. The list can
    // be empty although the normals' bit is set: importing a host without normals does that.
    if (normals.normals.empty() || normals.faces.size() != host.faces.size()) return false;
    Host::MeshNormalSpec& to = host.SpecifyNormals();
    fill(to.normals, normals.normals.size(),
         [&](int i) { return ToHostPoint3(normals.normals[i].normal); });
    fill(to.faces, normals.faces.size(), [&](int i) {
        return Host::MeshNormalFace{normals.faces[i], Host::MeshNormalFace::allSpecified};
    });
    to.built = true;
    return true;
}

}  // namespace Vitrane
