/*
 * Cuts a mesh along a plane in place: what lies behind it is flagged as deleted, and crossed faces
 * are replaced by their parts in front. `sliceSimpleRemove` measures the depths, and `PlaneCut`
 * then handles vertices, faces and crossed faces in that order, since each step reads flags that
 * an earlier one set. A table indexed by the places of the three corners says which parts of a
 * crossed face survive. The cut itself is left open.
 */
#include <array>
#include <string_view>
#include <vector>

#include "geometry/cutting/plane_depths.h"
#include "geometry/cutting/workspaces.h"
#include "geometry/maths/precise.h"
#include "geometry/mesh/mesh.h"

namespace Vitrane {
namespace {

// Masked with this, a vertex on the plane gives zero, and a side or face with points on both sides
// gives both bits.
constexpr std::uint32_t offPlane = VertexAbove | VertexBelow;

/// A point of a face that the plane crosses: a corner, or the cut vertex on a side.
enum Spot { c0, c1, c2, m0, m1, m2 };

/// The sides of the face on which each spot lies, one bit for each.
constexpr std::array<unsigned, 6> sidesAt{0b101, 0b011, 0b110, 0b001, 0b010, 0b100};

struct SplitCase {
    std::string_view corners;  ///< Each lies above (+), on (0) or below (-) the plane.
    int count = 0;
    std::array<std::array<Spot, 3>, 2> survivors{};
};

// clang-format off
constexpr SplitCase splitCases[] = {
    {"-+0", 1, {{{m0, c1, c2}}}},
    {"+-0", 1, {{{c0, m0, c2}}}},
    {"0+-", 1, {{{c0, c1, m1}}}},
    {"0-+", 1, {{{m1, c2, c0}}}},
    {"+0-", 1, {{{c0, c1, m2}}}},
    {"-0+", 1, {{{m2, c1, c2}}}},
    {"--+", 1, {{{m2, m1, c2}}}},
    {"+--", 1, {{{c0, m0, m2}}}},
    {"-+-", 1, {{{c1, m1, m0}}}},
    {"++-", 2, {{{c0, c1, m1}, {c0, m1, m2}}}},
    {"-++", 2, {{{m0, c2, m2}, {m0, c1, c2}}}},
    {"+-+", 2, {{{m1, c2, m0}, {m0, c2, c0}}}},
};
// clang-format on

/// The cases by their corners, read as a number in base three.
constexpr std::string_view digits = "-0+";
// The first corner weighs most: "-++" is 0 * 9 + 2 * 3 + 2 = 8. `splitFaces` computes the same
// code from the flags, so both must change together.
constexpr auto splitCaseByCode = [] {
    std::array<SplitCase, 27> table{};
    for (const SplitCase& split : splitCases) {
        std::size_t code = 0;
        for (const char corner : split.corners) code = 3 * code + digits.find(corner);
        table[code] = split;
    }
    return table;
}();

class PlaneCut {
public:
    /// `depths` says how far each vertex lies below the plane; exactly zero means on it.
    PlaneCut(VNMesh& mesh, const VNPoint3& normal, std::span<const double> depths)
        : mesh_(mesh), normal_(normal), depths_(depths) {}

    /// Gives the union of the vertices' new flags.
    std::uint32_t classifyVertices() {
        std::uint32_t found = 0;
        for (int v = 0; v < mesh_.numVertices(); ++v) {
            VNVertex& vertex = mesh_.vertex(v);
            if (vertex.isDeleted()) continue;
            const std::uint32_t place = depths_[v] > 0    ? VertexBelow | VertexDeleted
                                        : depths_[v] == 0 ? VertexOnPlane
                                                          : VertexAbove;
            // Places left by an earlier cut must go, or a vertex could seem to be on both sides.
            vertex.flags = (vertex.flags & ~(offPlane | VertexOnPlane)) | place;
            found |= place;
        }
        return found;
    }

    /// Flags the faces that do not survive whole, and says whether there are any.
    bool removeFaces(bool anyVertexAbove, std::vector<int>& crossed) {
        bool removed = false;
        for (int f = 0; f < mesh_.numFaces(); ++f) {
            VNFace& face = mesh_.face(f);
            if (face.isDeleted()) continue;
            const std::uint32_t places = place(face.v[0]) | place(face.v[1]) | place(face.v[2]);
            if (places == VertexAbove) continue;
            // A face lying in the plane stays only if it looks against the normal, as the border
            // of what is kept in front; without any vertex above, nothing is kept.
            if (places == 0 && anyVertexAbove && boundsKeptSide(face)) continue;
            face.setDeleted();
            removed = true;
            if (places == offPlane) {
                face.flags |= FaceCut;
                crossed.push_back(f);
            }
        }
        return removed;
    }

