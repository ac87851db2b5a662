#pragma once

/// The ways in which a change makes an engine's results stale. A stage that recomputes makes the
/// later ones stale itself, so each procedure names only the first result to go.
namespace Vitrane::VNShatter {

class VNShatter;

using Invalidation = void (*)(VNShatter&);

void InvalidateInput(VNShatter& engine);

/// The seeds, the elements and the fragments.
void InvalidateFrVertices(VNShatter& engine);
/// The seeds of a point cloud alone, so that they follow a drag while the fragments wait. Any other
/// type loses its elements and fragments too.
void InvalidateFrSeeds(VNShatter& engine);
/// The fragments; the elements stay.
void InvalidateFrSlice(VNShatter& engine);
void InvalidateFrMaterial(VNShatter& engine);

/// The damaged mesh; what each kind of damage picked stays.
void InvalidateDamTotal(VNShatter& engine);
// The picks of one kind, and the damaged mesh.
void InvalidateDamInner(VNShatter& engine);
void InvalidateDamRandom(VNShatter& engine);
void InvalidateDamBySize(VNShatter& engine);
void InvalidateDamScratches(VNShatter& engine);
void InvalidateDamChunks(VNShatter& engine);
void InvalidateDamNoise(VNShatter& engine);
void InvalidateDamMaterial(VNShatter& engine);
/// Tessellation and relax.
void InvalidateDamSTR(VNShatter& engine);

/// The clustered mesh; levels whose parameters are unchanged stay.
void InvalidateClClustering(VNShatter& engine);
void InvalidateClColor(VNShatter& engine);
void InvalidateClMaterial(VNShatter& engine);
/// Scale, tessellation and relax, and the attributes, which are made before the scaling.
void InvalidateClSTR(VNShatter& engine);

/// The map channels of every stage's mesh.
void InvalidateMapping(VNShatter& engine);

}  // namespace Vitrane::VNShatter
