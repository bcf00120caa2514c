/*
 * Reads a track's source file into a look and the parsed document behind it. ReadTrackSource loads
 * the text, ParseTrackSource parses it and LookOf picks out the entries; the two functions that
 * return a TrackLook are the same path with the document dropped. Failures are logged as warnings
 * and end in default values, not in an error for the caller.
 */
#include "content/track_look.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json/parse_json.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace content {
namespace {
// Leaves `out` untouched unless the entry is usable, so the default set by the caller survives. A
// missing key is silent; a malformed one warns.
void ReadColour(const nlohmann::json& look, const char* key, engine::Rgba& out) {
    auto it = look.find(key);
    if (it == look.end()) return;
    if (!it->is_array() || it->size() < 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        engine::log::Warning("Track",
                             std::string("look colour '") + key + "' is not [r, g, b]; using the default");
        return;
    }
    // Elements after the third are ignored and alpha is fixed at 1: [0.2, 0.3, 0.4, 0.5] gives an
    // opaque colour.
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), 1};
}
}  // namespace

namespace {
// The look of a parsed source (an object); missing entries keep their defaults.
TrackLook LookOf(const nlohmann::json& doc) {
    TrackLook look;
    const auto l = doc.find("look");
    // Without a "look" object the defaults are returned whole, and the top-level "name" is not
    // consulted either.
    if (l == doc.end() || !l->is_object()) return look;
    // The name comes from the look's displayName if that is a string, else from the top-level
    // "name", else it stays "Track".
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

// Parses the source text; a refused text warns and leaves the document out.
TrackSource ParseTrackSource(std::string_view text, const std::string& sourceName) {
    engine::JsonResult parsed = engine::ParseJson(text, kMaxTrackLookDepth);
    if (!parsed.value) {
        engine::log::Warning("Track", sourceName + ": " + parsed.error + "; using the default look");
        return {};
    }
    auto doc = std::make_shared<const nlohmann::json>(std::move(*parsed.value));
    if (!doc->is_object()) {
        engine::log::Warning("Track", sourceName + ": not a JSON object; using the default look");
        // The document is still handed on here, so a reader of it cannot take for granted that it
        // is an object.
        return {TrackLook{}, std::move(doc)};
    }
    // Braced initialisers are evaluated left to right, so LookOf reads the document before the
    // pointer is moved away.
    return {LookOf(*doc), std::move(doc)};
}
}  // namespace

TrackLook ParseTrackLook(std::string_view text, const std::string& sourceName) {
    return ParseTrackSource(text, sourceName).look;
}

TrackSource ReadTrackSource(const std::string& sourcePath) {
    const engine::resources::TextResult file =
        engine::resources::ReadTextFile(sourcePath, kMaxTrackLookBytes);
    if (!file.text) {
        engine::log::Warning("Track", file.error + "; using the default look");
        // The document pointer is null in this case, so callers must test it before use.
        return {};
    }
    return ParseTrackSource(*file.text, sourcePath);
}

TrackLook ReadTrackLook(const std::string& sourcePath) {
    return ReadTrackSource(sourcePath).look;
}

}  // namespace content
