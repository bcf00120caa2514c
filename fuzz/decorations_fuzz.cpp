// libFuzzer target for the game's reader of a track's "decorations" block (the one it reads when it makes a
// level, as the authoring tool does): any bytes give decorations or a refusal with a line, without a crash.
// What reads keeps the limits, and every rule can be checked against a lane of any length.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/resources/text_resource.h"
#include "racing/track/decor_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Racing::DecorSourceResult r = Racing::ParseDecorSource(text, "fuzz.json");
    if (!r.source) {
        if (r.error.empty()) __builtin_trap();
        return 0;
    }
    const Racing::DecorSource& s = *r.source;
    namespace limits = Racing::decor_limits;
    if (s.templates.size() > limits::kMaxTemplates || s.rules.size() > limits::kMaxRules) __builtin_trap();
    for (const Racing::DecorTemplateSource& t : s.templates) {
        if (t.parts.size() > limits::kMaxParts || t.name.empty()) __builtin_trap();
        for (const Racing::DecorPartSource& p : t.parts)
            for (const float v : {p.size.x, p.size.y, p.size.z, p.at.x, p.at.y, p.at.z, p.spinSpeed})
                if (!std::isfinite(v)) __builtin_trap();
    }
    for (size_t lane : {size_t{0}, size_t{1}, size_t{500}, size_t{1} << 20})
        Racing::CheckDecorAgainstLane(s, lane, "fuzz");
    return 0;
}
