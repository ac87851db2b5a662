// The host's heap. One evaluation fills tens of megabytes of fresh lists, each on one thread, and
// taking them from the kernel page by page costs more than cutting the fragments does. So large
// blocks are laid on huge pages, where the system has them.

// The address sanitizer brings a heap of its own.
#ifndef __SANITIZE_ADDRESS__

#include <cstdlib>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

namespace {

constexpr std::size_t hugePage = 2 << 20;
constexpr std::size_t largeBlock = hugePage / 4;

// Each large block is a mapping of its own: among the small ones, its alignment would leave gaps
// that nothing fills. Memory that small blocks free is kept for the next evaluation.
[[maybe_unused]] const bool tuned =
    mallopt(M_MMAP_THRESHOLD, hugePage) && mallopt(M_TRIM_THRESHOLD, 16 * hugePage);

void* allocateLarge(std::size_t size) {
    const std::size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    void* block = rounded < size ? nullptr : std::aligned_alloc(hugePage, rounded);
    if (block) madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = size < largeBlock ? std::malloc(size ? size : 1) : allocateLarge(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

#endif
