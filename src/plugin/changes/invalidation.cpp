#include "plugin/changes/invalidation.h"

#include "engine/bridge/param_ids.h"
#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {

void InvalidateInput(VNShatter& engine) {
    engine.input.validity.SetEmpty();
}

void InvalidateFrVertices(VNShatter& engine) {
    engine.fragment.invalidate();
}

void InvalidateFrSeeds(VNShatter& engine) {
    engine.fragment.seedsValidity.SetEmpty();
    if (engine.fragmentData.type != FragmentType::PointCloud) InvalidateFrVertices(engine);
}

void InvalidateFrSlice(VNShatter& engine) {
    engine.fragment.sliceValidity.SetEmpty();
    InvalidateFrMaterial(engine);
}

void InvalidateFrMaterial(VNShatter& engine) {
    engine.fragment.materialValidity.SetEmpty();
}

void InvalidateDamTotal(VNShatter& engine) {
    engine.damage.totalValidity.SetEmpty();
    InvalidateDamMaterial(engine);
    InvalidateDamSTR(engine);
}

void InvalidateDamInner(VNShatter& engine) {
    engine.damage.innerValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamRandom(VNShatter& engine) {
    engine.damage.randomValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamBySize(VNShatter& engine) {
    engine.damage.bySizeValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamScratches(VNShatter& engine) {
    engine.damage.scratchesValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamChunks(VNShatter& engine) {
    engine.damage.dentsValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamNoise(VNShatter& engine) {
    engine.damage.noiseValidity.SetEmpty();
    InvalidateDamTotal(engine);
}

void InvalidateDamMaterial(VNShatter& engine) {
    engine.damage.materialValidity.SetEmpty();
}

void InvalidateDamSTR(VNShatter& engine) {
    engine.damage.strValidity.SetEmpty();
}

void InvalidateClClustering(VNShatter& engine) {
    engine.clustering.invalidate();
}

void InvalidateClColor(VNShatter& engine) {
    engine.clustering.colorValidity.SetEmpty();
}

void InvalidateClMaterial(VNShatter& engine) {
    engine.clustering.materialValidity.SetEmpty();
}

void InvalidateClSTR(VNShatter& engine) {
    engine.clustering.strValidity.SetEmpty();
}

void InvalidateMapping(VNShatter& engine) {
    engine.invalidateMapping();
}

}  // namespace Vitrane::VNShatter
