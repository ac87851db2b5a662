/*
 * Rebuilds a scene from its text. LoadScene parses the text, checks the header and lets
 * SceneReader build the nodes apart from the running scene; the host is reset only after that has
 * succeeded, so a refused text leaves the current scene in place. SceneReader fills one table per
 * kind of thing, and records refer to entries by index, so the order of reading matters.
 */
#include <cmath>

#include "platform/host/animation/control.h"
#include "platform/host/core/hold.h"
#include "platform/host/params/param_block.h"
#include "platform/host/plugins/class_desc.h"
#include "platform/host/scene/file/json_objects.h"
#include "platform/host/scene/interface.h"
#include "platform/host/scene/modifier.h"
#include "platform/host/scene/node.h"
#include "platform/host/scene/scene_file.h"

namespace Host {
namespace SceneFile {
namespace {

// Far beyond any artist's stack. Each change of a stack costs its whole length.
constexpr std::size_t maxStackLength = 256;

Json parse(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The parser counts the end of input as one more byte, so running out of text reports a
        // position past its size: "[1" has 2 bytes and fails at byte 3.
        throw SceneFileError(error.byte > text.size()
                                 ? "the scene is cut short"
                                 : "not a scene: bad syntax at byte " + std::to_string(error.byte));
    } catch (const Json::out_of_range&) {
        // Valid syntax can still exceed a float, as 1e99 does.
        throw SceneFileError("a number is too large");
    }
}

std::shared_ptr<const Mtl> readMaterial(const Field& field) {
    const auto material = std::make_shared<Mtl>();
    for (const Field& name : field.items()) material->names.push_back(name.text());
    return material;
}

void readPlacement(const Field& field, INode& node) {
    node.setTMTrack(field["transform"].track(&Field::transform));
    const Point3 position = field["offsetPosition"].point(), scale = field["offsetScale"].point();
    const Point3 xyz = field["offsetRotation"]["xyz"].point();
    const float w = field["offsetRotation"]["w"].real();
    // point() and real() accept infinities and NaN, unlike transform(), so the offsets are checked
    // before the first one is set.
    if (!IsFinite(position) || !IsFinite(scale) || !IsFinite(xyz) || !std::isfinite(w))
        field.fail("an offset must be finite");
    node.SetObjOffsetPos(position);
    node.SetObjOffsetRot({xyz.x, xyz.y, xyz.z, w});
    node.SetObjOffsetScale(scale);
}

// Both parts are optional, and an absent one keeps the default of ModContext. A box is six
// numbers, pmin first, as writeApplication puts them.
ModContext readContext(const Field& field) {
    ModContext context;
    if (field.has("box")) {
        const std::vector<Point3> corners = field["box"].points(2);
        context.box = {corners[0], corners[1]};
    }
    if (field.has("transform")) context.tm = field["transform"].transform();
    return context;
}

// Builds a file's nodes outside the scene.
class SceneReader {
public:
    std::vector<std::shared_ptr<INode>> read(const Field& scene) {
        const HoldSuspend unrecorded;
        const DisableRefMsgs quiet;
        for (const Field& field : scene["objects"].items()) objects_.push_back(readObject(field));
        for (const Field& field : scene["materials"].items())
            materials_.push_back(readMaterial(field));
        for (const Field& field : scene["texmaps"].items()) texmaps_.push_back(readTexmap(field));

        // Modifiers list nodes, and nodes carry modifiers: the stacks come last.
        const std::vector<Field> nodes = scene["nodes"].items();
        // Nodes precede modifiers because a parameter may link to a node through nodes_. One node
        // is pushed per field, so nodes[i] and nodes_[i] belong together when the stacks are read.
        for (const Field& field : nodes) nodes_.push_back(readNode(field));
        for (const Field& field : scene["modifiers"].items())
            modifiers_.push_back(readModifier(field));
        for (std::size_t i = 0; i < nodes.size(); ++i) readStack(nodes[i]["stack"], *nodes_[i]);
        return nodes_;
    }

private:
    // Nodes that give the same object index share one object. The object is required, whereas a
    // null material just skips SetMtl.
    std::shared_ptr<INode> readNode(const Field& field) const {
        const auto node = std::make_shared<INode>(field["object"].entryOf(objects_));
        node->SetName(field["name"].text());
        readPlacement(field, *node);
        if (!field["material"].isNull()) node->SetMtl(field["material"].entryOf(materials_));
        node->SetWireColor(field["wireColor"].integer<std::uint32_t>());
        node->SetCVertMode(field["showVertexColors"].integer());
        node->SetShadeCVerts(field["shadeVertexColors"].integer());
        node->SetVertexColorType(field["vertexColorType"].integer());
        return node;
    }

    // Adds the modifiers in file order. Two stacks may name the same modifier, which is then
    // shared, but each entry has its own context.
    void readStack(const Field& field, INode& node) const {
        const std::vector<Field> apps = field.items();
        if (apps.size() > maxStackLength) field.fail("too many modifiers");
        for (const Field& app : apps)
            node.AddModifier(app["modifier"].entryOf(modifiers_), readContext(app));
    }

