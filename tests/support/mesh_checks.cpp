/*
 * Turns a mesh into figures and the figures into a text of faults. A measurement sorts the sides
 * of all faces so that those along one edge lie together, and from each such group finds open
 * pieces, fans of faces around vertices and folded faces. A second pass over the faces sums volume
 * and areas, leaning on the fold marks of the first. The fault texts then compare these figures
 * with fixed limits, and an empty text means that nothing was found.
 */
#include "support/mesh_checks.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "geometry/mesh/mesh.h"

namespace Vitrane::Testing {
namespace {

// Relative error allowed in volume and outer area.
constexpr double keptTolerance = 1e-3;
// Share of the inner area that may be folded.
constexpr double foldedTolerance = 1e-4;
// Cosine between two normals below which they count as opposed: within about a quarter of a degree
// of exactly opposite.
constexpr double upsideDownCosine = -0.99999;

using Vector = std::array<double, 3>;

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double length(const Vector& v) {
    return std::sqrt(dot(v, v));
}

Vector between(const Host::Point3& from, const Host::Point3& to) {
    // Widening before the subtraction keeps float rounding out of the difference.
    return {double{to.x} - from.x, double{to.y} - from.y, double{to.z} - from.z};
}

/// The face's normal, as long as the face is large.
Vector areaOf(const Host::Mesh& mesh, int face) {
    // Half the cross product of two sides, so its length is the triangle's area. Corners (0,0,0),
    // (2,0,0), (0,2,0) give (0,0,2), and the area is 2.
    const auto [a, b, c] = mesh.faces[face].v;
    const Vector u = between(mesh.verts[a], mesh.verts[b]),
                 v = between(mesh.verts[a], mesh.verts[c]);
    return {(u[1] * v[2] - u[2] * v[1]) / 2, (u[2] * v[0] - u[0] * v[2]) / 2,
            (u[0] * v[1] - u[1] * v[0]) / 2};
}

// One face's use of an edge. The order of the members matters: the default comparison starts with
// the two vertices, which is what brings the sides of an edge together when sorted.
struct Side {
    int low, high;  ///< Its vertices.
    int direction;  ///< 1 from low to high, -1 the other way, 0 for a side without length.
    int face;

    auto operator<=>(const Side&) const = default;
};

/// Calls `visit` with the sides along each edge.
template <class Visit>
void forEachEdge(const Host::Mesh& mesh, const Visit& visit) {
    std::vector<Side> sides;
    for (int face = 0; face < mesh.getNumFaces(); ++face) {
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.faces[face].v[k], b = mesh.faces[face].v[(k + 1) % 3];
            // A side running from vertex 7 to vertex 3 is stored as low 3, high 7, direction -1,
            // next to its neighbour's side from 3 to 7 with direction 1.
            sides.push_back({std::min(a, b), std::max(a, b), (a < b) - (a > b), face});
        }
    }
    std::ranges::sort(sides);
    for (auto first = sides.begin(); first != sides.end();) {
        const auto end = std::find_if(first, sides.end(), [&](const Side& side) {
            return side.low != first->low || side.high != first->high;
        });
        // The span is never empty, and it points into the local vector, so a visitor must not keep
        // it.
        visit(std::span<const Side>(first, end));
        first = end;
    }
}

/// For each vertex, one vertex that stands for its piece.
std::vector<int> piecesOf(const Host::Mesh& mesh) {
    // A union-find forest: each vertex starts as its own root, and each face links its three
    // vertices under one root.
    std::vector<int> parent(mesh.verts.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Shortens the path while walking it, so later lookups are quicker.
    const auto root = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const Host::Face& face : mesh.faces) {
        const int first = root(face.v[0]);
        for (const int vertex : face.v) parent[root(vertex)] = first;
    }
    // Flattens the forest, so that callers can compare entries directly. A vertex without faces
    // stays its own root.
    for (int i = 0; i < mesh.getNumVerts(); ++i) parent[i] = root(i);
    return parent;
}

/// Each corner's root is shared by the corners of its fan at their vertex.
class CornerFans {
public:
    // Corner k of face f has the index 3 * f + k.
    explicit CornerFans(const Host::Mesh& mesh) : mesh_(mesh), parent_(3 * mesh.faces.size()) {
        std::iota(parent_.begin(), parent_.end(), 0);
    }

