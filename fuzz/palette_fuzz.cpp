// libFuzzer target for the palette reader (palettes/<name>.json, a level's colour cycle): any bytes give a
// palette or a refusal with a line naming the source, without a crash. A palette that reads has at least
// one colour, every part in 0..1, a finite step longer than 0, and materials with both names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/resources/text_resource.h"
#include "racing/effects/race_color_changer_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > engine::resources::kMaxTextBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Racing::Utils::ColorChangerDataResult r = Racing::Utils::ParseColorChangerData(text, "fuzz.json");
    if (!r.data) {
        if (r.error.rfind("fuzz.json", 0) != 0) __builtin_trap();  // the line names the source
        return 0;
    }
    const Racing::Utils::RaceColorChangerData& p = *r.data;
    if (p.Colors().empty() || !(p.ChangeTime() > 0) || !std::isfinite(p.ChangeTime())) __builtin_trap();
    for (const engine::Rgba& c : p.Colors())
        for (const float part : {c.r, c.g, c.b, c.a})
            if (!(part >= 0 && part <= 1)) __builtin_trap();
    for (const Racing::Utils::MaterialParamInfo& m : p.Materials())
        if (m.materialName.empty() || m.paramName.empty()) __builtin_trap();
    return 0;
}
