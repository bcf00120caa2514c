/*
 * Turns the "decorations" block of a track's JSON into a DecorSource, or into one line of error
 * text. LoadDecorSource reads the file and passes its text to ParseDecorSource, which parses it
 * and hands the root to ReadDecorSource. There the templates are read before the rules, because a
 * rule must name a template already read. The helpers report a bad field through Fail, and
 * ReadDecorSource catches the fault and adds the source name. Whether the rules fit a built lane
 * is a separate step, CheckDecorAgainstLane, since it needs the raw checkpoint count.
 */
#include "racing/track/decor_source.h"

#include <cmath>
#include <sstream>

#include "engine/json/parse_json.h"
#include "engine/resources/text_resource.h"
#include "racing/track/json_fields.h"

namespace Racing {
namespace {

using nlohmann::json;

using JsonFields::At;
using JsonFields::Fail;
using JsonFields::Integer;
using JsonFields::Number;

bool Bool(const json& v, const std::string& what) {
    if (!v.is_boolean()) Fail(what + " is not true or false");
    return v.get<bool>();
}

std::string Name(const json& v, const std::string& what) {
    return JsonFields::Text(v, what, 64);
}

// Takes exactly three numbers, each within lo to hi. The braces evaluate left to right, so with
// several bad components the fault names the first.
engine::Vec3 Vector(const json& v, const std::string& what, double lo, double hi) {
    if (!v.is_array() || v.size() != 3) Fail(what + " is not an [x, y, z] array");
    return {Number(v[0], what + " x", lo, hi), Number(v[1], what + " y", lo, hi),
            Number(v[2], what + " z", lo, hi)};
}

// Returns a reference into `block`, which must outlive the result. A missing key reads as an empty
// list; a caller that needs entries tests for that itself, as ReadTemplate does.
const json& List(const json& block, const char* key, const std::string& what, size_t maxSize) {
    // Static, because a reference to it is returned.
    static const json kEmpty = json::array();
    const auto it = block.find(key);
    if (it == block.end()) return kEmpty;
    if (!it->is_array()) Fail(what + " is not an array");
    if (it->size() > maxSize)
        Fail(what + " has " + std::to_string(it->size()) + " entries, at most " + std::to_string(maxSize));
    return *it;
}

// Shared by templates and parts. An absent key leaves its output as it came in, so the struct's
// default stands. Speed and axis are read and checked whatever the spin kind is.
void ReadSpin(const json& o, const std::string& what, DecorSpin& spin, float& speed, engine::Vec3& axis) {
    // The contains test has to come first: operator[] on a const json object is undefined for a
    // missing key.
    if (o.contains("spin")) {
        const std::string s = Name(o["spin"], what + ".spin");
        if (s == "none")
            spin = DecorSpin::None;
        else if (s == "random")
            spin = DecorSpin::Random;
        else if (s == "axis")
            spin = DecorSpin::Axis;
        else
            Fail(what + ".spin is \"" + s + "\", not none, random or axis");
    }
    if (o.contains("spinSpeed")) speed = Number(o["spinSpeed"], what + ".spinSpeed", -3600, 3600);
    if (o.contains("spinAxis")) {
        axis = Vector(o["spinAxis"], what + ".spinAxis", -1e3, 1e3);
        // The dot product is the squared length, so the limit is a length of about 0.001: [0.01,
        // 0, 0] gives 0.0001 and passes, [0, 0, 0] is refused. The axis is stored as written, not
        // normalised.
        if (glm::dot(axis, axis) < 1e-6f) Fail(what + ".spinAxis has no direction");
    }
}

DecorTemplateSource ReadTemplate(const json& t, const std::string& what) {
    if (!t.is_object()) Fail(what + " is not an object");
    DecorTemplateSource out;
    if (!t.contains("name")) Fail(what + ".name is missing");
    out.name = Name(t["name"], what + ".name");
    ReadSpin(t, what, out.spin, out.spinSpeed, out.spinAxis);
    const json& parts = List(t, "parts", what + ".parts", decor_limits::kMaxParts);
    if (parts.empty()) Fail(what + ".parts is missing or empty");
    for (size_t i = 0; i < parts.size(); ++i) {
        const json& p = parts[i];
        const std::string pw = At(what + ".parts", i);
        if (!p.is_object()) Fail(pw + " is not an object");
        DecorPartSource part;
        // Set before the part's own keys are read, so that "material" can replace it. Template
        // "Palm" gives "DecorPalm".
        part.material = "Decor" + out.name;
        if (p.contains("shape")) {
            const std::string s = Name(p["shape"], pw + ".shape");
            if (s == "box")
                part.shape = DecorPartSource::Shape::Box;
            else if (s == "cylinder")
                part.shape = DecorPartSource::Shape::Cylinder;
            else if (s == "sphere")
                part.shape = DecorPartSource::Shape::Sphere;
            else
                Fail(pw + ".shape is \"" + s + "\", not box, cylinder or sphere");
        }
        if (!p.contains("size")) Fail(pw + ".size is missing");
        part.size = Vector(p["size"], pw + ".size", 0.01, 20);
        if (p.contains("at")) part.at = Vector(p["at"], pw + ".at", -50, 50);
        if (p.contains("color")) {
            const engine::Vec3 c = Vector(p["color"], pw + ".color", 0, 1);
            part.color = {c.x, c.y, c.z, 1};
        }
        if (p.contains("material")) part.material = Name(p["material"], pw + ".material");
        // A part starts from its own spin defaults, not from the template's values read above.
        ReadSpin(p, pw, part.spin, part.spinSpeed, part.spinAxis);
        out.parts.push_back(std::move(part));
    }
    return out;
}

// Fields left out keep DecorInfo's defaults. The running counters spawnTime and spawnCurrIndex are
// not read from the source, so they stay at 0.
DecorRuleSource ReadRule(const json& r, const std::string& what,
                         const std::vector<DecorTemplateSource>& templates) {
    if (!r.is_object()) Fail(what + " is not an object");
    DecorRuleSource out;
    if (!r.contains("name")) Fail(what + ".name is missing");
    out.name = Name(r["name"], what + ".name");
    // From here on faults carry the rule's name besides its index, as in: decorations.rules at
    // index 2 ("palms").template is missing.
    const std::string w = what + " (\"" + out.name + "\")";
    if (!r.contains("template")) Fail(w + ".template is missing");
    out.templateName = Name(r["template"], w + ".template");
    bool known = false;
    for (const DecorTemplateSource& t : templates)
        known = known || t.name == out.templateName;
    if (!known) Fail(w + ".template \"" + out.templateName + "\" is not one of the decorations' templates");
    DecorInfo& d = out.info;
    const int maxI = decor_limits::kMaxInterval;
    const float maxS = decor_limits::kMaxSeconds;
    if (r.contains("isTimed")) d.isTimed = Bool(r["isTimed"], w + ".isTimed");
    if (r.contains("spawnInterval"))
        d.spawnInterval = Number(r["spawnInterval"], w + ".spawnInterval", 0, maxS);
    if (r.contains("spawnIndexMinInterval"))
        d.spawnIndexMinInterval = Integer(r["spawnIndexMinInterval"], w + ".spawnIndexMinInterval", 0, maxI);
    if (r.contains("spawnIndexMaxInterval"))
        d.spawnIndexMaxInterval = Integer(r["spawnIndexMaxInterval"], w + ".spawnIndexMaxInterval", 0, maxI);
    if (r.contains("spawnIndexConstInterval"))
        d.spawnIndexConstInterval =
            Integer(r["spawnIndexConstInterval"], w + ".spawnIndexConstInterval", 0, maxI);
    if (r.contains("isOriented")) d.isOriented = Bool(r["isOriented"], w + ".isOriented");
    if (r.contains("addRotation")) d.addRotation = Vector(r["addRotation"], w + ".addRotation", -3600, 3600);
    if (r.contains("centerOffset")) d.centerOffset = Number(r["centerOffset"], w + ".centerOffset", -50, 50);
    if (r.contains("randomOffset")) d.randomOffset = Bool(r["randomOffset"], w + ".randomOffset");
    if (r.contains("destroyTime")) d.destroyTime = Number(r["destroyTime"], w + ".destroyTime", 0, maxS);
    if (r.contains("isColorChanges")) d.isColorChanges = Bool(r["isColorChanges"], w + ".isColorChanges");
    // Tested after both fields are read, because either bound may be a default (70 and 100): a
    // timed rule that sets only spawnIndexMaxInterval, to 60, is refused. Equal bounds are refused
    // too, since the upper one is exclusive and would leave no index to choose.
    if (d.isTimed && d.spawnIndexMinInterval >= d.spawnIndexMaxInterval)
        Fail(w + ".spawnIndexMinInterval " + std::to_string(d.spawnIndexMinInterval) +
             " is not below spawnIndexMaxInterval " + std::to_string(d.spawnIndexMaxInterval));
    return out;
}

}  // namespace

// A syntax fault comes back from ParseJson as text, so only the source name is added here.
DecorSourceResult ParseDecorSource(std::string_view text, std::string_view sourceName) {
    const engine::JsonResult parsed = engine::ParseJson(text);
    if (parsed.value) return ReadDecorSource(*parsed.value, sourceName);
    DecorSourceResult refused;
    refused.error = std::string(sourceName) + ": " + parsed.error;
    return refused;
}

DecorSourceResult ReadDecorSource(const json& root, std::string_view sourceName) {
    DecorSourceResult result;
    try {
        DecorSource source;
        // A root that is not an object is treated like one without the block: the result is an
        // empty source and no error.
        const auto block = root.is_object() ? root.find("decorations") : root.end();
        if (root.is_object() && block != root.end()) {
            if (!block->is_object()) Fail("decorations is not an object");
            if (block->contains("palette")) source.palette = Name((*block)["palette"], "decorations.palette");
            const json& templates =
                List(*block, "templates", "decorations.templates", decor_limits::kMaxTemplates);
            for (size_t i = 0; i < templates.size(); ++i) {
                DecorTemplateSource t = ReadTemplate(templates[i], At("decorations.templates", i));
                // Names must be unique because rules refer to templates by name alone.
                for (const DecorTemplateSource& other : source.templates)
                    if (other.name == t.name)
                        Fail(At("decorations.templates", i) + ".name \"" + t.name + "\" is used twice");
                source.templates.push_back(std::move(t));
            }
            const json& rules = List(*block, "rules", "decorations.rules", decor_limits::kMaxRules);
            for (size_t i = 0; i < rules.size(); ++i)
                source.rules.push_back(ReadRule(rules[i], At("decorations.rules", i), source.templates));
        }
        // Reached only when nothing failed, so a refused block never hands out a half-read source.
        result.source = std::move(source);
    } catch (const JsonFields::FieldFault& f) {
        result.error = std::string(sourceName) + ": " + f.text;
    } catch (const std::exception& e) {
        // Covers what the field checks do not raise themselves, such as an exception from the JSON
        // library.
        result.error = std::string(sourceName) + ": unreadable decorations: " + e.what();
    }
    return result;
}

DecorSourceResult LoadDecorSource(const std::string& path) {
    const engine::resources::TextResult file = engine::resources::ReadTextFile(path);
    if (!file.text) {
        DecorSourceResult refused;
        // The reader's message is passed on unchanged; the path is added as source name only to
        // faults found in the text.
        refused.error = file.error;
        return refused;
    }
    return ParseDecorSource(*file.text, path);
}

// Applies to index-based rules as well as timed ones, since both use the maximum as fallback
// index. With rawCount 100 the default of 100 is refused and 99 passes; with rawCount 0 no rule
// passes.
std::string CheckDecorRule(const DecorRuleSource& rule, size_t index, size_t rawCount,
                           std::string_view track) {
    if (rule.info.spawnIndexMaxInterval >= 0 &&
        static_cast<size_t>(rule.info.spawnIndexMaxInterval) < rawCount)
        return {};
    return std::string(track) + ": " + At("decorations.rules", index) + " (\"" + rule.name +
           "\"): spawnIndexMaxInterval " + std::to_string(rule.info.spawnIndexMaxInterval) +
           " is not below the raw centre count " + std::to_string(rawCount) + " (it is the fallback index)";
}

// Goes on after a refused rule, so the designer sees the faults of the whole list at once, unlike
// reading, which stops at the first. The newline goes in front of later faults only, so none
// trails.
std::string CheckDecorAgainstLane(const DecorSource& source, size_t rawCount, std::string_view track) {
    std::string faults;
    for (size_t i = 0; i < source.rules.size(); ++i)
        if (std::string f = CheckDecorRule(source.rules[i], i, rawCount, track); !f.empty())
            faults += (faults.empty() ? "" : "\n") + f;
    return faults;
}

}  // namespace Racing
