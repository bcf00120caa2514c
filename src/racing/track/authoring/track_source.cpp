/*
 * Reads a designer's track JSON into a TrackSource, checking fields against their ranges as they
 * are read. LoadTrackSource fetches the file text for ParseTrackSource, which caps the size,
 * parses the JSON and passes the root to Read. The first fault ends the read: Fail leaves through
 * a FieldFault, which ParseTrackSource catches and turns into error text, so a caller gets a whole
 * source or none.
 */
#include "racing/track/authoring/track_source.h"

#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json/parse_json.h"
#include "engine/resources/text_resource.h"
#include "racing/track/json_fields.h"

namespace Racing::RoadMeshAnalyzerEditor {
namespace {

using nlohmann::json;

using JsonFields::Fail;
using JsonFields::Integer;
using JsonFields::Number;
using JsonFields::Text;

std::string Index(const char* key, size_t i) {
    return JsonFields::At(key, i);
}

Rgb Colour(const json& v, const std::string& what) {
    if (!v.is_array() || v.size() != 3) Fail(what + " is not an [r, g, b] array");
    Rgb c{};
    for (size_t k = 0; k < 3; ++k)
        c[k] = Number(v[k], Index(what.c_str(), k), 0.0f, 1.0f);
    return c;
}

// The key is required and both size bounds are inclusive. The result refers into root, so it is
// valid only while root lives unchanged.
const json& Array(const json& root, const char* key, size_t minSize, size_t maxSize) {
    const auto it = root.find(key);
    if (it == root.end()) Fail(std::string("missing \"") + key + "\"");
    if (!it->is_array()) Fail(std::string(key) + " is not an array");
    if (it->size() < minSize || it->size() > maxSize)
        Fail(std::string(key) + " has " + std::to_string(it->size()) + " entries, " +
             std::to_string(minSize) + ".." + std::to_string(maxSize) + " allowed at index " +
             std::to_string(it->size()));
    return *it;
}

// A missing key gives count zeros, so the result has one entry per control point either way. When
// present, count serves as both bounds of Array: with 5 control points, 4 or 6 heights are
// refused.
std::vector<float> PerControlPoint(const json& root, const char* key, size_t count, float lo, float hi) {
    if (!root.contains(key)) return std::vector<float>(count, 0.0f);
    const json& a = Array(root, key, count, count);
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = Number(a[i], Index(key, i), lo, hi);
    return out;
}

TrackLook ReadLook(const json& root, const std::string& trackName) {
    TrackLook look;
    look.displayName = trackName;
    const auto it = root.find("look");
    if (it == root.end()) return look;
    if (!it->is_object()) Fail("look is not an object");
    const json& l = *it;
    if (l.contains("displayName")) look.displayName = Text(l["displayName"], "look.displayName", 64);
    // Pointers into look let one loop overwrite just the colours the source names; the others keep
    // the defaults set in TrackLook.
    const std::pair<const char*, Rgb*> colours[] = {
        {"asphalt", &look.asphalt}, {"ground", &look.ground}, {"sky", &look.sky}, {"fog", &look.fog}};
    for (auto [key, out] : colours)
        if (l.contains(key)) *out = Colour(l[key], std::string("look.") + key);
    return look;
}

// The order matters: the name comes before the look, which falls back on it for displayName, and
// the control points come before heights and banking, whose lengths are checked against them. An
// absent optional field keeps its TrackSource default.
TrackSource Read(const json& root, const TrackSourceLimits& limits) {
    if (!root.is_object()) Fail("the source is not a JSON object");
    TrackSource t;
    if (!root.contains("name")) Fail("missing \"name\"");
    t.name = Text(root["name"], "name", 64);
    t.look = ReadLook(root, t.name);
    if (root.contains("laneWidth")) t.laneWidth = Number(root["laneWidth"], "laneWidth", 0.5f, 50.0f);
    if (root.contains("interpSteps")) t.interpSteps = Integer(root["interpSteps"], "interpSteps", 2, 100);
    if (root.contains("roadChangeOffsetId"))
        t.roadChangeOffsetId = Integer(root["roadChangeOffsetId"], "roadChangeOffsetId", 0, 1000000);
    // Leaving the key out keeps 0, the automatic setting; a written value has to be at least 1, so
    // 0 itself cannot be written.
    if (root.contains("rawSpacing")) t.rawSpacing = Number(root["rawSpacing"], "rawSpacing", 1.0f, 1000.0f);

    const json& cps = Array(root, "controlPoints", 3, limits.maxControlPoints);
    const float c = limits.maxCoordinate;
    for (size_t i = 0; i < cps.size(); ++i) {
        const json& p = cps[i];
        if (!p.is_array() || p.size() != 2) Fail(Index("controlPoints", i) + " is not an [x, z] pair");
        t.controlPoints.emplace_back(Number(p[0], Index("controlPoints", i) + " x", -c, c),
                                     Number(p[1], Index("controlPoints", i) + " z", -c, c));
    }
    // The index wraps, so the last point is compared with the first as well. The limit is on the
    // squared distance: (0, 0) and (0.6, 0.7) give 0.85 and are refused, while a gap of exactly 1
    // passes. The negated test also refuses a NaN.
    for (size_t i = 0; i < t.controlPoints.size(); ++i) {
        const engine::Vec2 d = t.controlPoints[(i + 1) % t.controlPoints.size()] - t.controlPoints[i];
        if (!(glm::dot(d, d) >= 1.0f))
            Fail(Index("controlPoints", i) +
                 " lies within 1 unit of the next one (the loop closes itself; do "
                 "not repeat the first point)");
    }
    t.heights = PerControlPoint(root, "heights", cps.size(), -c, c);
    t.banking = PerControlPoint(root, "banking", cps.size(), -45.0f, 45.0f);

    const json& parts = Array(root, "roadParts", 1, limits.maxRoadParts);
    for (size_t k = 0; k < parts.size(); ++k) {
        const json& p = parts[k];
        if (!p.is_object()) Fail(Index("roadParts", k) + " is not an object");
        RoadPartSource part;
        if (!p.contains("name")) Fail(Index("roadParts", k) + " has no name");
        part.name = Text(p["name"], Index("roadParts", k) + " name", 64);
        if (!p.contains("start")) Fail(Index("roadParts", k) + " has no start");
        part.start = Number(p["start"], Index("roadParts", k) + " start", 0.0f, 0.999f);
        if (k == 0 && part.start != 0.0f) Fail(Index("roadParts", k) + " must start at 0");
        // Starts must rise strictly: 0, 0.4, 0.4 fails at index 2. back() is the part before this
        // one, because a part is pushed only after its own checks.
        if (k > 0 && !(part.start > t.roadParts.back().start))
            Fail(Index("roadParts", k) + " does not start after the part before it");
        t.roadParts.push_back(std::move(part));
    }
    return t;
}

// Line breaks inside a parser or field message become spaces, which keeps the error to one line.
TrackSourceResult Failure(std::string_view sourceName, const std::string& text) {
    TrackSourceResult r;
    r.error = std::string(sourceName) + ": " + text;
    for (char& ch : r.error)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return r;
}

}  // namespace

TrackSourceResult ParseTrackSource(std::string_view text, std::string_view sourceName,
                                   const TrackSourceLimits& limits) {
    // Checked before parsing, so an oversized text costs no parse; a text of exactly maxBytes is
    // accepted.
    if (text.size() > limits.maxBytes)
        return Failure(sourceName, "is larger than " + std::to_string(limits.maxBytes) + " bytes");
    try {
        engine::JsonResult parsed = engine::ParseJson(text, limits.maxDepth);
        if (!parsed.value) return Failure(sourceName, parsed.error);
        TrackSourceResult ok;
        ok.source = Read(*parsed.value, limits);
        return ok;
    } catch (const JsonFields::FieldFault& f) {
        return Failure(sourceName, f.text);
    } catch (const std::exception& e) {
        return Failure(sourceName, std::string("unreadable source: ") + e.what());
    }
}

TrackSourceResult LoadTrackSource(const std::string& path, const TrackSourceLimits& limits) {
    // A directory, pipe or device is refused before it is opened; the text is read whole, up to the cap.
    const engine::resources::TextResult file = engine::resources::ReadTextFile(path, limits.maxBytes);
    if (!file.text) {
        TrackSourceResult refused;
        refused.error = file.error;  // already "<path>: <fault>"
        return refused;
    }
    return ParseTrackSource(*file.text, path, limits);
}

}  // namespace Racing::RoadMeshAnalyzerEditor
