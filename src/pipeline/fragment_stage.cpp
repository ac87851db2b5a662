// The Fragment stage: from the seeds to elements, and from the elements to closed fragments.

#include <algorithm>
#include <string>

#include "engine/bridge/exceptions.h"
#include "engine/bridge/status_line.h"
#include "engine/classify.h"
#include "engine/element_shape.h"
#include "engine/slicing/slice_elements.h"
#include "engine/surface/inner_faces.h"
#include "engine/voronoi/compute_cells.h"
#include "geometry/maths/affine_parts.h"
#include "geometry/parallel.h"
#include "pipeline/seed_params.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {
namespace {

std::string progressText(const std::string& percentage = "") {
    return "Fragment process..." + percentage + "[Hold Esc to cancel the process]";
}

/// Every step of the stage heeds Escape, so every percentage tells how to cancel.
void showPercent(int percent, bool /*cancellable*/) {
    ReplacePrompt(progressText(std::to_string(percent) + "% "));
}

/// The Lattice gizmo scales the seeds about its own origin and moves them; its rotation is already
/// in the lattice. Cells are then stretched about the centre of the object, which gives the same
/// fragments as cutting a squeezed copy of it would, without moving a vertex of the surface.
VNMatrix4 seedsToMesh(const VNShatter& engine, const VNMatrix4& gizmo) {
    VNPoint3 scale = gizmo.decompose().k;
    VNPoint3 origin = gizmo.getRow(3);
    const FragmentData& data = engine.fragmentData;
    if (!data.isTetra() && data.stretch != VNPoint3(1)) {
        const VNPoint3 centre = engine.modContextBox.center();
        scale = scale / data.stretch;
        origin = (origin - centre) / data.stretch + centre;
    }
    VNMatrix4 toContext;
    toContext.setScale(scale);
    toContext.setTranslationRow(origin);
    return toContext * engine.modContextTM.inverse();
}

/// Whether the elements have a volume, and coordinates that a float can hold, in the mesh's frame.
bool isUsableFrame(const VNMatrix4& toMesh, const VNBBox& latticeBox) {
    constexpr float overhang = 8;  // of a coarse, turned lattice over its box
    const VNBBox reach = latticeBox.padded(overhang * latticeBox.size().maxComponent());
    return std::isnormal(MeshFrame(toMesh).determinant()) &&
           reach.transformed(toMesh).size().isFinite();
}

SliceParams readSliceParams(const VNShatter& engine, const ParamReader& read) {
    return {.toMesh = seedsToMesh(engine, read.gizmo(GizmoId::Lattice)),
            .tolerances = {.length = read.tolerance(Param::abs_err),
                           .angle = read.tolerance(Param::relative_error)},
            .materialId = read.innerMaterialId(),
            .deleteCollinear = read.isOn(Param::mesh_delete_collinear),
            .insideLast = engine.fragmentData.isTetra()};
}

/// The seed box, a little wider so that no wall lies on a side of the object.
VNBBox cellBounds(const VNShatter& engine) {
    const VNPoint3 margin = engine.fragmentData.stretch * wallMarginOf(engine.modContextBox);
    return {engine.latticeBox.min - margin, engine.latticeBox.max + margin};
}

template <class Result>
Result unlessCancelled(std::optional<Result> result) {
    if (!result) throw CancelFragmentException();
    return std::move(*result);
}

void buildElements(VNShatter& engine, const ParamReader& read, Progress& progress) {
    FragmentData& data = engine.fragmentData;
    engine.clearElements();
    if (data.isTetra()) {
        const int seed = read.integer(Param::fragment_seed);
        data.tetrahedra = unlessCancelled(buildLatticeTetrahedra(data.lattice, seed, progress));
        return;
    }
    try {
        data.cells =
            unlessCancelled(computeCells(data.seedSet.points(), cellBounds(engine), progress));
    } catch (const VoronoiError&) {
        throw CancelFragmentException("The Fragment process aborted: no cells for these points");
    }
}

SliceResult carveFragments(VNShatter& engine, const ParamReader& read, Progress& progress) {
    const VNMesh& input = engine.input.mesh;
    const ElementSpan elements = engine.fragmentData.elements();
    const SliceParams params = readSliceParams(engine, read);
    const auto hasShape = [](const ShatterElement* e) { return e->neighbourCount() > 0; };
    if (std::ranges::none_of(elements, hasShape) ||
        !isUsableFrame(params.toMesh, engine.latticeBox) ||
        !classifyElements(input, elements, params.toMesh, params.tolerances.length,
                          engine.input.insideRule, progress)) {
        throw CancelFragmentException();
    }
    // The slicing heeds a press of Escape from its own start on, and not one that came before.
    ArmEscapeCheck();
    return unlessCancelled(sliceElements(input, elements, params, progress));
}

/// Gives every element its faces and its box, and the root level one cluster of all fragments.
void registerFragments(VNShatter& engine) {
    FragmentResult& result = engine.fragment;
    const VNMesh& mesh = result.mesh;
    const ElementSpan elements = engine.fragmentData.elements();
    // The faces of each fragment are one run, so the faces where runs meet tell where each lies.
    std::vector<int> first(elements.size(), 0), end(elements.size(), 0);
    const auto elementOf = [&](int face) { return mesh.face(face).shatterData().elementId; };
    guardedParallelFor(0, mesh.numFaces(), [&](int face) {
        const int element = elementOf(face);
        if (face == 0 || elementOf(face - 1) != element) first[element] = face;
        if (face + 1 == mesh.numFaces() || elementOf(face + 1) != element) end[element] = face + 1;
    });
    guardedParallelFor(
        0, static_cast<int>(elements.size()),
        [&](int i) { elements[i]->setFaces(first[i], end[i] - first[i], mesh); }, mediumGrain);

    result.maxElementVolume = 0;
    std::vector<ShatterElement*> fragments;
    for (ShatterElement* element : elements) {
        if (!element->isOutside()) fragments.push_back(element);
        if (!element->isCut()) continue;
        result.maxElementVolume = std::max(result.maxElementVolume, element->volume());
    }
    engine.clustering.root.addCluster().setElements(std::move(fragments));
}

/// Of `fragment_type`: a type with a name and no elements, which only a script chooses.
constexpr int elementlessType = 2;

/// A script can store any number in a type parameter. One that names no type ends the stage with
/// the parameter and the number, where it would otherwise give nothing or abort without a reason.
void refuseUnnamedType(const FragmentData& data) {
    const auto refuse = [](const char* parameter, int value) {
        throw CancelFragmentException("The Fragment process aborted: " + std::string(parameter) +
                                      " is " + std::to_string(value) + ", which names no type");
    };
    if (data.isTetra() && !data.tetraType()) refuse("tetra_type", data.subType);
    if (data.type == FragmentType::PointCloud && !data.voronoiType()) {
        refuse("voronoi_type", data.subType);
    }
    const int type = static_cast<int>(data.type);
    if (!data.isTetra() && data.type != FragmentType::PointCloud && type != elementlessType) {
        refuse("fragment_type", type);
    }
}

void recomputeFragments(VNShatter& engine, Host::TimeValue t) {
    const ScopedPrompt prompt(progressText());
    const ParamReader read(*engine.owner, t);
    const FragmentData& data = engine.fragmentData;
    FragmentResult& result = engine.fragment;

    engine.damage.invalidate();
    engine.clustering.invalidate();
    engine.clustering.root.clearAll();
    result.invalidateSlice();
    result.mesh = VNMesh(ContentFaces);
    result.fragmentCount = 0;
    engine.indexLists = {};
    ArmEscapeCheck();
    refuseUnnamedType(data);
    if (data.estimateElementCount() > readElementLimit(read)) throw MaxTetRestrictException();
    if (data.estimateElementCount() > data.affordableElementCount()) throw OutOfMemoryException();

    // The elementless type gives an empty mesh, and that is no error.
    if (data.isTetra() || data.type == FragmentType::PointCloud) {
        Progress progress(showPercent, IsEscapePressed);
        if (!result.verticesValidity.contains(t)) buildElements(engine, read, progress);
        SliceResult slices = carveFragments(engine, read, progress);
        result.mesh = std::move(slices.mesh);
        result.fragmentCount = slices.fragmentCount;
        engine.indexLists = std::move(slices.lists);
    }
    registerFragments(engine);
    result.verticesValidity = result.seedsValidity;
}

}  // namespace