    std::shared_ptr<Modifier> readModifier(const Field& field) const {
        const auto id = field["class"].integers<std::uint32_t>();
        // A class is a pair of 32-bit numbers; a list of another length ends in the same failure
        // as an unknown class.
        ClassDesc2* desc = id.size() == 2 ? GetCOREInterface()->FindClass({id[0], id[1]}) : nullptr;
        const std::shared_ptr<Modifier> modifier = desc ? desc->Create() : nullptr;
        if (!modifier) field.fail("no loaded plug-in has this class of modifier");

        const std::vector<Field> references = field["references"].items();
        // The loop below indexes references by the modifier's own count, so a shorter list would
        // be read past its end.
        if (std::ssize(references) != modifier->NumRefs())
            field.fail("expected " + std::to_string(modifier->NumRefs()) + " references");
        for (int index = 0; index < modifier->NumRefs(); ++index)
            readReference(references[index], modifier->GetReference(index));
        if (!field["enabled"].flag()) modifier->SetAFlag(A_MOD_DISABLED);
        // Load comes last, when the references and the flag hold the file's state.
        modifier->Load();
        return modifier;
    }

    // Fills what the new modifier already refers to instead of replacing it. A null field leaves
    // the target as created, and a null target matches neither cast.
    void readReference(const Field& field, ReferenceTarget* target) const {
        if (field.isNull()) return;
        if (auto* control = dynamic_cast<Control*>(target))
            control->setTrack(field["transform"].track(&Field::transform));
        if (auto* block = dynamic_cast<IParamBlock2*>(target))
            for (const Field& param : field["parameters"].items()) readParam(param, *block);
    }

    // Finds the parameter by id and ignores the stored name. Parameters that the file does not
    // list are not touched.
    void readParam(const Field& field, IParamBlock2& block) const {
        const ParamDef* def = block.GetDesc().GetParamDef(field["id"].integer());
        if (!def) field.fail("the modifier has no such parameter");
        if (field.has("keys") && !def->animatable) field.fail("this parameter cannot have keys");

        const auto read = [&](const Field& value) { return readValue(value, def->type); };
        // A tab gets one entry without keys per listed value, so two values give two entries;
        // another type gets a single track.
        IParamBlock2::Entries entries;
        if (isTab(def->type))
            for (const Field& value : field["values"].items()) entries.push_back({read(value)});
        else
            entries.push_back(field.track(read));
        block.setEntries(def->id, std::move(entries));
    }

    // The declared type, not the JSON, decides which alternative is stored; booleans are kept as
    // integers. A node tab leaves the switch and becomes a link, empty for null.
    IParamBlock2::Stored readValue(const Field& field, ParamType type) const {
        switch (type) {
            case ParamType::Bool:
            case ParamType::BoolTab:
            case ParamType::Int: return field.integer();
            case ParamType::Float: return field.real();
            case ParamType::String: return field.text();
            case ParamType::PointTab: return field.point();
            case ParamType::Texmap: return field.isNull() ? nullptr : field.entryOf(texmaps_);
            case ParamType::NodeTab: break;
        }
        return IParamBlock2::NodeLink{field.isNull() ? nullptr : field.entryOf(nodes_)};
    }

    std::vector<std::shared_ptr<Object>> objects_;
    std::vector<std::shared_ptr<const Mtl>> materials_;
    std::vector<std::shared_ptr<Texmap>> texmaps_;
    std::vector<std::shared_ptr<INode>> nodes_;
    std::vector<std::shared_ptr<Modifier>> modifiers_;
};

}  // namespace
}  // namespace SceneFile

void LoadScene(std::string_view text) {
    using namespace SceneFile;
    // The Field objects point into json, so it has to live until the nodes are built.
    const Json json = parse(text);
    const Field scene(json, "scene");
    // has() comes first because operator[] on a constant Json needs an existing key.
    if (!scene.has("format") || json["format"] != formatName) throw SceneFileError("not a scene");
    if (scene["version"].integer() != formatVersion) scene.fail("an unknown version of the format");

    const TimeValue time = scene["time"].integer();
    if (!FOREVER.contains(time)) scene["time"].fail("no moment of the animation");
    const float importScale = scene["importScale"].real();
    // isnormal refuses zero, subnormals, infinities and NaN, but lets negative numbers through.
    if (!std::isnormal(importScale) || importScale < 0)
        scene["importScale"].fail("expected a positive number");
    const std::vector<std::shared_ptr<INode>> nodes = SceneReader().read(scene);

    Interface& host = *GetCOREInterface();
    // Reset sets the time to 0 and the scale to 1, so the loaded values must follow it.
    host.Reset();
    host.SetTime(time);
    host.SetImportScale(importScale);
    for (const auto& node : nodes) host.AddNode(node);
}

}  // namespace Host
