/*
 * Publishes the modifier's point cloud functions and a static explode function to scripts. Two
 * dispatchers match a function id, unpack the parameters by position and store the result. The
 * modifier's leads to SetPC and GetPC; the static one leads to explodeToElements, which needs no
 * modifier and gives the faces of a node's evaluated mesh to makePieceNodes. Unsuitable arguments
 * or settings are thrown as a MAXException, while an unknown id returns a status.
 */
#include "plugin/actions/scripting.h"

#include "engine/bridge/host_bridge.h"
#include "pipeline/shatter.h"
#include "platform/host/mesh/detach.h"
#include "platform/host/objects/tri_object.h"
#include "platform/host/params/param_block.h"
#include "plugin/actions/piece_nodes.h"
#include "plugin/library.h"
#include "plugin/modifier.h"
#include "resources/string_ids.h"

namespace Vitrane::VNShatter {
namespace {

using Host::FPType;

// One numbering serves both interfaces, yet each dispatcher accepts only its own ids:
// explodeToElementsId sent to the modifier gives FPS_NO_SUCH_FUNCTION.
enum Function : Host::FunctionID { setPC, getPC, explodeToElementsId };

// The order and types of the parameters here must match the indexed params.get calls in
// _dispatch_fn; change them together.
const Host::FPInterfaceDesc ivnshatter_mixin_desc{
    .id = {0x3012699e, 0x1542316e},
    .internalName = "IVNShatter",
    .functions = {{.id = setPC,
                   .name = "SetPC",
                   .description = "Set point cloud points of custom type in world space",
                   .result = FPType::Bool,
                   .params = {{"points", FPType::PointTab}, {"keep", FPType::Bool}}},
                  {.id = getPC,
                   .name = "GetPC",
                   .description = "Get point cloud points in world space",
                   .result = FPType::Array,
                   .params = {{"node", FPType::Node}}}}};

/// The static scripting interface `VNExternal`.
class VNExternalFuncImp final : public Host::FPStaticInterface {
public:
    VNExternalFuncImp()
        : FPStaticInterface(GetVitraneShatterDesc(),
                            {.id = {0x3042699e, 0x1562316e},
                             .internalName = "VNExternal",
                             .functions = {{.id = explodeToElementsId,
                                            .name = "explodeToElements",
                                            .descriptionId = Text::explodeToElements,
                                            .result = FPType::Array,
                                            .params = {{"node", FPType::Node},
                                                       {"delete_orig", FPType::Bool},
                                                       {"suffix", FPType::String}}}}}) {}