void VNShatter::clearElements() {
    clustering.root.clearAll();
    fragmentData.clearElements();
    indexLists = {};
    fragment.invalidateElements();
}

bool VNShatter::runFragment(Host::TimeValue t) {
    Host::Interval materialValidity = Host::FOREVER;
    const int materialId = ParamReader(*owner, t, materialValidity).innerMaterialId();
    if (!fragment.sliceValidity.contains(t)) {
        try {
            recomputeFragments(*this, t);
        } catch (const CancelFragmentException& error) {
            ArmEscapeCheck();
            clearElements();
            DisplayTempPrompt(error.message, 5000);
            throw;
        }
    } else if (!fragment.materialValidity.contains(t)) {
        setInnerMaterialId(materialId, fragment.mesh);
    }

    // The interval of the seeds already takes the Lattice gizmo and the stretching into account.
    fragment.sliceValidity = fragment.seedsValidity;
    ParamReader(*owner, t, fragment.sliceValidity).narrowBy({Param::max_tet_amount});
    if (fragment.verticesValidity.contains(t)) fragment.verticesValidity = fragment.seedsValidity;
    fragment.materialValidity = materialValidity;
    validity &= fragment.sliceValidity & materialValidity;
    doneMask |= ClusterKind::Base;
    return true;
}

}  // namespace Vitrane::VNShatter