    /// Appends what survives of the crossed faces.
    void splitFaces(const std::vector<int>& crossed, EdgeNumbers& cutEdges) {
        const int firstCutVertex = mesh_.numVertices();
        cutEdges.reset(2 * crossed.size());
        for (const int f : crossed) {
            // A copy, because `addPart` appends to the faces while this one is still in use.
            const VNFace face = mesh_.face(f);
            std::array<int, 6> vertexAt{face.v[0], face.v[1], face.v[2]};
            int code = 0;
            for (int k = 0; k < 3; ++k) {
                const int a = face.v[k], b = face.v[nextCorner(k)];
                code = 3 * code + (place(a) == VertexAbove) + (place(a) != VertexBelow);
                // A side with an end on the plane needs no cut vertex; its entry stays zero, and
                // no split case names it.
                if ((place(a) | place(b)) != offPlane) continue;
                // Faces that share a side share its number. In a mesh of 100 vertices the first
                // new side gets 100 and adds that vertex; when its neighbour asks, the mesh has
                // already grown.
                vertexAt[m0 + k] = firstCutVertex + cutEdges(a, b);
                if (vertexAt[m0 + k] == mesh_.numVertices()) addCutVertex(a, b);
            }
            const SplitCase& split = splitCaseByCode[code];
            for (int i = 0; i < split.count; ++i) addPart(face, split.survivors[i], vertexAt);
        }
    }

private:
    std::uint32_t place(int vertex) const { return mesh_.vertex(vertex).flags & offPlane; }

    bool boundsKeptSide(const VNFace& face) const {
        const auto [a, b, c] = mesh_.cornerPositions(face);
        return areaVector(a, b, c).dot(normal_) < 0;
    }

    void addCutVertex(int a, int b) {
        // In this form neither swapping the ends nor negating the plane changes a single bit.
        const VNPoint3 p = mesh_.position(a), q = mesh_.position(b);
        const double s = depths_[a], t = depths_[b];
        // The depths have opposite signs, so the divisor is never zero. With depths -1 at x = 0
        // and 3 at x = 4, this gives (4 * -1 - 0 * 3) / -4 = 1.
        const Point3d crossing = (Point3d(q) * s - Point3d(p) * t) * (1 / (s - t));
        mesh_.addVertex(crossing.rounded(), VertexCut | VertexOnPlane);
    }

    void addPart(const VNFace& whole, const std::array<Spot, 3>& spots,
                 const std::array<int, 6>& vertexAt) {
        VNFace& part = mesh_.pushFace(whole);
        part.flags = (whole.flags | FaceInterpolate) & ~(FaceDeleted | FaceCut);
        for (int k = 0; k < 3; ++k) {
            const Spot from = spots[k], to = spots[nextCorner(k)];
            part.v[k] = vertexAt[from];
            // Edges on a side of the whole face inherit its flags. From c0 to m0, 0b101 & 0b001
            // leaves bit 0, hence side 0.
            if (const unsigned sides = sidesAt[from] & sidesAt[to]) {
                const int side = std::countr_zero(sides);
                part.setEdgeVisible(k, whole.isEdgeVisible(side));
                part.setEdgeSelected(k, whole.isEdgeSelected(side));
            } else {
                // The rest run through the inside: from m0 to m2 along the cut, visible and
                // selected, or from c0 to m1 between two parts, neither.
                const bool alongCut = (place(vertexAt[from]) | place(vertexAt[to])) == 0;
                part.setEdgeVisible(k, alongCut);
                part.setEdgeSelected(k, alongCut);
            }
        }
    }

    VNMesh& mesh_;
    Point3d normal_;
    std::span<const double> depths_;
};

}  // namespace

bool VNMesh::sliceSimpleRemove(const VNPoint3& normal, float offset, float eps, int& addedFaces,
                               SliceWorkspace& workspace, const VNMesh* source) {
    if (faces.empty()) return false;
    addedFaces = 0;

    auto& [depths, crossed, cutEdges] = workspace;
    measureDepths(*this, {normal, offset, eps}, source, depths);
    PlaneCut cut(*this, normal, depths);
    const std::uint32_t places = cut.classifyVertices();
    if (!(places & VertexBelow)) return false;

    crossed.clear();
    if (!cut.removeFaces(places & VertexAbove, crossed)) return false;

    const int oldFaces = numFaces();
    cut.splitFaces(crossed, cutEdges);
    // Deleted faces stay in the list, so its growth is exactly the number of new parts.
    addedFaces = numFaces() - oldFaces;
    contentFlags = (contentFlags & ~ContentAll) | ContentFaces;
    return true;
}

}  // namespace Vitrane
