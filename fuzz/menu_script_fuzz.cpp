// libFuzzer target for the --script option: any bytes are read as a menu script or refused with a line,
// and the run's JSON summary, holding the refusal or the steps' names (as a run reports buttons and screens
// it did not find), is always one well-formed JSON line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/run/menu_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto steps = content::ParseMenuScript(text, error);
    content::MenuRunSummary summary;
    if (!steps) {
        if (error.empty()) __builtin_trap();  // a refusal says why
        summary.result = "error";
        summary.error = error;
    } else {
        if (steps->empty()) __builtin_trap();
        for (const content::MenuStep& step : *steps) {
            if (!(step.seconds >= 0 && step.seconds <= 86400)) __builtin_trap();
            summary.screens.push_back(step.name);
        }
        summary.result = "done";
    }
    const std::string line = summary.ToJson();
    if (line.find('\n') != std::string::npos || nlohmann::json::parse(line, nullptr, false).is_discarded())
        __builtin_trap();
    return 0;
}
