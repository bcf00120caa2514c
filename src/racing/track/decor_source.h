#pragma once
// The decorations of a track as its designer writes them, in the "decorations" block of the track source
// (assets/tracks/*.json), and their reader. The track authoring tool refuses a source whose block is damaged
// or whose rules do not fit the built lane; the game reads the same block when it makes the level template
// and refuses, rule by rule, what does not fit the level it loaded.
//
//   "decorations": {
//     "palette": "coast",                 colour cycle of the level: palettes/<name>.json; optional
//     "templates": [{
//       "name": "Palm",                   1..64 characters, unique
//       "spin": "none",                   "none", "random" (about its own forward axis) or "axis"
//       "spinSpeed": 20, "spinAxis": [0, 1, 0],   with "axis": degrees per second and world axis
//       "parts": [{ "shape": "box",       "box", "cylinder" or "sphere"
//                   "size": [w, h, d],    in lane widths (the track's laneWidth), each 0.01..20
//                   "at": [x, y, z],      centre in lane widths, each -50..50 (default 0)
//                   "color": [r, g, b],   0..1
//                   "material": "DecorStone",  material name, which a palette can name (default the
//                   template's) "spin": "none" }]     a part may spin on its own as above
//     }],
//     "rules": [{
//       "name": "palms",                  1..64 characters, named in messages
//       "template": "Palm",               one of the templates above
//       and any DecorInfo field by its name (racing/track/decor_info.h): isTimed, spawnInterval,
//       spawnIndexMinInterval, spawnIndexMaxInterval, spawnIndexConstInterval, isOriented, addRotation
//       [x, y, z] degrees, centerOffset (lane widths), randomOffset, destroyTime, isColorChanges
//     }]
//   }
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"
#include "racing/track/decor_info.h"

namespace Racing {

enum class DecorSpin { None, Random, Axis };

struct DecorPartSource {
    enum class Shape { Box, Cylinder, Sphere } shape = Shape::Box;
    engine::Vec3 size{1};  // lane widths
    engine::Vec3 at{0};    // lane widths
    engine::Rgba color;
    std::string material;
    DecorSpin spin = DecorSpin::None;
    float spinSpeed = 10;
    engine::Vec3 spinAxis = engine::kUp;
};

struct DecorTemplateSource {
    std::string name;
    DecorSpin spin = DecorSpin::None;
    float spinSpeed = 10;
    engine::Vec3 spinAxis = engine::kUp;
    std::vector<DecorPartSource> parts;
};

struct DecorRuleSource {
    std::string name;
    std::string templateName;
    DecorInfo info;  // decorPrefab unset; centerOffset in lane widths
};

struct DecorSource {
    std::string palette;  // empty: no colour cycle
    std::vector<DecorTemplateSource> templates;
    std::vector<DecorRuleSource> rules;
};

struct DecorSourceResult {
    std::optional<DecorSource> source;  // an empty source when the track has no "decorations" block
    std::string error;                  // "<source>: decorations.<field> ..." when refused
};

namespace decor_limits {
inline constexpr size_t kMaxTemplates = 64;
inline constexpr size_t kMaxParts = 32;
inline constexpr size_t kMaxRules = 64;
inline constexpr int kMaxInterval = 100000;  // raw checkpoints
inline constexpr float kMaxSeconds = 3600;
}  // namespace decor_limits

// Reads the "decorations" block of a track source's text. Never throws.
DecorSourceResult ParseDecorSource(std::string_view json, std::string_view sourceName);
// The same from the parsed source (as ParseDecorSource parses it), for a reader that parsed it already.
DecorSourceResult ReadDecorSource(const nlohmann::json& root, std::string_view sourceName);
DecorSourceResult LoadDecorSource(const std::string& path);

// "" when every rule fits a raw centre lane of `rawCount` checkpoints; else one line per refused rule
// ("<track>: decorations.rules at index <k> (\"<name>\"): spawnIndexMaxInterval ..."), joined by '\n'.
// A rule's spawnIndexMaxInterval is its fallback index and must be below rawCount; a timed rule's
// spawnIndexMinInterval must be below its spawnIndexMaxInterval (checked when read).
std::string CheckDecorRule(const DecorRuleSource& rule, size_t index, size_t rawCount,
                           std::string_view track);
std::string CheckDecorAgainstLane(const DecorSource& source, size_t rawCount, std::string_view track);

}  // namespace Racing
