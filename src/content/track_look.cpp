#include "content/track_look.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace content {
namespace {
void ReadColour(const nlohmann::json& look, const char* key, engine::Rgba& out) {
    auto it = look.find(key);
    if (it == look.end()) return;
    if (!it->is_array() || it->size() < 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        engine::log::Warning("Track",
                             std::string("look colour '") + key + "' is not [r, g, b]; using the default");
        return;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), 1};
}
}  // namespace

TrackLook ReadTrackLook(const std::string& sourcePath) {
    TrackLook look;
    std::ifstream in(sourcePath);
    if (!in) {
        engine::log::Warning("Track", "cannot read " + sourcePath + "; using the default look");
        return look;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::Warning("Track", sourcePath + " is not valid JSON; using the default look");
        return look;
    }
    const nlohmann::json l = doc.value("look", nlohmann::json::object());
    if (!l.is_object()) return look;
    if (auto it = l.find("displayName"); it != l.end() && it->is_string())
        look.displayName = it->get<std::string>();
    else if (auto n = doc.find("name"); n != doc.end() && n->is_string())
        look.displayName = n->get<std::string>();
    ReadColour(l, "asphalt", look.asphalt);
    ReadColour(l, "ground", look.ground);
    ReadColour(l, "sky", look.sky);
    ReadColour(l, "fog", look.fog);
    return look;
}

}  // namespace content
