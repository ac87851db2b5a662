// The two buttons that turn the modifier's result into nodes of their own.

#include <cstdint>

#include "damage_clusters/clusters/connected_groups.h"
#include "engine/bridge/host_bridge.h"
#include "engine/bridge/status_line.h"
#include "pipeline/shatter.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/params/param_block.h"
#include "platform/runtime_random.h"
#include "plugin/actions/piece_nodes.h"
#include "plugin/modifier.h"
#include "plugin/vertex_color_display.h"

namespace Vitrane::VNShatter {
namespace {

/// How many nodes an action made, and how many applications or groups gave none.
struct Tally {
    int success = 0;
    int failed = 0;

    void show(const std::string& action) const {
        constexpr int milliseconds = 2000;
        DisplayTempPrompt(
            action + ": success " + std::to_string(success) + ", failed " + std::to_string(failed),
            milliseconds);
    }
};

/// Which elements of a cluster make one node.
enum class Grouping { EachCell, Connected, WholeCluster };

struct ExplodeSettings {
    Grouping grouping = Grouping::WholeCluster;
    bool glue = false;
    bool keepDamaged = false;
};

// Works out how the result is split and glued. A point cloud with no later stage and no glue puts
// each cell in a node of its own, whatever explode_by_elements says. Otherwise that switch chooses
// between connected groups and whole clusters.
ExplodeSettings readSettings(const ParamReader& read) {
    using enum Param;
    const bool laterStages = read.isOn(damage_go) || read.isOn(clusters_go);
    // explode_glue is dropped when mesh_glue is on along with a later stage, so that the same
    // elements are not glued twice.
    const bool gluedAlready = laterStages && read.isOn(mesh_glue);
    const bool bareCells = read.choice<FragmentType>(fragment_type) == FragmentType::PointCloud &&
                           !laterStages && !read.isOn(explode_glue);
    return {.grouping = bareCells                        ? Grouping::EachCell
                        : read.isOn(explode_by_elements) ? Grouping::Connected
                                                         : Grouping::WholeCluster,
            .glue = read.isOn(explode_glue) && !gluedAlready,
            .keepDamaged = read.isOn(clusters_use_damage)};
}

/// The deepest level of the last evaluation; null when that left no fragments to go with it.
ClusterLevel* levelToExplode(VNShatter& engine) {
    if (!engine.output() || engine.stageCode == Stage::Input) return nullptr;
    ClusterLevel& level = engine.clustering.root.findLevel(engine.doneMask);
    // A level of a kind after Damage counts only once it has parameters. A level that fails this,
    // or has no clusters, gives null, and the application is counted as failed.
    const bool built = level.kind() <= ClusterKind::Damage || level.hasParams();
    return built && level.clusterCount() > 0 ? &level : nullptr;
}

/// The elements of some clusters, sorted into numbered groups.
class ElementGroups {
public:
    // Numbers the groups from 0 and notes for each element id the group it belongs to. Whole
    // clusters {0, 2} and {1} among four elements give groupOf_ = {0, 1, 0, none} and count_ = 2.
    // EachCell ignores `clusters`. Ids index the vector unchecked, so elementCount must be greater
    // than the largest.
    ElementGroups(std::span<Cluster* const> clusters, int elementCount, Grouping grouping)
        : groupOf_(elementCount, none) {
        if (grouping == Grouping::EachCell) {
            // Cells outside the object are groups too, which the report counts as failed.
            for (int& group : groupOf_) group = count_++;
        } else if (grouping == Grouping::WholeCluster) {
            for (const Cluster* cluster : clusters) add(cluster->elements());
        } else {
            GroupFinder finder(elementCount);
            for (const Cluster* cluster : clusters) {
                for (const ElementGroup& group : finder.connectedGroups(cluster->elements())) {
                    add(group);
                }
            }
        }
    }

    /// The faces of each group, in ascending order.
    std::vector<std::vector<int>> faceLists(const VNMesh& mesh) const {
        // A group without faces keeps its empty list, so a list's index is still its group's
        // number and the caller can count it as failed.
        std::vector<std::vector<int>> lists(count_);
        for (int f = 0; f < mesh.numFaces(); ++f) {
            const int element = mesh.face(f).shatterData().elementId;
            // Faces of no element, and those of elements in no group, go to no list.
            if (element >= 0 && groupOf_[element] != none) lists[groupOf_[element]].push_back(f);
        }
        return lists;
    }

private:
    static constexpr int none = -1;

    void add(ElementSpan group) {
        for (const ShatterElement* element : group) groupOf_[element->id()] = count_;
        ++count_;
    }

