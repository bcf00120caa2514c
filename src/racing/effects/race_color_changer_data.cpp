/*
 * Turns palette text into checked settings and finds the settings entry that a material takes part
 * through. Loading reads the file and hands its text to the parser, which checks each field before
 * storing it and stops at the first bad one, so a result carries either complete data or an error.
 * Matching first takes the engine's instance suffix out of the material's name, then compares it
 * with the entries and asks the material for the parameter.
 */
#include "racing/effects/race_color_changer_data.h"

#include <cmath>

#include "engine/json/parse_json.h"
#include "engine/resources/text_resource.h"

namespace Racing::Utils {

namespace {
constexpr size_t kMaxColors = 256;
constexpr size_t kMaxMaterials = 256;
constexpr size_t kMaxNameLength = 128;

// Copies the name in one pass and skips the suffix wherever it starts: "A (Instance) B (Instance)"
// becomes "A B". The suffix must not be empty, or i would stop advancing.
std::string WithoutInstanceSuffix(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    const std::string_view suffix = engine::Material::kInstanceSuffix;
    for (size_t i = 0; i < name.size();) {
        if (name.compare(i, suffix.size(), suffix) == 0) {
            i += suffix.size();
        } else {
            out += name[i++];
        }
    }
    return out;
}

// The name of a material entry's field, or "" when it is fine.
std::string CheckName(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::string(key) + " is missing or not a string";
    // get_ref throws on a value of another type, so the string check has to come first.
    const size_t n = it->get_ref<const std::string&>().size();
    if (n == 0 || n > kMaxNameLength)
        return std::string(key) + " must have 1.." + std::to_string(kMaxNameLength) + " characters";
    return {};
}
}  // namespace

const MaterialParamInfo* RaceColorChangerData::Match(const engine::Material& material) const {
    const std::string_view suffix = engine::Material::kInstanceSuffix;
    const std::string_view raw = material.name;
    // The usual names (no suffix, or one at the end) need no copy.
    std::string stripped;
    std::string_view name = raw;
    if (raw.find(suffix) != std::string_view::npos) {
        // If the first suffix found is right at the end, it is the only one. In "Kerb (Instance)"
        // it is found at 4, and 15 - 11 = 4. With the suffix twice it is still found at 4, but 26
        // - 11 = 15, so the name is copied.
        if (raw.size() >= suffix.size() && raw.find(suffix) == raw.size() - suffix.size()) {
            name = raw.substr(0, raw.size() - suffix.size());
        } else {
            stripped = WithoutInstanceSuffix(raw);
            // The view points into stripped, which is why that string is declared outside the
            // branches.
            name = stripped;
        }
    }
    // The first entry with the right name decides: if the material lacks its parameter, later
    // entries of the same name are not tried. The result points into materials and is valid only
    // while that vector is unchanged.
    for (const MaterialParamInfo& entry : materials)
        if (entry.materialName == name) return material.HasProperty(entry.paramName) ? &entry : nullptr;
    return nullptr;
}

ColorChangerDataResult ParseColorChangerData(std::string_view text, std::string_view sourceName) {
    ColorChangerDataResult result;
    // Returns a copy of result with data still null, since data is set only at the very end.
    auto fail = [&](const std::string& what) {
        result.error = std::string(sourceName) + ": " + what;
        return result;
    };
    engine::JsonResult parsed = engine::ParseJson(text);
    if (!parsed.value) return fail(parsed.error);
    // root refers into parsed, so parsed has to live as long as root is read.
    const nlohmann::json& root = *parsed.value;
    if (!root.is_object()) return fail("the palette is not a JSON object");
    auto data = std::make_shared<RaceColorChangerData>();

    if (const auto it = root.find("changeTime"); it != root.end()) {
        if (!it->is_number()) return fail("changeTime is not a number");
        const double t = it->get<double>();
        if (!std::isfinite(t) || t <= 0 || t > 3600)
            return fail("changeTime is " + std::to_string(t) +
                        "; a step lasts more than 0 seconds (at most 3600)");
        data->changeTime = static_cast<float>(t);
    }

    const auto colors = root.find("colors");
    if (colors == root.end() || !colors->is_array()) return fail("colors is missing or not an array");
    if (colors->empty()) return fail("colors is empty; the palette needs at least one colour");
    if (colors->size() > kMaxColors)
        return fail("colors has more than " + std::to_string(kMaxColors) + " entries");
    for (size_t i = 0; i < colors->size(); ++i) {
        const nlohmann::json& c = (*colors)[i];
        const std::string where = "colors at index " + std::to_string(i);
        if (!c.is_array() || c.size() < 3 || c.size() > 4)
            return fail(where + " is not an [r, g, b] or [r, g, b, a] array");
        // Alpha starts at 1 for colours with three parts: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
        float parts[4] = {1, 1, 1, 1};
        for (size_t k = 0; k < c.size(); ++k) {
            if (!c[k].is_number()) return fail(where + " holds a part that is not a number");
            const double v = c[k].get<double>();
            // Written as a negated range so that a NaN, which fails both comparisons, is refused
            // too.
            if (!(v >= 0 && v <= 1)) return fail(where + " holds a part outside 0..1");
            parts[k] = static_cast<float>(v);
        }
        data->colors.push_back({parts[0], parts[1], parts[2], parts[3]});
    }

    if (const auto it = root.find("materials"); it != root.end()) {
        if (!it->is_array()) return fail("materials is not an array");
        if (it->size() > kMaxMaterials)
            return fail("materials has more than " + std::to_string(kMaxMaterials) + " entries");
        for (size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& m = (*it)[i];
            const std::string where = "materials at index " + std::to_string(i);
            if (!m.is_object()) return fail(where + " is not an object");
            for (const char* key : {"materialName", "paramName"})
                if (std::string why = CheckName(m, key); !why.empty()) return fail(where + ": " + why);
            // On a const object, operator[] needs the key to exist; CheckName has just made sure
            // of both.
            data->materials.push_back(
                {m["materialName"].get<std::string>(), m["paramName"].get<std::string>()});
        }
    }
    result.data = std::move(data);
    return result;
}

ColorChangerDataResult LoadColorChangerData(const std::string& path) {
    const engine::resources::TextResult file = engine::resources::ReadTextFile(path);
    if (!file.text) {
        ColorChangerDataResult refused;
        refused.error = file.error;
        return refused;
    }
    return ParseColorChangerData(*file.text, path);
}

}  // namespace Racing::Utils
