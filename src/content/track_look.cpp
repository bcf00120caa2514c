/*
 * Turns a track's source file into a TrackLook, starting from the defaults and overwriting what
 * the file gives in a valid form. The file is read under a size cap, parsed under a depth cap, and
 * then picked apart entry by entry. No failure is passed to the caller: the result is always a
 * usable look.
 */
#include "content/track_look.h"

#include <nlohmann/json.hpp>

#include "engine/json/parse_json.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace content {
namespace {
// A missing key is passed over silently, a malformed one with a warning; both leave `out` as it
// was. Alpha is set to 1 and a fourth number is ignored: [0.1, 0.2, 0.3, 0.5] gives alpha 1.
void ReadColour(const nlohmann::json& look, const char* key, engine::Rgba& out) {
    auto it = look.find(key);
    if (it == look.end()) return;
    // The size is tested before the elements, as indexing past the end of a const JSON array is
    // undefined.
    if (!it->is_array() || it->size() < 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        engine::log::Warning("Track",
                             std::string("look colour '") + key + "' is not [r, g, b]; using the default");
        return;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), 1};
}
}  // namespace

TrackLook ParseTrackLook(std::string_view text, const std::string& sourceName) {
    TrackLook look;
    const engine::JsonResult parsed = engine::ParseJson(text, kMaxTrackLookDepth);
    if (!parsed.value || !parsed.value->is_object()) {
        engine::log::Warning("Track", sourceName + ": " +
                                          (parsed.value ? "not a JSON object" : parsed.error) +
                                          "; using the default look");
        return look;
    }
    // Read in place: the document is only looked at, never copied.
    const nlohmann::json& doc = *parsed.value;
    const auto l = doc.find("look");
    // Without a look block the top-level name is not used either: {"name": "Bay"} still yields
    // "Track".
    if (l == doc.end() || !l->is_object()) return look;
    if (auto it = l->find("displayName"); it != l->end() && it->is_string())
        look.displayName = it->get<std::string>();
    else if (auto n = doc.find("name"); n != doc.end() && n->is_string())
        look.displayName = n->get<std::string>();
    ReadColour(*l, "asphalt", look.asphalt);
    ReadColour(*l, "ground", look.ground);
    ReadColour(*l, "sky", look.sky);
    ReadColour(*l, "fog", look.fog);
    return look;
}

TrackLook ReadTrackLook(const std::string& sourcePath) {
    const engine::resources::TextResult file =
        engine::resources::ReadTextFile(sourcePath, kMaxTrackLookBytes);
    if (!file.text) {
        engine::log::Warning("Track", file.error + "; using the default look");
        return TrackLook{};
    }
    return ParseTrackLook(*file.text, sourcePath);
}

}  // namespace content
