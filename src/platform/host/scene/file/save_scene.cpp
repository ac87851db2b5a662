/*
 * Writes the host's scene as one line of JSON that LoadScene can read. SceneWriter walks the nodes
 * and their stacks; each object, material, texture map or modifier met on the way goes into a
 * Table and is replaced by its index there. The tables are therefore complete only after the last
 * node is written, and are moved out at that point.
 */
#include <unordered_map>

#include "platform/host/animation/control.h"
#include "platform/host/params/param_block.h"
#include "platform/host/scene/file/json_objects.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"
#include "platform/host/scene/scene_file.h"

namespace Host {
namespace SceneFile {
namespace {

Json writeTransforms(const Track<Matrix3>& track) {
    return toJson(track, [](const Matrix3& matrix) { return toJson(matrix); });
}

// A material's record is just its list of names, which is what readMaterial expects.
Json writeMaterial(const Mtl& material) {
    return material.names;
}

// Things that may be shared are written once, on first use, and named by their place in a table.
class Table {
public:
    // Returns the index of a thing in the table, or null for a null pointer. Identity is the
    // address: the first thing gets 0, a second one 1, and the first again 0 without another
    // record.
    template <class Thing, class Write>
    Json placeOf(const Thing* thing, Write write) {
        if (!thing) return nullptr;
        // The place is taken from the size before write runs, so write must not add to this same
        // table, or the nested record would claim the same place. Modifiers may add texture maps
        // because those have their own table.
        const auto [place, isNew] = places_.try_emplace(thing, entries_.size());
        if (isNew) entries_.push_back(write(*thing));
        return place->second;
    }

    // Moves the records out, so a table can be taken only once.
    Json take() { return std::move(entries_); }

private:
    std::unordered_map<const void*, std::size_t> places_;
    Json entries_ = Json::array();
};

class SceneWriter {
public:
    Json write(const Interface& host) {
        const std::vector<INode*> nodes = host.nodes();
        // Numbered before the first is written, since a modifier's parameter may link to a node
        // that comes later.
        for (const INode* node : nodes) nodePlaces_.emplace(node, nodePlaces_.size());
        Json written = Json::array();
        for (const INode* node : nodes) written.push_back(writeNode(*node));

        return {{"format", formatName},       {"version", formatVersion},
                {"time", host.GetTime()},     {"importScale", host.GetImportScale()},
                {"objects", objects_.take()}, {"materials", materials_.take()},
                {"texmaps", texmaps_.take()}, {"modifiers", modifiers_.take()},
                {"nodes", std::move(written)}};
    }

private:
    Json writeNode(const INode& node) {
        Json stack = Json::array();
        for (const ModApp& app : node.modifiers()) stack.push_back(writeApplication(app));
        const Quat turn = node.GetObjOffsetRot();
        return {{"name", node.GetName()},
                {"object", objects_.placeOf(&node.GetObjectRef(), writeObject)},
                {"material", materials_.placeOf(node.GetMtl().get(), writeMaterial)},
                {"stack", std::move(stack)},
                {"transform", writeTransforms(node.nodeTMTrack())},
                {"offsetPosition", toJson(node.GetObjOffsetPos())},
                {"offsetRotation",
                 {{"xyz", toJson(Point3{turn.x, turn.y, turn.z})}, {"w", toJson(turn.w)}}},
                {"offsetScale", toJson(node.GetObjOffsetScale())},
                {"wireColor", node.GetWireColor()},
                {"showVertexColors", node.GetCVertMode()},
                {"shadeVertexColors", node.GetShadeCVerts()},
                {"vertexColorType", node.GetVertexColorType()}};
    }

    // The modifier may be shared between nodes, but box and transform belong to this one
    // application. An unset part gets no key, and readContext tests for the key.
    Json writeApplication(const ModApp& app) {
        const auto write = [this](const Modifier& modifier) { return writeModifier(modifier); };
        Json json = {{"modifier", modifiers_.placeOf(app.modifier.get(), write)}};
        if (const auto& box = app.context->box)
            json["box"] = toJson(std::array{box->pmin, box->pmax});
        if (const auto& tm = app.context->tm) json["transform"] = toJson(*tm);
        return json;
    }

    Json writeModifier(const Modifier& modifier) {
        Json references = Json::array();
        for (int index = 0; index < modifier.NumRefs(); ++index)
            references.push_back(writeReference(modifier.GetReference(index)));
        return {{"class", Json::array({modifier.ClassID().a, modifier.ClassID().b})},
                {"enabled", modifier.IsEnabled()},
                {"references", std::move(references)}};
    }

    // A target that is null, or neither a control nor a parameter block, still takes a place as
    // null, so the list keeps the length that readModifier compares with NumRefs.
    Json writeReference(const ReferenceTarget* target) {
        if (auto* control = dynamic_cast<const Control*>(target))
            return {{"transform", writeTransforms(control->track())}};
        auto* block = dynamic_cast<const IParamBlock2*>(target);
        if (!block) return nullptr;

        Json params = Json::array();
        for (const ParamDef& def : block->GetDesc().params())
            params.push_back(writeParam(def, block->entries(def.id)));
        return {{"parameters", std::move(params)}};
    }

    // The name is for whoever reads the file; the id is what counts.
    Json writeParam(const ParamDef& def, const IParamBlock2::Entries& entries) {
        const auto write = [this](const IParamBlock2::Stored& stored) {
            return std::visit([this](const auto& value) { return writeValue(value); }, stored);
        };
        // An empty tab still needs its "values" list for the reader. For other types the track
        // replaces this object, and entries must hold at least one element.
        Json json = {{"values", Json::array()}};
        if (isTab(def.type))
            for (const auto& entry : entries) json["values"].push_back(write(entry.constant));
        else
            json = toJson(entries.front(), write);
        json["id"] = def.id;
        json["name"] = def.name;
        return json;
    }

    // std::visit picks among these overloads by the stored alternative; a new alternative also
    // needs a case in readValue.
    Json writeValue(int value) { return value; }
    Json writeValue(float value) { return toJson(value); }
    Json writeValue(Point3 value) { return toJson(value); }
    Json writeValue(const std::string& value) { return value; }
    Json writeValue(const std::shared_ptr<Texmap>& map) {
        return texmaps_.placeOf(map.get(), writeTexmap);
    }
    // A link whose node has expired or is not in the scene has no place and is written as null,
    // which reads back as an empty link.
    Json writeValue(const IParamBlock2::NodeLink& link) {
        const auto found = nodePlaces_.find(link.node.lock().get());
        return found == nodePlaces_.end() ? Json() : Json(found->second);
    }

    std::unordered_map<const INode*, std::size_t> nodePlaces_;
    Table objects_, materials_, texmaps_, modifiers_;
};

}  // namespace
}  // namespace SceneFile

std::string SaveScene() {
    constexpr int noIndent = -1;
    // Names come from other programs' files, and need not be valid UTF-8.
    constexpr auto mendText = SceneFile::Json::error_handler_t::replace;
    const SceneFile::Json scene = SceneFile::SceneWriter().write(*GetCOREInterface());
    // With the library's default handler, dump would throw on invalid UTF-8. Valid non-ASCII text
    // is written unescaped.
    return scene.dump(noIndent, ' ', false, mendText) + '\n';
}

}  // namespace Host
