// The level lists a copy of each cluster of the level above, and then the debris: cluster by
// cluster, in the order of peeling. Changes keep that order, so what is built below this level does
// not depend on how the amount was reached.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "damage_clusters/clusters/connected_groups.h"
#include "damage_clusters/levels/levels.h"

namespace Vitrane::VNShatter {
namespace {

/// Works out the layers of clusters from which nothing has been peeled yet.
class LayerFinder {
public:
    explicit LayerFinder(int elementCount) : depth_(elementCount, unreached) {}

    DebrisLayers layersOf(const Cluster& cluster) {
        DebrisLayers layers;
        ElementGroup layer = outermostLayer(cluster);
        for (int depth = 0; !layer.empty(); ++depth) {
            sortElementsByClusterNeighbours(layer, cluster, depth);
            for (const ShatterElement* element : layer) layers.elementIds.push_back(element->id());
            layers.layerEnds.push_back(static_cast<int>(layers.elementIds.size()));
            layer = layerBeneath(layer, cluster, depth + 1);
        }
        return layers;
    }

private:
    static constexpr int unreached = std::numeric_limits<int>::max();

    /// The members that touch another cluster. The object's surface is no border.
    ElementGroup outermostLayer(const Cluster& cluster) {
        ElementGroup layer;
        for (ShatterElement* member : cluster.elements()) {
            bool onBorder = false;
            forEachNeighbour(*member, [&](const ShatterElement* neighbour) {
                const Cluster* other = neighbour->cluster(cluster.pathMask());
                onBorder = onBorder || (other && other != &cluster);
            });
            if (!onBorder) continue;
            depth_[member->id()] = 0;
            layer.push_back(member);
        }
        return layer;
    }

    ElementGroup layerBeneath(const ElementGroup& above, const Cluster& cluster, int depth) {
        ElementGroup layer;
        for (const ShatterElement* element : above) {
            forEachNeighbour(*element, [&](ShatterElement* neighbour) {
                if (!neighbour->isInCluster(&cluster) || depth_[neighbour->id()] <= depth) return;
                depth_[neighbour->id()] = depth;
                layer.push_back(neighbour);
            });
        }
        return layer;
    }

    /// Most exposed first: by the neighbours that are left when the layers above are gone.
    void sortElementsByClusterNeighbours(ElementGroup& layer, const Cluster& cluster,
                                         int depth) const {
        struct Ranked {
            std::pair<int, std::uint32_t> key;
            ShatterElement* element;
        };
        std::vector<Ranked> ranked;
        for (ShatterElement* element : layer) {
            int holding = 0;
            forEachNeighbour(*element, [&](const ShatterElement* neighbour) {
                holding += neighbour->isInCluster(&cluster) && depth_[neighbour->id()] >= depth;
            });
            // Ids run through space in order. Fibonacci hashing spreads equals over the border.
            const std::uint32_t scattered = static_cast<std::uint32_t>(element->id()) * 2654435769u;
            ranked.push_back({{holding, scattered}, element});
        }
        std::ranges::sort(ranked, {}, &Ranked::key);
        std::ranges::transform(ranked, layer.begin(), &Ranked::element);
    }

    std::vector<int> depth_;  ///< By element id: the element's layer, from 0.
};

/// Copies the level above, and gives the state in which nothing is peeled.
ByDebrisParams startLevel(ClusterLevel& level, int elementCount) {
    level.clearAll();
    for (const Cluster& source : level.parent()->clusters()) {
        level.addCopy(source).clearFlags(ClusterDamaged);
    }
    ByDebrisParams state;
    LayerFinder finder(elementCount);
    for (const Cluster& cluster : level.clusters()) {
        const bool isDebris = cluster.hasFlags(ClusterDebris);
        state.layerMap.push_back(isDebris ? DebrisLayers{} : finder.layersOf(cluster));
    }
    return state;
}

/// How many fragments these settings peel.
int peeledCount(const DebrisLayers& layers, const ByDebrisParams& params) {
    const auto endOfLayer = [&](int layer) {
        const int last = std::min<int>(layer, std::ssize(layers.layerEnds));
        return last <= 0 ? 0 : layers.layerEnds[last - 1];
    };
    const int whole = endOfLayer(params.layers - 1);
    return whole + (endOfLayer(params.layers) - whole) * params.amount / 100;
}

/// Makes `copy` hold the members of `source` that are not debris, in their order.
void refill(Cluster& copy, const Cluster& source) {
    ElementGroup members;
    for (ShatterElement* member : source.elements()) {
        const Cluster* holder = member->cluster(copy.pathMask());
        if (!holder || holder == &copy) members.push_back(member);
    }
    copy.setElements(std::move(members));
}

}  // namespace

void buildDebrisLevel(ClusterLevel& level, ByDebrisParams params, const BuildContext& context) {
    if (level.isBuiltWith(params)) return;
    level.clearChildren();
    ByDebrisParams last = level.hasParams() ? std::get<ByDebrisParams>(level.takeParams())
                                            : startLevel(level, context.elementCount());
    params.layerMap = std::move(last.layerMap);

    const ClusterLevel& above = *level.parent();
    ClusterLevel::ClusterList& clusters = level.clusters();
    auto copy = clusters.begin();
    auto nextDebris = std::next(copy, above.clusterCount());
    int index = 0;
    for (const Cluster& source : above.clusters()) {
        context.progress.show(100 * index / above.clusterCount());
        const DebrisLayers& layers = params.layerMap[index++];
        const int present = peeledCount(layers, last);
        const int wanted = peeledCount(layers, params);

        std::advance(nextDebris, std::min(present, wanted));
        for (int i = wanted; i < present; ++i) nextDebris = clusters.erase(nextDebris);
        for (int i = present; i < wanted; ++i) {
            Cluster& debris = *clusters.emplace(nextDebris, level, &*copy);
            debris.addElement(context.elements[layers.elementIds[i]]);
            debris.addFlags(ClusterDebris);
        }
        if (wanted != present) refill(*copy, source);
        params.debrisCount += wanted;
        ++copy;
    }
    level.copyParamsFrom(std::move(params));
}

}  // namespace Vitrane::VNShatter
