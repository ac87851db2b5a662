#include "engine/slicing/slice_elements.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/slicing/fragment_cutter.h"
#include "geometry/parallel.h"

namespace Vitrane::VNShatter {
namespace {

/// Progress is reported, and the elements are listed, in chunks of about four or more.
int chunkCount(ElementSpan elements) {
    return static_cast<int>(std::clamp<std::size_t>(elements.size() / 4, 1, 100));
}

/// Shows one percentage for each chunk's worth of work, and asks whether to stop. All chunks are
/// worked on at once, so the calling thread speaks up between its own elements.
class ChunkReports {
public:
    ChunkReports(int chunks, std::size_t work, Progress& progress)
        : chunks_(chunks), work_(work), progress_(progress) {}

    /// For any thread, before it starts an element. False once cancelled.
    bool proceed() {
        const std::size_t begun = begun_++;
        if (std::this_thread::get_id() == caller_) showChunks(begun * chunks_ / work_);
        return !progress_.isCancelled();
    }

    /// Shows what is left to show. False when cancelled.
    bool finish() {
        showChunks(chunks_);
        return !progress_.isCancelled();
    }

private:
    void showChunks(std::size_t done) {
        for (; shown_ < static_cast<int>(done) && !progress_.isCancelled(); ++shown_) {
            progress_.showCancellable(100 * shown_ / chunks_);
        }
    }

    const int chunks_;
    const std::size_t work_;
    Progress& progress_;
    const std::thread::id caller_ = std::this_thread::get_id();
    std::atomic<std::size_t> begun_ = 0;
    int shown_ = 0;
};

/// An element that has a fragment, and where that goes in the mesh.
struct Placement {
    const ShatterElement* element;
    Fragment* carved = nullptr;  ///< Null for an element that lies wholly inside.
    MeshExtent at;
};

/// Corrects the flags of the carved elements, fills the lists and gives the order of the mesh.
std::vector<Placement> listElements(ElementSpan elements, std::span<Fragment> fragments,
                                    bool insideLast, ShatterIndexLists& lists) {
    std::vector<Placement> placements, last;
    auto nextFragment = fragments.begin();
    const std::size_t chunks = chunkCount(elements), chunkSize = elements.size() / chunks;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t count = chunk + 1 < chunks ? chunkSize : std::dynamic_extent;
        const std::size_t earlier = last.size();
        for (ShatterElement* element : elements.subspan(chunk * chunkSize, count)) {
            Fragment* carved = element->isCut() ? &*nextFragment++ : nullptr;
            if (element->isOutside() || (carved && carved->faces.empty())) {
                element->setOutside();
                lists.outsideIds.push_back(element->id());
            } else if (!carved && insideLast) {
                last.push_back({element});
            } else {
                element->setCut(carved && carved->onSurface);
                (element->isCut() ? lists.cutIds : lists.innerIds).push_back(element->id());
                placements.push_back({element, carved});
            }
        }
        for (const Placement& inside : std::span(last).subspan(earlier)) {
            lists.innerIds.push_back(inside.element->id());
        }
    }
    placements.insert(placements.end(), last.begin(), last.end());
    return placements;
}

void moveInto(VNMesh& mesh, MeshExtent at, Fragment& fragment) {
    std::ranges::copy(fragment.vertices, mesh.vertices.begin() + at.vertices);
    for (VNFace face : fragment.faces) {
        for (int& corner : face.v) corner += at.vertices;
        mesh.face(at.faces++) = face;
    }
    fragment = {};
}

void assemble(VNMesh& mesh, std::span<Placement> placements, const SliceParams& params) {
    MeshExtent total;
    for (auto& [element, carved, at] : placements) {
        at = total;
        const MeshExtent extent = carved ? MeshExtent{static_cast<int>(carved->vertices.size()),
                                                      static_cast<int>(carved->faces.size())}
                                         : element->meshExtent();
        total = {total.vertices + extent.vertices, total.faces + extent.faces};
    }
    resizeOnAllCores(mesh.vertices, total.vertices);
    resizeOnAllCores(mesh.faces, total.faces);

    constexpr int grain = 16;
    const auto write = [&](int i) {
        const auto& [element, carved, at] = placements[i];
        if (carved) return moveInto(mesh, at, *carved);
        element->appendToMesh(mesh, at, params.materialId, params.toMesh);
    };
    guardedParallelFor(0, static_cast<int>(placements.size()), write, grain);
}

}  // namespace

std::optional<SliceResult> sliceElements(const VNMesh& source, ElementSpan elements,
                                         const SliceParams& params, Progress& progress) {
    if (elements.empty()) return {};
    std::vector<ShatterElement*> cut;
    std::ranges::copy_if(elements, std::back_inserter(cut), &ShatterElement::isCut);

    // The cutter asks before each element, and the asking brings the reports up to date.
    ChunkReports reports(chunkCount(elements), cut.size(), progress);
    Progress perElement({}, [&reports] { return !reports.proceed(); });
    std::vector<Fragment> fragments = cutFragments(source, cut, params, perElement);
    if (!reports.finish()) return {};

    SliceResult result;
    std::vector<Placement> placements =
        listElements(elements, fragments, params.insideLast, result.lists);
    assemble(result.mesh, placements, params);
    result.fragmentCount = static_cast<int>(placements.size());
    return result;
}

}  // namespace Vitrane::VNShatter
