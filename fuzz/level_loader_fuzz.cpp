// libFuzzer target for the level-data loader: any bytes in, never a crash, a hang or a huge allocation.
//
// Random mutations almost never keep the CRC-32 trailer right, so each input is also tried with its body
// size and checksum repaired; that lets the fuzzer reach the body parser and the invariant checker.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "racing/track/level_data.h"

namespace {

void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::span<const unsigned char> in(data, size);
    const Racing::LevelLoadResult raw = Racing::ParseLevelData(in, "fuzz.lane");
    if (raw.data == std::nullopt && raw.error.empty()) __builtin_trap();  // a refusal always says why

    if (size < 16) return 0;
    std::vector<unsigned char> fixed(data, data + size);
    PutU32(fixed, 8, static_cast<uint32_t>(size - 16));
    PutU32(fixed, size - 4, Racing::detail::Crc32(std::span<const unsigned char>(fixed).first(size - 4)));
    const Racing::LevelLoadResult repaired = Racing::ParseLevelData(fixed, "fuzz.lane");
    if (repaired.data) {
        // Whatever loads must write back and load again to the same bytes.
        const std::vector<unsigned char> again = Racing::SerializeLevelData(*repaired.data);
        const Racing::LevelLoadResult back = Racing::ParseLevelData(again, "again.lane");
        if (!back.data || Racing::SerializeLevelData(*back.data) != again) __builtin_trap();
    } else if (repaired.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