    /// Joins the two faces of an edge that only they use, one each way, at both of its ends.
    void addEdge(std::span<const Side> edge) {
        // Four sides along one edge, as where two cubes touch there, join nothing. Each cube then
        // keeps its own fan at both ends of the edge, and both vertices count as non-manifold.
        if (edge.size() != 2 || edge[0].direction + edge[1].direction != 0 ||
            edge[0].direction == 0) {
            return;
        }
        for (const int vertex : {edge[0].low, edge[0].high}) {
            // The corners must be joined per end: the same two faces may belong to one fan at one
            // vertex and meet others at the next.
            parent_[root(cornerAt(edge[0].face, vertex))] = root(cornerAt(edge[1].face, vertex));
        }
    }

    // Needs every edge added first, or fans that belong together would still look separate.
    int countNonManifold() {
        std::vector<int> fanOf(mesh_.verts.size(), -1);
        std::vector<bool> counted(mesh_.verts.size());
        int count = 0;
        for (int corner = 0; corner < std::ssize(parent_); ++corner) {
            const int vertex = mesh_.faces[corner / 3].v[corner % 3];
            const int fan = root(corner);
            // The first fan seen at a vertex becomes its reference. Any corner there with another
            // root proves a second fan, and `counted` keeps a vertex with three or more fans from
            // counting again.
            if (fanOf[vertex] < 0) fanOf[vertex] = fan;
            if (fanOf[vertex] == fan || counted[vertex]) continue;
            counted[vertex] = true;
            ++count;
        }
        return count;
    }

private:
    int cornerAt(int face, int vertex) const {
        const auto& v = mesh_.faces[face].v;
        // The vertex must be one of the face's own, as it is for a side taken from that face.
        return 3 * face + static_cast<int>(std::ranges::find(v, vertex) - v.begin());
    }
    int root(int i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }

    const Host::Mesh& mesh_;
    std::vector<int> parent_;
};

template <class MayFold>
void markFolds(const Host::Mesh& mesh, std::span<const Side> edge, const MayFold& mayFold,
               std::vector<bool>& folded) {
    for (const Side& side : edge) {
        for (const Side& other : edge) {
            // Opposite directions mean that the two faces are wound alike across the edge. Asking
            // for the greater direction first takes each pair once.
            if (side.direction <= other.direction || !mayFold(side.face, other.face)) continue;
            const Vector a = areaOf(mesh, side.face), b = areaOf(mesh, other.face);
            // Multiplying the lengths in avoids a division by zero: a face without area gives 0 on
            // both sides and is skipped.
            if (dot(a, b) >= upsideDownCosine * length(a) * length(b)) continue;
            // At equal areas the lower face index is marked, so one of the two is always chosen.
            const auto smaller =
                std::min(std::pair(length(a), side.face), std::pair(length(b), other.face));
            folded[smaller.second] = true;
        }
    }
}

int countSet(const std::vector<bool>& bits) {
    return static_cast<int>(std::ranges::count(bits, true));
}

}  // namespace

