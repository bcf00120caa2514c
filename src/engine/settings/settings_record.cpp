#include "engine/settings/settings_record.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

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

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one (a stray or
// cut-short byte, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8Length(std::string_view s) {
    const auto b = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    const unsigned c = b(0);
    const auto cont = [&](size_t i) { return (b(i) & 0xC0) == 0x80; };
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return b(1) >= lo && b(1) <= hi && cont(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return b(1) >= lo && b(1) <= hi && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// `text` with each byte that is not part of well-formed UTF-8 replaced by U+FFFD (the JSON reader refuses
// such a text whole); `replaced` says whether any was.
std::string WithUtf8Replaced(std::string_view text, bool& replaced) {
    replaced = false;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8Length(text.substr(i));
        if (n == 0) {
            out += kReplacement;
            replaced = true;
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace

ReadResult RefuseTooLarge(std::size_t bytes) {
    return RefuseWhole("is " + std::to_string(bytes) + " bytes, larger than the " +
                       std::to_string(resources::kMaxTextBytes) + " bytes allowed");
}

ReadResult Read(std::string_view text) {
    if (text.size() > resources::kMaxTextBytes) return RefuseTooLarge(text.size());
    // A page's storage can hold text that is not UTF-8 (a lone surrogate comes out as such): it costs the
    // entries it is in, not the record.
    bool replaced = false;
    const std::string clean = WithUtf8Replaced(text, replaced);
    const JsonResult parsed = ParseJson(clean);
    if (!parsed.value) return RefuseWhole("is not readable: " + parsed.error);
    const json& record = *parsed.value;
    if (!record.is_object()) return RefuseWhole("is not a JSON object");

    ReadResult r;
    r.entries.reserve(record.size());
    std::size_t damaged = 0;
    std::string named;
    for (const auto& [key, v] : record.items()) {
        std::string why;
        if (replaced && key.find(kReplacement) != std::string::npos) {
            why = "is not UTF-8";
        } else if (std::optional<Entry> e = ReadEntry(key, v, why)) {
            r.entries.push_back(std::move(*e));
            continue;
        }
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

void Writer::Remove(std::string_view key) {
    record_.erase(std::string(key));
}

std::string Writer::Text() const {
    // With the default strict handler, a key with invalid UTF-8 would make dump throw.
    return record_.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace engine::settings_record