    std::vector<int> groupOf_;
    int count_ = 0;
};

/// An engine's result, and the faces of each node to be made of it.
struct Exploded {
    Host::Mesh mesh;
    std::vector<std::vector<int>> faceLists;
};

// Gives the mesh and the face lists together, because the lists hold face numbers. They are taken
// after gluing, from the very mesh that is converted, and stay right only as long as toMaxMesh
// keeps the order of the faces.
Exploded explodeLevel(VNShatter& engine, ClusterLevel& level, const ExplodeSettings& settings,
                      Host::TimeValue t) {
    const bool skipDamaged = level.kind() == ClusterKind::Damage && !settings.keepDamaged;
    // The mask holds the damaged bit only at the Damage level with keepDamaged off; otherwise it
    // is zero and singles out no cluster.
    const std::uint32_t leftOut = skipDamaged ? ClusterDamaged : ClusterFlag{};
    const std::vector<Cluster*> skipped = level.clustersWith(leftOut);
    const std::vector<Cluster*> kept = level.clustersWithout(leftOut);

    std::optional<VNMesh> glued;
    // Glue goes into a copy, so that the engine keeps its output as evaluated; without glue that
    // output is read in place.
    if (settings.glue) engine.glueElements(glued.emplace(*engine.output()), t, skipped, kept);
    const VNMesh& mesh = glued ? *glued : *engine.output();

    const ElementGroups groups(kept, engine.fragmentData.elementCount(), settings.grouping);
    Exploded result{.faceLists = groups.faceLists(mesh)};
    mesh.toMaxMesh(result.mesh);
    return result;
}

// Packs three random bytes, the first draw ending up highest. A draw of 16384 gives a share of
// about 0.5 and, with 0.5 added for rounding, the byte 128.
std::uint32_t randomWireColor() {
    std::uint32_t color = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const float share = static_cast<float>(Runtime::rand()) * 3.0518509e-5f;
        color = color << 8 | static_cast<std::uint32_t>(share * 255 + 0.5f);
    }
    return color;
}

// Unlike a piece, the mesh is not recentred, so the node needs the source's transform and its
// whole object offset as well; without the offset the copy could lie away from the source.
void makeSnapshot(const Host::INode& source, const VNMesh& result, Host::TimeValue t) {
    Host::Interface& host = *Host::GetCOREInterface();
    std::string name = source.GetName() + "_snapshot_";
    host.MakeNameUnique(name);

    Host::Mesh mesh;
    result.toMaxMesh(mesh);
    Host::INode& node = *host.CreateObjectNode(Host::CreateNewTriObject(std::move(mesh)));
    node.SetName(name);
    node.CopyProperties(source);
    node.SetNodeTM(t, source.GetNodeTM(t));
    node.SetMtl(source.GetMtl());
    node.SetObjOffsetPos(source.GetObjOffsetPos());
    node.SetObjOffsetRot(source.GetObjOffsetRot());
    node.SetObjOffsetScale(source.GetObjOffsetScale());
    VertexColorDisplay{}.applyTo(node);
}

}  // namespace

void VitraneShatter::ExplodeFragments(Host::TimeValue t) {
    if (!ip) return;
    const ParamReader read(*this, t);
    const ExplodeSettings settings = readSettings(read);
    const std::string suffix = paramBlock()->GetStr(idOf(Param::explode_suffix), t);

    Tally tally;
    for (const auto& [node, context, engine] : applications()) {
        ClusterLevel* level =
            engine && read.isOn(Param::fragment_go) ? levelToExplode(*engine) : nullptr;
        if (!level) {
            ++tally.failed;
            continue;
        }
        engine->owner = this;  // A copied engine has had none so far.
        const auto [mesh, faceLists] = explodeLevel(*engine, *level, settings, t);
        const std::vector<Host::INode*> pieces = makePieceNodes(*node, mesh, faceLists, suffix, t);
        tally.success += std::ssize(pieces);
        // Lists that made no node are failures: 10 lists and 8 pieces add 8 to success and 2 to
        // failed.
        tally.failed += std::ssize(faceLists) - std::ssize(pieces);

        for (Host::INode* piece : pieces) {
            VertexColorDisplay{}.applyTo(*piece);
            if (read.isOn(Param::explode_assign_rnd_color)) piece->SetWireColor(randomWireColor());
        }
        if (read.isOn(Param::explode_delete)) replaceByPieces(*node, pieces);
    }
    tally.show("Explode");
}

// Takes the engine's output as it stands, whatever stage it reached, and makes one node per
// application; fragment_go and the explode settings play no part.
void VitraneShatter::SnapshotFragments(Host::TimeValue t) {
    if (!ip) return;
    Tally tally;
    for (const auto& [node, context, engine] : applications()) {
        if (const VNMesh* result = engine ? engine->output() : nullptr) {
            makeSnapshot(*node, *result, t);
            ++tally.success;
        } else {
            ++tally.failed;
        }
    }
    tally.show("Snapshot");
    ip->RedrawViews();
}

}  // namespace Vitrane::VNShatter