MeshFigures measure(const Host::Mesh& mesh, std::optional<int> innerMaterial,
                    std::span<const int> cutOfFace) {
    const auto isInner = [&](int face) {
        return innerMaterial ? mesh.faces[face].getMatID() == *innerMaterial : mesh.faceSel[face];
    };
    // A non-empty `cutOfFace` needs an entry for every inner face.
    const auto mayFold = [&](int a, int b) {
        return isInner(a) && isInner(b) && (cutOfFace.empty() || cutOfFace[a] == cutOfFace[b]);
    };
    const std::vector<int> pieceOf = piecesOf(mesh);
    std::vector<bool> used(mesh.verts.size()), open(mesh.verts.size()), folded(mesh.faces.size());
    CornerFans fans(mesh);
    forEachEdge(mesh, [&](std::span<const Side> edge) {
        fans.addEdge(edge);
        // An edge is closed when its sides cancel out. Two each way also give 0, so such an edge
        // is not open, though it may be non-manifold.
        int balance = 0;
        for (const Side& side : edge) balance += side.direction;
        // Both ends of an edge lie in the same piece, so the low one will do. Marking pieces here
        // leaves out vertices that no face uses.
        used[pieceOf[edge[0].low]] = true;
        if (balance != 0) open[pieceOf[edge[0].low]] = true;
        markFolds(mesh, edge, mayFold, folded);
    });

    MeshFigures figures{mesh.getNumFaces(), countSet(used), countSet(open),
                        fans.countNonManifold()};
    figures.finite = std::ranges::all_of(
        mesh.verts, [](const Host::Point3& p) { return VNPoint3(p.x, p.y, p.z).isFinite(); });
    for (int face = 0; face < mesh.getNumFaces(); ++face) {
        const Vector area = areaOf(mesh, face);
        // Sums signed pyramids from the first vertex to each face. For a unit cube, the six
        // triangles not touching that corner's planes give 1/6 each, 1 in all. Shells turned
        // inside out count as negative, so cavities are subtracted.
        figures.volume += dot(between(mesh.verts[0], mesh.verts[mesh.faces[face].v[0]]), area) / 3;
        figures.area += length(area);
        if (!isInner(face)) figures.outerArea += length(area);
        if (folded[face]) figures.foldedArea += length(area);
    }
    return figures;
}

MeshFigures measure(const VNMesh& mesh, std::optional<int> innerMaterial) {
    return measure(toHostMesh(mesh), innerMaterial);
}

std::string faultsOf(const MeshFigures& result) {
    std::ostringstream faults;
    if (!result.finite) faults << "a vertex is not finite; ";
    if (result.openPieces > 0) faults << result.openPieces << " of " << result.pieces << " open; ";
    if (result.nonManifoldVertices > 0) {
        faults << result.nonManifoldVertices << " non-manifold vertices; ";
    }
    return faults.str();
}

std::string faultsOf(const MeshFigures& result, const MeshFigures& input) {
    std::ostringstream faults;
    const auto compare = [&](const char* what, double found, double wanted) {
        // With 1000 wanted, 1000.5 passes and 998 is reported. A wanted value of 0 has to be met
        // exactly.
        if (std::abs(found - wanted) <= keptTolerance * std::abs(wanted)) return;
        faults << what << ' ' << found << " instead of " << wanted << "; ";
    };
    compare("volume", result.volume, input.volume);
    // The input's whole area is the measure, whatever faces of it were inner.
    compare("outer area", result.outerArea, input.area);
    // The difference is the inner area: 2000 of it allows 0.2 folded. Without inner faces both
    // sides are 0 and nothing is reported.
    if (result.foldedArea > foldedTolerance * (result.area - result.outerArea)) {
        faults << "folded area " << result.foldedArea << "; ";
    }
    return faultsOf(result) + faults.str();
}

Host::Mesh toHostMesh(const VNMesh& mesh) {
    // Records that are only flagged as removed are no part of the shape. The copy holds the faces,
    // even those of a mesh that was filled record by record.
    VNMesh live(ContentFaces | (mesh.content() & ContentAttributes));
    live.vertices = mesh.vertices;
    live.faces = mesh.faces;
    if (mesh.hasMapChannels()) live.mapChannels = mesh.mapChannels;
    if (mesh.hasNormals()) live.normals = mesh.normals;
    // The flagged faces have to go before the export below, or they would be measured as part of
    // the shape.
    live.deleteFaces(bitsWhere(live.numFaces(), [&](int i) { return live.face(i).isDeleted(); }),
                     nullptr, ContentAttributes);
    live.compact();
    Host::Mesh host;
    live.toMaxMesh(host);
    return host;
}

VNMesh toVNMesh(Host::Mesh mesh) {
    return {mesh, ContentFaces | ContentEdges | ContentBBox | ContentAttributes};
}

}  // namespace Vitrane::Testing
