/*
 * Grows dents and scratches from candidate elements and gives the ids of the elements they cover.
 * All random numbers are drawn first, on one thread, so the parallel work that follows cannot
 * change them. Chunks go straight into a `DentSet` as centres with radii; scratches first walk a
 * path and then add a dent at each of its steps. The set is grown only once it has received them
 * all.
 */
#include "damage_clusters/damage/marks.h"

#include <algorithm>
#include <atomic>
#include <random>

#include "damage_clusters/damage/urn.h"
#include "geometry/bit_set.h"
#include "geometry/maths/random.h"

namespace Vitrane::VNShatter {
namespace {

struct ScratchParams {
    int start = 0;
    float length = 0;
    float width = 0;
    float straightness = 0;  ///< A step whose cosine to `direction` exceeds this is good enough.
    VNPoint3 direction;
};

/// Calls `visit(start, generator)` for each mark. Each has a generator of its own, so raising the
/// count adds marks and leaves the earlier ones as they were.
template <class Visit>
void drawStarts(std::span<const int> candidates, const MarkParams& marks, const Visit& visit) {
    Urn urn(candidates);
    std::mt19937 seeds(marks.seed);
    for (int mark = 0; mark < marks.count && urn.size() > 0; ++mark) {
        std::mt19937 generator(nextRandom(seeds));
        const int start = urn.draw(generator());
        visit(start, generator);
    }
}

// A mean of 10 with a variation of 30 gives 7 to 13. Above 100 percent the result can be negative,
// which the users of a radius or a length take as 0.
float drawVaried(std::mt19937& generator, float mean, const MarkParams& marks) {
    const float spread = mean * marks.variation * 0.01f;
    return mean + randomRange(generator, spread, -spread);
}

// Three statements fix the order of the draws. As arguments of one call they could be evaluated in
// any order, and a seed would not give the same direction everywhere.
VNPoint3 drawDirection(std::mt19937& generator) {
    const float z = randomRange(generator, 1, -1);
    const float y = randomRange(generator, 1, -1);
    const float x = randomRange(generator, 1, -1);
    return VNPoint3(x, y, z).normalized();
}

// Asked about elements that a walk is about to enter, not about the one it starts from.
bool mayEnter(const ShatterElement& element, const MarkParams& marks) {
    return !element.isOutside() && (element.isCut() || !marks.onlySurface);
}

/// The elements that one walk has reached, in order. Starting anew costs only as much as the last
/// walk did.
class Walk {
public:
    explicit Walk(ElementSpan elements) : reached_(elements.size()) {}

    void startAt(const ShatterElement& element) {
        for (const ShatterElement* old : steps_) reached_.reset(old->id());
        steps_.clear();
        add(element);
    }
    void add(const ShatterElement& element) {
        reached_.set(element.id());
        steps_.push_back(&element);
    }
    bool contains(const ShatterElement& element) const { return reached_[element.id()]; }
    const std::vector<const ShatterElement*>& steps() const { return steps_; }

private:
    VNBitSet reached_;
    std::vector<const ShatterElement*> steps_;
};

/// The union of many dents. A dent holds every smaller one around the same element, so only the
/// largest is grown; and none is grown within a region that another has filled completely.
class DentSet {
public:
    DentSet(ElementSpan elements, const MarkParams& marks)
        : elements_(elements), marks_(marks), radii_(elements.size()), states_(elements.size()) {
        for (std::atomic<float>& radius : radii_) radius = noDent;
    }

    /// Any thread may add.
    void add(int centre, float radius) {
        // Negative and NaN radii become 0, which is still above `noDent`, so the centre itself is
        // marked in any case.
        radius = radius > 0 ? radius : 0;
        float largest = radii_[centre];
        // A failed exchange reloads `largest`, and the loop ends once the stored radius is at
        // least as large. Threads that add 2 and 5 leave 5, whichever comes first.
        while (largest < radius && !radii_[centre].compare_exchange_weak(largest, radius)) {
        }
    }

    std::vector<int> grow() {
        std::vector<int> centres;
        for (int id = 0; id < std::ssize(elements_); ++id) {
            if (radii_[id] != noDent) centres.push_back(id);
        }
        const auto growRange = [&](LoopRange range) {
            Walk dent(elements_);
            for (int i = range.begin; i < range.end; ++i) {
                // A filled dent covers all that can be reached from its centre, so growing another
                // from within it would add nothing. Missing a flag that another thread is just
                // setting costs only repeated work.
                if (states_[centres[i]] & Filled) continue;
                const int state = growDent(centres[i], dent) ? Dented | Filled : Dented;
                // Dents on different threads may overlap, so bits are only ever added, and
                // atomically.
                for (const ShatterElement* element : dent.steps()) states_[element->id()] |= state;
            }
        };
        guardedParallelForRanges(0, std::ssize(centres), growRange, heavyGrain);

        std::vector<int> ids;
        // Collecting by id gives each element once and in ascending order, whatever the threads
        // did.
        for (int id = 0; id < std::ssize(elements_); ++id) {
            if (states_[id] & Dented) ids.push_back(id);
        }
        return ids;
    }

private:
    static constexpr float noDent = -1;
    enum State { Dented = 1, Filled = 2 };

