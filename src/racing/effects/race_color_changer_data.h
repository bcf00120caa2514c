#pragma once
// The colour-cycling settings: a palette, the length of one blend step, and which materials take part with
// the colour parameter of each. Shared by reference (std::shared_ptr<const ...>) by every changer that names
// it; nothing changes it at run time.
//
// Data file (assets/palettes/<name>.json, copied to the game's data folder under palettes/):
//
//   { "changeTime": 2.0,                                   seconds of one step, > 0
//     "colors": [[r, g, b], [r, g, b, a], ...],            0..1 each; at least one (two or more to cycle)
//     "materials": [{ "materialName": "Kerb", "paramName": "_Color" }, ...] }
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"

namespace Racing::Utils {

struct MaterialParamInfo {
    std::string materialName;  // as authored, without " (Instance)"
    std::string paramName;     // the colour parameter that the cycle changes
};

class RaceColorChangerData {
  public:
    float changeTime = 1;
    std::vector<engine::Rgba> colors;
    std::vector<MaterialParamInfo> materials;

    float ChangeTime() const { return changeTime; }
    const std::vector<engine::Rgba>& Colors() const { return colors; }
    const std::vector<MaterialParamInfo>& Materials() const { return materials; }

    // Whether a changer with this data cycles at all: two colours or more and a step longer than 0.
    bool CanCycle() const { return colors.size() >= 2 && changeTime > 0; }
    // The entry that `material` takes part through: the first whose materialName equals the material's name
    // with every " (Instance)" removed (exactly, case and all), provided the material has that entry's
    // parameter. nullptr when it takes no part.
    const MaterialParamInfo* Match(const engine::Material& material) const;
};

using RaceColorChangerDataPtr = std::shared_ptr<const RaceColorChangerData>;

struct ColorChangerDataResult {
    RaceColorChangerDataPtr data;  // none when refused
    std::string error;             // "<source>: <field> ..." when refused
};

// Refuses, with one line naming the source and the field: malformed JSON, an empty palette, a step time of
// 0 or less (or not finite), colour parts outside 0..1, a material entry without both names. Never throws.
ColorChangerDataResult ParseColorChangerData(std::string_view json, std::string_view sourceName);
ColorChangerDataResult LoadColorChangerData(const std::string& path);

// The same colour blend for every changer: a to b by t in 0..1. Inline: a step blends every registered
// material every frame.
inline engine::Rgba BlendColor(engine::Rgba a, engine::Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace Racing::Utils
