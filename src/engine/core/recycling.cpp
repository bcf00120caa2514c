#include "engine/core/recycling.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace engine::recycling {

namespace {
constexpr std::size_t kStep = 16;
constexpr std::size_t kFineLargest = 1024;
constexpr std::size_t kFineClasses = kFineLargest / kStep;  // 16..1024
constexpr std::size_t kCoarseClasses = std::bit_width(kLargestKept) - std::bit_width(kFineLargest);  // 2K..1M

constexpr std::size_t kClasses = kFineClasses + kCoarseClasses;
// Every block is the heap's (aligned for any fundamental type) and a whole number of steps long, so what the
// header promises holds for each size class.
static_assert(kStep % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0 &&
                  __STDCPP_DEFAULT_NEW_ALIGNMENT__ >= alignof(std::max_align_t),
              "kept blocks must keep the heap's alignment");
// When a size runs out, its population doubles (at least 4 blocks, at most this many bytes at once), so a
// moment a little busier than any before finds a spare block.
constexpr std::size_t kBatchBytes = 64 * 1024;

struct Shelves {
    std::vector<void*> free[kClasses];
    std::size_t made[kClasses] = {};
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    std::size_t heapBlocks = 0;
};

Shelves& TheShelves() {
    // Never destroyed: things may be dropped while the program exits.
    static auto* shelves = new Shelves();
    return *shelves;
}

class Lock {
  public:
    explicit Lock(Shelves& s) : s_(s) {
        while (s_.busy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { s_.busy.clear(std::memory_order_release); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    Shelves& s_;
};

// The class of a block of `size` bytes (at most kLargestKept), and the size its blocks have.
std::size_t ClassOf(std::size_t size) {
    if (size <= kFineLargest) return size == 0 ? 0 : (size - 1) / kStep;
    return kFineClasses + (std::bit_width(size - 1) - std::bit_width(kFineLargest));
}
std::size_t BlockSize(std::size_t k) {
    return k < kFineClasses ? (k + 1) * kStep : kFineLargest << (k - kFineClasses + 1);
}
}  // namespace

void Poison(const void* begin, std::size_t size) noexcept {
#ifdef ASAN_POISON_MEMORY_REGION
    ASAN_POISON_MEMORY_REGION(begin, size);
#else
    (void)begin;
    (void)size;
#endif
}

void Unpoison(const void* begin, std::size_t size) noexcept {
#ifdef ASAN_UNPOISON_MEMORY_REGION
    ASAN_UNPOISON_MEMORY_REGION(begin, size);
#else
    (void)begin;
    (void)size;
#endif
}

void* Allocate(std::size_t size) {
    if (size > kLargestKept) return ::operator new(size);
    const std::size_t k = ClassOf(size);
    const std::size_t bytes = BlockSize(k);
    Shelves& s = TheShelves();
    Lock lock(s);
    std::vector<void*>& shelf = s.free[k];
    if (shelf.empty()) {
        const std::size_t batch =
            std::max<std::size_t>(1, std::min(std::max<std::size_t>(4, s.made[k]), kBatchBytes / bytes));
        // Room on the shelf for every block of the size, so that releasing one never allocates.
        shelf.reserve(s.made[k] + batch);
        for (std::size_t i = 0; i < batch; ++i) {
            void* block = ::operator new(bytes);
            Poison(block, bytes);
            shelf.push_back(block);
        }
        // Handed out in the order made, so that things made one after another lie one after another.
        std::reverse(shelf.end() - static_cast<std::ptrdiff_t>(batch), shelf.end());
        s.made[k] += batch;
        s.heapBlocks += batch;
    }
    void* block = shelf.back();
    shelf.pop_back();
    // Only what was asked for: the rest of the block stays poisoned, so writing past the end is caught.
    Unpoison(block, size);
    return block;
}

void Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargestKept) {
        ::operator delete(block);
        return;
    }
    const std::size_t k = ClassOf(size);
    Shelves& s = TheShelves();
    Lock lock(s);
    s.free[k].push_back(block);  // within the room reserved when the block was made
    Poison(block, BlockSize(k));
}

std::size_t HeapBlocks() {
    Shelves& s = TheShelves();
    Lock lock(s);
    return s.heapBlocks;
}

SharedText Share(std::string text) {
    return std::allocate_shared<const std::string>(BlockAllocator<std::string>{}, std::move(text));
}

}  // namespace engine::recycling
