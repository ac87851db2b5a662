/*
 * Wraps each way of going stale in a function of one signature, so that the modifier can pass any
 * of them to forEachEngine as an Invalidation. They only forward to the engine or to one of its
 * stages, and hold no state of their own.
 */
#include "plugin/changes/invalidation.h"

#include "pipeline/shatter.h"

namespace Vitrane::VNShatter {

// The modifier follows this with InvalidateFrVertices, both when its input changes and when its
// settings are replaced.
void InvalidateInput(VNShatter& engine) {
    engine.input.invalidate();
}

void InvalidateFrVertices(VNShatter& engine) {
    engine.fragment.invalidate();
}

void InvalidateFrSeeds(VNShatter& engine) {
    engine.invalidateSeeds();
}

void InvalidateFrSlice(VNShatter& engine) {
    engine.fragment.invalidateSlice();
}

void InvalidateFrMaterial(VNShatter& engine) {
    engine.fragment.invalidateMaterial();
}

void InvalidateDamTotal(VNShatter& engine) {
    engine.damage.invalidateTotal();
}

void InvalidateDamInner(VNShatter& engine) {
    engine.damage.invalidateInner();
}

void InvalidateDamRandom(VNShatter& engine) {
    engine.damage.invalidateRandom();
}

void InvalidateDamBySize(VNShatter& engine) {
    engine.damage.invalidateBySize();
}

void InvalidateDamScratches(VNShatter& engine) {
    engine.damage.invalidateScratches();
}

// Chunks go by the name of dents in the damage stage.
void InvalidateDamChunks(VNShatter& engine) {
    engine.damage.invalidateDents();
}

void InvalidateDamNoise(VNShatter& engine) {
    engine.damage.invalidateNoise();
}

void InvalidateDamMaterial(VNShatter& engine) {
    engine.damage.invalidateMaterial();
}

void InvalidateDamSTR(VNShatter& engine) {
    engine.damage.invalidateSTR();
}

void InvalidateClClustering(VNShatter& engine) {
    engine.clustering.invalidate();
}

void InvalidateClColor(VNShatter& engine) {
    engine.clustering.invalidateColor();
}

void InvalidateClMaterial(VNShatter& engine) {
    engine.clustering.invalidateMaterial();
}

void InvalidateClSTR(VNShatter& engine) {
    engine.clustering.invalidateSTR();
}

// Asked of the engine rather than a stage, because the meshes of several stages carry map
// channels.
void InvalidateMapping(VNShatter& engine) {
    engine.invalidateMapping();
}

}  // namespace Vitrane::VNShatter
