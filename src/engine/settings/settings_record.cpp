/*
 * Turns the text of a settings record into typed entries plus a fault message, and builds such
 * text from values. Read checks the size, the syntax and the top-level type in that order and
 * gives up through RefuseWhole at the first failure; after that ReadEntry judges each key alone,
 * and its reasons are gathered into one fault. Writer fills a JSON object with the same [kind,
 * value] pairs and dumps it.
 */
#include "engine/settings/settings_record.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/json/parse_json.h"
#include "engine/resources/text_resource.h"

namespace engine::settings_record {
namespace {

using nlohmann::json;

constexpr std::size_t kNamedFaults = 3;     // damaged entries named in the fault; the rest are counted
constexpr std::size_t kShownKeyBytes = 40;  // of a key named in the fault

ReadResult RefuseWhole(std::string fault) {
    ReadResult r;
    r.fault = std::move(fault);
    r.refusedWhole = true;
    return r;
}

// The key as a quoted, printable name for a log line.
std::string Shown(const std::string& key) {
    const bool cut = key.size() > kShownKeyBytes;
    // The cut counts bytes and may split a UTF-8 character; the replace handler turns the broken
    // tail into U+FFFD where the default one would throw.
    const std::string quoted =
        json(cut ? key.substr(0, kShownKeyBytes) : key).dump(-1, ' ', true, json::error_handler_t::replace);
    // Drops the closing quote so that the dots land inside the quotes.
    return cut ? quoted.substr(0, quoted.size() - 1) + "...\"" : quoted;
}

// The entry's value, or the reason it cannot be read.
std::optional<Entry> ReadEntry(const std::string& key, const json& v, std::string& why) {
    // The array and size tests must come first, since v[0] and v[1] are only valid on a
    // two-element array.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer()) {
        why = "is not [kind, value]";
        return std::nullopt;
    }
    const json& kind = v[0];
    const json& value = v[1];
    Entry e;
    e.key = key;
    if (kind == static_cast<int>(Kind::Int)) {
        e.kind = Kind::Int;
        if (!value.is_number_integer()) {
            why = "is not an integer";
            return std::nullopt;
        }
        // Unsigned values are compared as unsigned: 18446744073709551615 read as int64_t would
        // become -1 and pass.
        const bool inRange =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
        if (!inRange) {
            why = "is outside an integer's range";
            return std::nullopt;
        }
        e.i = static_cast<int>(value.get<std::int64_t>());
        return e;
    }
    if (kind == static_cast<int>(Kind::Float)) {
        e.kind = Kind::Float;
        if (value.is_string() && (value == "inf" || value == "-inf")) {
            e.f = value == "inf" ? INFINITY : -INFINITY;
            return e;
        }
        if (!value.is_number()) {
            why = "is not a number";
            return std::nullopt;
        }
        const double d = value.get<double>();
        // Compared as a double before narrowing: 1e39 is a valid double but above FLT_MAX (about
        // 3.4e38). The negated form also rejects NaN.
        if (!(std::fabs(d) <= FLT_MAX)) {
            why = "is outside a float's range";
            return std::nullopt;
        }
        e.f = static_cast<float>(d);
        return e;
    }
    why = "has an unknown kind";
    return std::nullopt;
}

}  // namespace

ReadResult RefuseTooLarge(std::size_t bytes) {
    return RefuseWhole("is " + std::to_string(bytes) + " bytes, larger than the " +
                       std::to_string(resources::kMaxTextBytes) + " bytes allowed");
}

ReadResult Read(std::string_view text) {
    if (text.size() > resources::kMaxTextBytes) return RefuseTooLarge(text.size());
    const JsonResult parsed = ParseJson(text);
    if (!parsed.value) return RefuseWhole("is not readable: " + parsed.error);
    const json& record = *parsed.value;
    if (!record.is_object()) return RefuseWhole("is not a JSON object");

    ReadResult r;
    r.entries.reserve(record.size());
    std::size_t damaged = 0;
    std::string named;
    for (const auto& [key, v] : record.items()) {
        std::string why;
        if (std::optional<Entry> e = ReadEntry(key, v, why)) {
            r.entries.push_back(std::move(*e));
            continue;
        }
        // Every damaged entry is counted but only the first three are named, so five give "holds 5
        // damaged values (..., and 2 more)".
        if (++damaged <= kNamedFaults) named += (named.empty() ? "" : ", ") + Shown(key) + " " + why;
    }
    if (damaged == 0) return r;
    r.fault = "holds " + std::to_string(damaged) + (damaged == 1 ? " damaged value (" : " damaged values (") +
              named +
              (damaged > kNamedFaults ? ", and " + std::to_string(damaged - kNamedFaults) + " more" : "") +
              ")";
    return r;
}

void Writer::Int(std::string_view key, int value) {
    record_[std::string(key)] = {static_cast<int>(Kind::Int), value};
}

void Writer::Float(std::string_view key, float value) {
    // Must precede the lookup below, which inserts a null entry for a new key. An earlier value
    // under the key stays.
    if (std::isnan(value)) return;
    json& slot = record_[std::string(key)];
    // dump would write an infinity as null, which ReadEntry rejects, hence the strings.
    if (std::isinf(value))
        slot = {static_cast<int>(Kind::Float), value > 0 ? "inf" : "-inf"};
    else
        slot = {static_cast<int>(Kind::Float), static_cast<double>(value)};
}

std::string Writer::Text() const {
    // With the default strict handler, a key with invalid UTF-8 would make dump throw.
    return record_.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine::settings_record
