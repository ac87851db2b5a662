/*
 * Turns short test requests into the calls that a host makes on a loaded plug-in. A Studio empties
 * the scene, adds nodes and records prompts; a Subject pairs one node with its top modifier and
 * writes parameters, drags gizmos and evaluates. Reads, writes and evaluations use the host's
 * current time, except for keys, which name their own. Writing a parameter does not ask for a
 * mesh, so results appear at the next evaluation.
 */
#include "support/studio.h"

#include <numbers>
#include <ranges>
#include <stdexcept>

#include "platform/host/objects/tri_object.h"
#include "platform/host/viewport/gizmo_drag.h"
#include "platform/windows/keyboard.h"

namespace Vitrane::Testing {
namespace {

void require(bool condition, const std::string& complaint) {
    if (!condition) throw std::invalid_argument(complaint);
}

Host::TimeValue now() {
    return Studio::host().GetTime();
}

Host::ClassDesc2& modifierClass() {
    return *Studio::library().classes().front();
}

Host::Mesh evaluatedMesh(Host::INode& node) {
    const auto object = Host::asTriObject(node.EvalWorldState(now()), now());
    require(object != nullptr, node.GetName() + " has no mesh");
    return object->GetMesh();
}

}  // namespace

Subject::Subject(Host::INode& node) : node_(Host::share(node)) {
    // This check must come first, because `back()` on an empty stack is undefined.
    require(!node.modifiers().empty(), node.GetName() + " has no modifier");
    modifier_ = node.modifiers().back().modifier;
}

// The gizmo's id doubles as the modifier's reference index here and as the sub-object level in
// `openLevel`, so the three numberings must agree.
Host::Control& Subject::gizmo(GizmoId gizmo) const {
    return dynamic_cast<Host::Control&>(*modifier_->GetReference(static_cast<int>(gizmo)));
}

Host::FPInterface& Subject::script() const {
    return *modifier_->GetInterface({0x3012699e, 0x1542316e});
}

void Subject::edit() const {
    if (Studio::host().GetCurEditObject() != modifier_.get())
        Studio::host().BeginEditing(*modifier_);
}

void Subject::choose(Fracture fracture) const {
    if (const TetraType* lattice = std::get_if<TetraType>(&fracture)) {
        set(Param::fragment_type, static_cast<int>(FragmentType::Lattice));
        set(Param::tetra_type, static_cast<int>(*lattice));
    } else {
        set(Param::fragment_type, static_cast<int>(FragmentType::PointCloud));
        set(Param::voronoi_type, static_cast<int>(std::get<VoronoiType>(fracture)));
    }
    // Fragmenting is off for this one evaluation, whose result is dropped, and then gets its
    // earlier value back. Choosing a type on a subject that already fragments therefore leaves it
    // switched on.
    const double fragmenting = get(Param::fragment_go);
    set(Param::fragment_go, 0);
    node_->EvalWorldState(now());
    set(Param::fragment_go, fragmenting);
}

// The parameter's declared type picks the alternative, and anything but a float becomes an integer
// cut towards zero: 2.9 is written as 2. `get` passes 0 just to learn the type.
Host::PB2Value Subject::valueFor(Param param, double value) const {
    if (params().GetDesc().GetParamDef(idOf(param))->type == Host::ParamType::Float) {
        return static_cast<float>(value);
    }
    return static_cast<int>(value);
}

double Subject::get(Param param) const {
    if (std::holds_alternative<float>(valueFor(param, 0))) {
        return params().GetFloat(idOf(param), now());
    }
    return params().GetInt(idOf(param), now());
}

void Subject::set(Param param, double value) const {
    require(params().SetFromScript(idOf(param), now(), valueFor(param, value)),
            "parameter " + std::to_string(idOf(param)) + " takes no number");
}

void Subject::set(const Settings& settings) const {
    // Settings apply in the order given, so a later entry for the same parameter wins, and those
    // before one that throws stay applied.
    for (const auto& [param, value] : settings) set(param, value);
}

void Subject::setKey(Param param, Host::TimeValue t, double value) const {
    require(params().SetKey(idOf(param), t, valueFor(param, value)),
            "parameter " + std::to_string(idOf(param)) + " takes no keys");
}

void Subject::enter(Param param, double value) const {
    // The hold must be open before the write for the change to be recorded for undo.
    Host::theHold.Begin();
    set(param, value);
    Host::theHold.Accept("Parameter Change");
}

void Subject::setPoints(std::vector<Host::Point3> points) const {
    choose(VoronoiType::Custom);
    script().Invoke("SetPC", {std::move(points), false});
}

void Subject::addSource(Host::INode& source) const {
    choose(VoronoiType::Object);
    const Host::ParamID list = idOf(Param::voronoi_object_obj_list);
    // The current count is the index one past the end, so the source is appended: after two
    // sources it goes to index 2.
    require(params().SetFromScript(list, now(), &source, params().Count(list)),
            source.GetName() + " cannot be a source");
}

void Subject::setMap(const std::shared_ptr<Host::Texmap>& map) const {
    params().SetValue(idOf(Param::clusters_by_texture_map), now(), map.get());
    set(Param::clusters_by_texture_map_enable, 1);
}

void Subject::openLevel(GizmoId gizmo) const {
    edit();
    Studio::host().SetSubObjectLevel(static_cast<int>(gizmo));
}

void Subject::move(GizmoId gizmo, Host::Point3 offset) const {
    // The drag below names no gizmo and acts on the open level, so the level must be opened first.
    openLevel(gizmo);
    require(Host::MoveGizmo(offset), "the gizmo cannot be moved");
}

void Subject::rotate(GizmoId gizmo, Host::Point3 degrees) const {
    openLevel(gizmo);
    const Host::Point3 radians = degrees * (std::numbers::pi_v<float> / 180);
    require(Host::RotateGizmo(Host::EulerToQuat(radians)), "the gizmo cannot be turned");
}

void Subject::scale(GizmoId gizmo, Host::Point3 factors) const {
    openLevel(gizmo);
    require(Host::ScaleGizmo(factors), "the gizmo cannot be scaled");
}

Host::Mesh Subject::evaluate() const {
    return evaluatedMesh(*node_);
}

Host::Mesh Subject::evaluateAnew() const {
    const Host::ModContext& context = *node_->modifiers().back().context;
    Host::RemapDir remap;
    const auto copy = std::make_shared<Host::INode>(remap.CloneRef(&node_->GetObjectRef()));
    // Just the box and the transform of the old context are passed on; anything else it holds
    // stays behind.
    copy->AddModifier(remap.CloneRef(modifier_.get()), {context.box, context.tm});
    return Subject(*copy).evaluate();
}

Studio::Studio() {
    library();
    host().Reset();
    // The callback captures `this` and writes to the members. The subscription is declared last in
    // the class, so it is destroyed before them.
    promptSubscription_ =
        host().observePrompts([this](const std::string& text) { promptShown(text); });
}

Studio::~Studio() {
    // A key still held would outlast this studio and could abort the next one's evaluation.
    Win::releaseKey(Win::Key::Escape);
    host().Reset();
}

Host::PluginLibrary& Studio::library() {
    static Host::PluginLibrary plugin(VITRANE_PLUGIN_FILE);
    return plugin;
}

Param Studio::param(std::string_view name) {
    const Host::ParamBlockDesc2& block = *modifierClass().paramBlockDescs().front();
    // The search runs from the end, so where several parameters share a name the last one declared
    // is found.
    for (const Host::ParamDef& def : block.params() | std::views::reverse) {
        if (def.name == name) return static_cast<Param>(def.id);
    }
    throw std::invalid_argument("no parameter is called " + std::string(name));
}

Host::INode& Studio::addNode(Host::Mesh mesh, std::string name) {
    Host::INode& node = *host().CreateObjectNode(Host::CreateNewTriObject(std::move(mesh)));
    node.SetName(std::move(name));
    return node;
}

Subject Studio::apply(Host::INode& node) {
    node.AddModifier(modifierClass().Create());
    const Subject subject(node);
    subject.edit();
    return subject;
}

Subject Studio::shatter(Host::Mesh mesh, Fracture fracture, const Settings& settings) {
    const Subject subject = apply(addNode(std::move(mesh)));
    // The order matters: choosing evaluates with fragmenting off and fits the defaults, then the
    // switch goes on, and the caller's settings come last so that they override both.
    subject.choose(fracture);
    subject.set(Param::fragment_go, 1);
    subject.set(settings);
    return subject;
}

void Studio::pressEscapeAt(std::string text, int skip) {
    escapeText_ = std::move(text);
    escapeSkip_ = skip;
}

void Studio::promptShown(const std::string& text) {
    prompts_.push_back(text);
    // An empty prompt stack ends the hold on the key, and its text is not matched. Otherwise the
    // skip count falls only on a match: with a skip of 2, two matching prompts pass and the third
    // presses Escape.
    if (host().promptDepth() == 0) {
        Win::releaseKey(Win::Key::Escape);
    } else if (escapeText_ && text.find(*escapeText_) != std::string::npos && escapeSkip_-- == 0) {
        // Clearing the text makes the request fire once; later matches do nothing until it is
        // armed again.
        escapeText_.reset();
        Win::pressKey(Win::Key::Escape);
    }
}

Host::Mesh worldMesh(Host::INode& node) {
    Host::Mesh mesh = evaluatedMesh(node);
    const Host::Matrix3 toWorld = node.GetObjTMBeforeWSM(now());
    toWorld.TransformPoints(mesh.verts);
    if (mesh.specifiedNormals) {
        // Normals do not follow points under uneven scaling. If x is stretched by 2, a normal
        // along (1, 1, 0) must end up along (1, 2, 0), not (2, 1, 0), and its length changes,
        // hence the normalizing below.
        const Host::Matrix3 upright = Host::NormalMatrix(toWorld);
        for (Host::Point3& normal : mesh.specifiedNormals->normals) {
            normal = Normalize(upright.VectorTransform(normal));
        }
    }
    return mesh;
}

}  // namespace Vitrane::Testing
