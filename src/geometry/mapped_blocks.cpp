/*
 * Hands out room by moving an offset through the last mapped block, and maps another block when
 * the next request does not fit. Only the last block is ever filled, so `used_` describes all the
 * room on offer, and what remains in earlier blocks stays unused. A move passes on the blocks
 * together with that offset and leaves the source empty, so that each block is unmapped once.
 */
#include "geometry/mapped_blocks.h"

#include <algorithm>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

namespace Vitrane {
namespace {

/// Large enough that a block serves many fragments, and so few are mapped.
constexpr std::size_t blockSize = std::size_t{4} << 20;

std::size_t roundedUp(std::size_t bytes, std::size_t unit) {
    return (bytes + unit - 1) / unit * unit;
}

}  // namespace

MappedBlocks::MappedBlocks(MappedBlocks&& other) noexcept
    : blocks_(std::exchange(other.blocks_, {})), used_(std::exchange(other.used_, 0)) {}

MappedBlocks& MappedBlocks::operator=(MappedBlocks&& other) noexcept {
    if (this != &other) {
        // `Block` does not unmap itself, so the old blocks must go before the list is overwritten.
        release();
        blocks_ = std::exchange(other.blocks_, {});
        used_ = std::exchange(other.used_, 0);
    }
    return *this;
}

MappedBlocks::~MappedBlocks() {
    release();
}

std::size_t MappedBlocks::mappedBytes() const {
    std::size_t bytes = 0;
    for (const Block& block : blocks_) bytes += block.size;
    return bytes;
}

void* MappedBlocks::allocate(std::size_t bytes, std::size_t alignment) {
    // With 10 bytes used and an alignment of 8, the records start at 16.
    std::size_t at = roundedUp(used_, alignment);
    if (blocks_.empty() || at + bytes > blocks_.back().size) {
        static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // A record list larger than a block gets one of its own size.
        const std::size_t size = roundedUp(std::max(bytes, blockSize), page);
        // Growing the list may throw, which after the mapping would leave a block that nobody
        // unmaps.
        blocks_.reserve(blocks_.size() + 1);
        void* mapped =
            mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        blocks_.push_back({static_cast<std::byte*>(mapped), size});
        at = 0;
    }
    used_ = at + bytes;
    return blocks_.back().begin + at;
}

void MappedBlocks::release() {
    for (const Block& block : blocks_) munmap(block.begin, block.size);
    blocks_.clear();
    used_ = 0;
}

}  // namespace Vitrane