    Host::FPStatus _dispatch_fn(Host::FunctionID id, Host::TimeValue t, Host::FPValue& result,
                                const Host::FPParams& params) override {
        if (id != explodeToElementsId) return Host::FPS_NO_SUCH_FUNCTION;
        result = explodeToElements(params.get<Host::INode*>(0), params.get<bool>(1),
                                   params.get<std::string>(2), t);
        return Host::FPS_OK;
    }

private:
    /// Makes a node of every element of the node's mesh.
    static std::vector<Host::INode*> explodeToElements(Host::INode* node, bool deleteOriginal,
                                                       const std::string& suffix,
                                                       Host::TimeValue t) {
        if (!node) {
            throw Host::MAXException("The specified node value cannot be null or undefined.");
        }
        const std::shared_ptr<Host::TriObject> object =
            Host::asTriObject(node->EvalWorldState(t), t);
        if (!object) {
            throw Host::MAXException("The specified node value cannot be converted to TriObject.");
        }
        // This refers to the mesh inside `object`, which therefore has to live until the pieces
        // are made.
        const Host::Mesh& mesh = object->GetMesh();
        std::vector<Host::INode*> pieces =
            makePieceNodes(*node, mesh, Host::ElementFaces(mesh), suffix, t);
        if (deleteOriginal) replaceByPieces(*node, pieces);
        return pieces;
    }
};

// Built during static initialization, which calls GetVitraneShatterDesc() at that point. That
// function must not depend on a static object of another source file, since the order between
// files is not fixed.
VNExternalFuncImp theVNExternal;

void requirePointCloud(const ParamReader& read) {
    if (read.choice<FragmentType>(Param::fragment_type) != FragmentType::PointCloud) {
        throw Host::MAXException(
            "The appropriate fragment type is not selected. Select PointCloud type.");
    }
}

// Says something useful only for a point cloud, so both callers run requirePointCloud first.
bool isCustomCloud(const ParamReader& read) {
    return read.choice<VoronoiType>(Param::voronoi_type) == VoronoiType::Custom;
}

}  // namespace

const Host::FPInterfaceDesc& FPVitraneShatter::GetDesc() const {
    return ivnshatter_mixin_desc;
}

Host::FPStatus FPVitraneShatter::_dispatch_fn(Host::FunctionID id, Host::TimeValue t,
                                              Host::FPValue& result, const Host::FPParams& params) {
    switch (id) {
        case setPC:
            result = SetPC(params.get<std::vector<Host::Point3>>(0), params.get<bool>(1), t);
            return Host::FPS_OK;
        case getPC: result = GetPC(params.get<Host::INode*>(0), t); return Host::FPS_OK;
        default: return Host::FPS_NO_SUCH_FUNCTION;
    }
}

// The three checks come before the first write, so a call that they refuse leaves both arrays as
// they were.
bool VitraneShatter::SetPC(std::span<const Host::Point3> points, bool keep, Host::TimeValue t) {
    const ParamReader read(*this, t);
    requirePointCloud(read);
    if (!isCustomCloud(read)) {
        throw Host::MAXException(
            "The appropriate point cloud type is not selected. Select Custom type.");
    }
    if (points.empty()) {
        throw Host::MAXException("Number of points less than 1 or pointsArray is undefined.");
    }

    Host::IParamBlock2& block = *paramBlock();
    const Host::ParamID positions = idOf(Param::voronoi_custom_points);
    const Host::ParamID selection = idOf(Param::voronoi_custom_selection);
    // With `keep`, 5 stored points and 3 new ones give first = 5 and last = 7, and the arrays grow
    // to 8. Without it, first = 0 and last = 2, and they are cut or grown to 3. The check for an
    // empty list ensures that last is never below first.
    const int first = keep ? block.Count(positions) : 0;
    const int last = first + static_cast<int>(points.size()) - 1;
    {
        // The inner braces end this before the last position is written. Inside them that write
        // would be quiet too, and nothing would announce the new points.
        const QuietWrites quiet(*this);
        block.SetCount(positions, last + 1);
        block.SetCount(selection, last + 1);
        for (int i = first; i < last; ++i) block.SetValue(positions, t, points[i - first], i);
        // This loop runs through `last`, one further than the loop over positions, because no
        // later write fills the final selection entry. Points kept from before keep their
        // selection.
        for (int i = first; i <= last; ++i) block.SetValue(selection, t, 0, i);
    }
    // One message covers the whole update.
    return block.SetValue(positions, t, points.back(), last);
}

std::vector<Host::Point3> VitraneShatter::GetPC(const Host::INode* node, Host::TimeValue t) {
    const ParamReader read(*this, t);
    requirePointCloud(read);
    std::vector<Host::Point3> points;
    if (isCustomCloud(read)) {
        // Custom points are stored in world space already, so no matrix is applied, and `node`
        // plays no part.
        for (int i = 0; i < read.count(Param::voronoi_custom_points); ++i) {
            points.push_back(ToHostPoint3(read.point(Param::voronoi_custom_points, i)));
        }
        return points;
    }
    if (!ip) return points;
    for (const Application& application : applications()) {
        if (node && application.node.get() != node) continue;
        if (application.engine) {
            // Generated seeds lie in the gizmo's frame. The matrix depends on the node and its
            // context, so it is worked out anew for each application.
            const Host::Matrix3 toWorld =
                CompGizmoMatrix(t, application.node.get(), application.context.get(),
                                gizmoController(GizmoId::Lattice));
            const VoroSeedSet& seeds = application.engine->fragmentData.seedSet;
            for (int i = 0; i < seeds.pointCount(); ++i) {
                points.push_back(ToHostPoint3(seeds.point(i)) * toWorld);
            }
        }
        // Reached only by the requested node, so at most one application answers for it; if that
        // one has no engine, the list stays empty.
        if (node) break;
    }
    return points;
}

}  // namespace Vitrane::VNShatter