    /// True when the dent ran out of elements before it reached its radius.
    bool growDent(int centreId, Walk& dent) const {
        const ShatterElement& centre = *elements_[centreId];
        const float radius = radii_[centreId];
        dent.startAt(centre);
        std::vector<ShatterElement*> adjacent;
        // Goes by index because `add` lengthens the list during the loop, which could invalidate
        // iterators.
        for (std::size_t next = 0; next < dent.steps().size(); ++next) {
            dent.steps()[next]->listAdjacent(adjacent);
            for (const ShatterElement* candidate : adjacent) {
                if (dent.contains(*candidate) || !mayEnter(*candidate, marks_)) continue;
                // The first element beyond the radius ends the dent instead of being passed over.
                // With a radius of 3 and distances of 1, 2, 3.5 and 2.5 in order of discovery,
                // only the first two join. This is why a larger dent holds the smaller ones: it
                // follows the same order for longer.
                if ((candidate->center() - centre.center()).length() > radius) return false;
                dent.add(*candidate);
            }
        }
        return true;
    }

    ElementSpan elements_;
    MarkParams marks_;
    std::vector<std::atomic<float>> radii_;
    std::vector<std::atomic<int>> states_;
};

/// The first neighbour that is straight enough ahead, else the straightest; null in a dead end.
const ShatterElement* nextStep(const Walk& path, const ScratchParams& scratch,
                               const MarkParams& marks) {
    const ShatterElement& current = *path.steps().back();
    const ShatterElement* best = nullptr;
    // Below any cosine, so that even a neighbour straight behind is taken when there is no other.
    float bestCosine = -2;
    for (int side = 0; side < current.neighbourCount(); ++side) {
        const ShatterElement* candidate = current.neighbour(side);
        if (!candidate || !mayEnter(*candidate, marks) || path.contains(*candidate)) continue;
        const VNPoint3 heading = (candidate->center() - current.center()).normalized();
        const float cosine = heading.dot(scratch.direction);
        // Side order decides here, not straightness: with a threshold of 0.5, a neighbour at 0.6
        // is taken before a later one at 0.9 is seen.
        if (cosine > scratch.straightness) return candidate;
        if (cosine > bestCosine) {
            best = candidate;
            bestCosine = cosine;
        }
    }
    return best;
}

// Measures from centre to centre and stops with the step that reaches the length: for a length of
// 5 and steps of 2, it takes three. A length of 0 or less leaves only the start, and a dead end
// cuts the path short.
void growPath(Walk& path, const ScratchParams& scratch, const MarkParams& marks) {
    for (float covered = 0; covered < scratch.length;) {
        const ShatterElement* next = nextStep(path, scratch, marks);
        if (!next) return;
        covered += (next->center() - path.steps().back()->center()).length();
        path.add(*next);
    }
}

}  // namespace

std::vector<int> ParallelDamageChunksProc::run(std::span<const int> candidates) const {
    DentSet dents(elements, marks);
    drawStarts(candidates, marks, [&](int start, std::mt19937& generator) {
        dents.add(start, drawVaried(generator, size, marks));
    });
    return dents.grow();
}

std::vector<int> ParallelDamageScratchesProc::run(std::span<const int> candidates) const {
    std::vector<ScratchParams> scratches;
    drawStarts(candidates, marks, [&](int start, std::mt19937& generator) {
        // A `bend` of 0 asks for a cosine above 1, so the path in effect takes the straightest
        // neighbour; 0.25 accepts the first one above 0.5, and 1 nearly any.
        ScratchParams scratch{.start = start, .straightness = 1 - 2 * bend};
        // Length, width and direction come from the same generator, so changing the order of these
        // draws changes the scratches of every seed.
        scratch.length = drawVaried(generator, length, marks);
        scratch.width = drawVaried(generator, width, marks);
        scratch.direction = drawDirection(generator);
        scratches.push_back(scratch);
    });

    DentSet widened(elements, marks);
    const auto walkRange = [&](LoopRange range) {
        Walk path(elements);
        for (int i = range.begin; i < range.end; ++i) {
            const ScratchParams& scratch = scratches[i];
            path.startAt(*elements[scratch.start]);
            growPath(path, scratch, marks);
            // The width serves as the radius of a dent around each step. Where paths cross, the
            // wider scratch wins.
            for (const ShatterElement* step : path.steps()) widened.add(step->id(), scratch.width);
        }
    };
    guardedParallelForRanges(0, std::ssize(scratches), walkRange, heavyGrain);
    return widened.grow();
}

}  // namespace Vitrane::VNShatter
