#pragma once
// Storage that outlives what it held. Scene objects, components, their lists and material copies come and
// go all race long (a decoration is a fresh clone each time it is placed, a track's level a fresh one each
// race); the blocks they leave are kept by size and handed to the next request of that size. The heap is
// asked only when every block of a size is in use, so once a race has reached the most it holds at one
// time, making and destroying things asks nothing of it.
//
// Blocks are never given back to the heap: the memory kept is the most ever in use at once.
// Any thread may allocate and release (a short lock guards the shelves).
//
// Under AddressSanitizer a block waiting for reuse is poisoned (and so is a destroyed scene object waiting in
// its slot), so a stale pointer into something destroyed is still reported as a use after free; a block in
// use is open for the bytes asked for only, so a write past them is reported as an overflow; the leak check
// sees kept blocks as reachable.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::recycling {

// Blocks up to this size are kept; larger ones come from the heap and go back to it.
inline constexpr std::size_t kLargestKept = std::size_t{1} << 20;

// A block of at least `size` bytes, aligned for any type of fundamental alignment. Sizes are rounded up to
// 16-byte steps up to 1 KiB, and to powers of two above.
void* Allocate(std::size_t size);
// Gives back a block from Allocate with the same `size`.
void Release(void* block, std::size_t size) noexcept;
// The heap allocations Allocate has made so far (for tests and benchmarks).
std::size_t HeapBlocks();

// Marks memory as unusable until unpoisoned (a no-op without AddressSanitizer).
void Poison(const void* begin, std::size_t size) noexcept;
void Unpoison(const void* begin, std::size_t size) noexcept;

// A standard allocator over those blocks.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "kept blocks have fundamental alignment only");
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const BlockAllocator&, const BlockAllocator<U>&) noexcept {
        return true;
    }
};

// A vector whose buffer comes from the kept blocks: for the lists of things made and destroyed often.
template <class T>
using PooledVector = std::vector<T, BlockAllocator<T>>;

// Appends to a list that lives long and whose length wanders (a frame's work lists, free lists, a level's
// decorations): when full, it grows fourfold (to at least 4), not twofold, so that a later moment a little
// busier than any before rarely finds the list full again.
template <class List, class T>
void AppendWithRoom(List& list, T&& value) {
    if (list.size() == list.capacity()) list.reserve(list.capacity() < 1 ? 4 : list.capacity() * 4);
    list.push_back(std::forward<T>(value));
}

// An immutable shared text in a kept block (names and tags of scene objects: a clone shares its original's).
using SharedText = std::shared_ptr<const std::string>;
SharedText Share(std::string text);

}  // namespace engine::recycling
