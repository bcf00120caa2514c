// Kept storage: blocks of every size class hold what they were asked for, and come back in turn.
#include "engine/core/recycling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {
using engine::recycling::Allocate;
using engine::recycling::Release;

TEST(Recycling, EverySizeGetsAWholeAlignedBlockAndTheSameBlockNextTime) {
    // Around the class edges: 16-byte steps up to 1 KiB, powers of two above, the heap past the largest.
    const size_t sizes[] = {0,    1,    15,   16,   17,    1023,    1024,
                            1025, 2048, 2049, 4096, 65537, 1 << 20, (1 << 20) + 1};
    for (size_t size : sizes) {
        void* block = Allocate(size);
        ASSERT_NE(block, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
        std::memset(block, 0xab, size);  // the sanitizer catches a block smaller than asked
        Release(block, size);
        if (size <= engine::recycling::kLargestKept) {
            void* again = Allocate(size);
            EXPECT_EQ(again, block) << "a kept block of " << size << " bytes is handed out again";
            Release(again, size);
        }
    }
}

TEST(Recycling, PooledListsAndSharedTextsReuseBlocksOnceTheyHaveBeenMade) {
    auto fill = [] {
        engine::recycling::PooledVector<int> list;
        for (int i = 0; i < 1000; ++i)
            engine::recycling::AppendWithRoom(list, i);
        const auto text = engine::recycling::Share("a text too long for the string's own room");
        EXPECT_EQ(list.back(), 999);
        EXPECT_EQ(*text, "a text too long for the string's own room");
    };
    fill();
    const size_t before = engine::recycling::HeapBlocks();
    fill();
    EXPECT_EQ(engine::recycling::HeapBlocks(), before);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(Recycling, ABlockInUseIsOpenForTheBytesAskedForAndNoMore) {
    // Sizes inside a class (the block is larger than asked), at its edge, and in the coarse classes.
    for (const size_t size : {1, 13, 16, 100, 1000, 1500, 3000, 70000}) {
        auto* block = static_cast<unsigned char*>(Allocate(size));
        EXPECT_EQ(__asan_region_is_poisoned(block, size), nullptr) << size;
        const size_t blockSize = size <= 1024 ? (size + 15) / 16 * 16 : std::bit_ceil(size);
        if (blockSize > size) {
            EXPECT_TRUE(__asan_address_is_poisoned(block + size)) << "one past " << size << " bytes";
            EXPECT_TRUE(__asan_address_is_poisoned(block + blockSize - 1)) << size;
        }
        Release(block, size);
        EXPECT_TRUE(__asan_address_is_poisoned(block)) << "released, " << size;
    }
}
#endif

}  // namespace
