// libFuzzer target for the --taps option: any bytes are read as taps at race seconds or refused with a
// line, and the race's JSON summary holding the refusal is always one well-formed JSON line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/run/race_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<content::ScriptedTap> taps;
    std::string error;
    content::RaceSummary summary;
    if (content::ParseTaps(text, taps, error)) {
        for (const content::ScriptedTap& tap : taps)
            if (!(std::isfinite(tap.time) && tap.time >= 0 && tap.time < 1e6f)) __builtin_trap();
    } else {
        if (error.empty()) __builtin_trap();
        summary.result = "error";
        summary.error = error;
    }
    const std::string line = summary.ToJson();
    if (line.find('\n') != std::string::npos || nlohmann::json::parse(line, nullptr, false).is_discarded())
        __builtin_trap();
    return 0;
}
