#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace Vitrane {

/// Room for records that are made once and go together, in blocks mapped from the system for them
/// alone. The heap keeps what a thread frees for that thread's later use, so records that many
/// workers make and one thread frees would stay with the process; these blocks go back to the
/// system with the whole. A block's pages are the system's until they are written.
class MappedBlocks {
public:
    MappedBlocks() = default;
    MappedBlocks(MappedBlocks&& other) noexcept;
    MappedBlocks& operator=(MappedBlocks&& other) noexcept;
    ~MappedBlocks();

    /// A copy of `records`, valid while this lives. Throws `std::bad_alloc` when the system has no
    /// room.
    template <class Record>
    std::span<Record> copy(std::span<const Record> records) {
        static_assert(std::is_trivially_copyable_v<Record> &&
                      std::is_trivially_destructible_v<Record>);
        if (records.empty()) return {};
        void* at = allocate(records.size_bytes(), alignof(Record));
        std::memcpy(at, records.data(), records.size_bytes());
        return {static_cast<Record*>(at), records.size()};
    }

    /// The bytes mapped, written or not.
    std::size_t mappedBytes() const;

private:
    struct Block {
        std::byte* begin;
        std::size_t size;
    };

    void* allocate(std::size_t bytes, std::size_t alignment);
    void release();

    std::vector<Block> blocks_;
    std::size_t used_ = 0;  ///< Of the last block.
};

}  // namespace Vitrane
