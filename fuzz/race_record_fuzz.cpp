// libFuzzer target for kept runs and race codes (a player's files and pasted codes are outside data): any
// bytes in, never a crash or a hang; a refusal says why, and what is accepted writes back to the same run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "racing/race/race_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto r = Racing::ParseRecord(text, -1, &error)) {
        const auto again = Racing::ParseRecord(r->ToText(), r->track, &error);
        if (!again || again->taps != r->taps || again->seed != r->seed) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    error.clear();
    if (const auto r = Racing::ParseRecordCode(text, &error)) {
        const auto again = Racing::ParseRecordCode(r->ToCode(), &error);
        if (!again || again->taps != r->taps || again->seed != r->seed || again->track != r->track)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
