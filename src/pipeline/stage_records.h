#pragma once

#include <vector>

#include "damage_clusters/clusters/cluster_level.h"
#include "engine/classify.h"
#include "geometry/mesh/mesh.h"
#include "platform/host/maths/interval.h"

/// What each stage keeps between evaluations. A result is recomputed when the time lies outside its
/// interval; emptying an interval is the one way to ask for that. Each record's operations name
/// what becomes stale, and take along what was made from it.
namespace Vitrane::VNShatter {

struct InputData {
    Host::Interval validity = Host::NEVER;
    /// Repaired, every face tagged with its own index, the triangle tree built.
    VNMesh mesh{0};
    /// A repaired mesh faces out of its solids, so that solids within solids count as inside.
    InsideRule insideRule = InsideRule::OddCrossings;

    void invalidate() { validity = Host::NEVER; }
};

struct FragmentResult {
    Host::Interval sliceValidity = Host::NEVER;     ///< The mesh, index lists and root cluster.
    Host::Interval seedsValidity = Host::NEVER;     ///< The lattice nodes or seed points.
    Host::Interval verticesValidity = Host::NEVER;  ///< The tetrahedra or cells.
    Host::Interval materialValidity = Host::NEVER;  ///< The material of the inner faces.
    VNMesh mesh{0};
    float maxElementVolume = 0;  ///< The largest box volume of a cut element.
    int fragmentCount = 0;

    /// The vertices and faces alone. Later stages start from this, so that their result does not
    /// depend on whether the fragment mesh was once the output and got attributes.
    VNMesh bareMesh() const {
        VNMesh bare(ContentFaces);
        bare.vertices = mesh.vertices;
        bare.faces = mesh.faces;
        return bare;
    }

    /// The seeds and all that follows from them.
    void invalidate() {
        invalidateSeeds();
        invalidateElements();
    }
    /// The seeds alone: the elements wait, as they stand, until the seeds are made again.
    void invalidateSeeds() { seedsValidity = Host::NEVER; }
    /// The elements and the fragments; the seeds stay.
    void invalidateElements() {
        verticesValidity = Host::NEVER;
        invalidateSlice();
    }
    /// The fragments; the elements stay.
    void invalidateSlice() {
        sliceValidity = Host::NEVER;
        invalidateMaterial();
    }
    void invalidateMaterial() { materialValidity = Host::NEVER; }
};

struct DamageData {
    VNMesh mesh{0};      ///< The output.
    VNMesh baseMesh{0};  ///< The output before tessellation and relax.
    bool glued = false;  ///< Whether the base mesh is; a held spinner puts the gluing off.

    Host::Interval totalValidity = Host::NEVER;
    Host::Interval innerValidity = Host::NEVER;
    Host::Interval randomValidity = Host::NEVER;
    Host::Interval bySizeValidity = Host::NEVER;
    Host::Interval scratchesValidity = Host::NEVER;
    Host::Interval dentsValidity = Host::NEVER;
    Host::Interval noiseValidity = Host::NEVER;
    Host::Interval materialValidity = Host::NEVER;
    Host::Interval strValidity = Host::NEVER;  ///< Tessellation and relax.

    /// The elements that each kind of damage picked, kept while that kind's interval holds.
    std::vector<int> randomIds, bySizeIds, scratchesIds, dentsIds, noiseIds;

    /// The picks of every kind, and the damaged mesh.
    void invalidate() {
        innerValidity = randomValidity = bySizeValidity = Host::NEVER;
        scratchesValidity = dentsValidity = noiseValidity = Host::NEVER;
        invalidateTotal();
    }
    /// The damaged mesh; what each kind of damage picked stays.
    void invalidateTotal() {
        totalValidity = Host::NEVER;
        invalidateMaterial();
        invalidateSTR();
    }
    // The picks of one kind, and the damaged mesh.
    void invalidateInner() { invalidatePicks(innerValidity); }
    void invalidateRandom() { invalidatePicks(randomValidity); }
    void invalidateBySize() { invalidatePicks(bySizeValidity); }
    void invalidateScratches() { invalidatePicks(scratchesValidity); }
    void invalidateDents() { invalidatePicks(dentsValidity); }
    void invalidateNoise() { invalidatePicks(noiseValidity); }
    void invalidateMaterial() { materialValidity = Host::NEVER; }
    void invalidateSTR() { strValidity = Host::NEVER; }

private:
    void invalidatePicks(Host::Interval& kind) {
        kind = Host::NEVER;
        invalidateTotal();
    }
};

/// The part of the Clustering stage's result that refers to no element.
struct ClusteringResult {
    VNMesh mesh{0};        ///< The output.
    VNMesh baseMesh{0};    ///< The output before tessellation, relax, scaling and colours.
    int kindsMask = 0;     ///< The kinds of the levels built last.
    bool glued = false;    ///< The clusters of the base mesh are glued.
    bool colored = false;  ///< The output holds the preview colours.

    Host::Interval clusteringValidity = Host::NEVER;
    Host::Interval colorValidity = Host::NEVER;
    Host::Interval materialValidity = Host::NEVER;
    Host::Interval strValidity = Host::NEVER;  ///< Scale, tessellation and relax.

    /// The clustered mesh and all that is made from it; levels whose parameters are unchanged
    /// stay.
    void invalidate() {
        clusteringValidity = Host::NEVER;
        invalidateColor();
        invalidateMaterial();
        invalidateSTR();
    }
    void invalidateColor() { colorValidity = Host::NEVER; }
    void invalidateMaterial() { materialValidity = Host::NEVER; }
    /// Scale, tessellation and relax, and the attributes, which are made before the scaling.
    void invalidateSTR() { strValidity = Host::NEVER; }
};

struct ClusteringData : ClusteringResult {
    /// Shared by all three stages: Fragment fills the root, the others add levels below it.
    ClusterLevel root;
};

}  // namespace Vitrane::VNShatter
