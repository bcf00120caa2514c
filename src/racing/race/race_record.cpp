#include "racing/race/race_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Racing {

namespace {

constexpr int kMaxIndex = 99;          // tracks and cars
constexpr size_t kMaxTaps = 100000;    // far more than a race of the longest clip can hold
constexpr long kMaxStep = 100000000;   // the headless run's own frame limit
constexpr float kMaxPathValue = 1e6f;  // seconds, world units: far beyond any track, and short to write

// A tap's step gap and side in one number, written in 5-bit groups, high first: a group that is followed
// by another is a letter of kMore, the last one a character of kLast. Gaps of up to 511 steps take two
// characters, so a race's taps fit in a few hundred.
constexpr std::string_view kLast = "0123456789abcdefghijklmnopqrstuv";
constexpr std::string_view kMore = "ABCDEFGHIJKLMNOPQRSTUVWXYZwxyz-_";

uint32_t Fnv1a(std::string_view text) {
    uint32_t h = 2166136261u;
    for (const char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// A field's value as an integer of type T, or an exception when it is not a whole number that T holds
// (a JSON number like 1e100 or 2.5 would make the library's own conversion undefined).
template <typename T>
T Whole(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw std::out_of_range("too large");
        return static_cast<T>(u);
    }
    if (!v.is_number_integer()) throw std::invalid_argument("not a whole number");
    const auto i = v.get<int64_t>();
    if constexpr (std::is_unsigned_v<T>) {
        if (i < 0) throw std::out_of_range("negative");
    } else {
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max())
            throw std::out_of_range("out of range");
    }
    return static_cast<T>(i);
}

// A field's value as a finite float, or an exception.
float Finite(const nlohmann::json& v) {
    if (!v.is_number()) throw std::invalid_argument("not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw std::out_of_range("not a float");
    return static_cast<float>(d);
}

bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The checks both forms share; the record's numbers are in range and its taps in step order.
bool Check(const RaceRecord& r, int expectTrack, std::string* error) {
    if (r.version != RaceRecord::kVersion)
        return Refuse(error, "a record of format version " + std::to_string(r.version) +
                                 " (this game reads " + std::to_string(RaceRecord::kVersion) + ")");
    if (r.track < 0 || r.track > kMaxIndex || r.car < 0 || r.car > kMaxIndex)
        return Refuse(error, "a record with a track or car out of range");
    if (expectTrack >= 0 && r.track != expectTrack)
        return Refuse(error, "a record of track " + std::to_string(r.track) + " kept as track " +
                                 std::to_string(expectTrack) + "'s");
    if (!(r.fps >= 1 && r.fps <= 1000) || !(r.clipLength >= 0 && r.clipLength < 1e5f) ||
        !(r.raceTime >= 0 && r.raceTime < 1e6f) || !(std::fabs(r.carriedBonusTime) < 1e3f) ||
        !(std::fabs(r.carriedObstacleTime) < 1e3f))
        return Refuse(error, "a damaged record (a step rate, clip length or time out of range)");
    if (r.taps.size() > kMaxTaps) return Refuse(error, "a damaged record (too many taps)");
    if (r.path.size() > kMaxTaps) return Refuse(error, "a damaged record (too long a path)");
    for (size_t i = 1; i < r.path.size(); ++i)
        if (!(r.path[i].time >= r.path[i - 1].time) || !(r.path[i].distance >= r.path[i - 1].distance))
            return Refuse(error, "a damaged record (its path goes back)");
    long previous = 0;
    for (const RecordedTap& t : r.taps) {
        if (t.step < 1 || t.step > kMaxStep || t.step < previous)
            return Refuse(error, "a damaged record (taps out of step order)");
        previous = t.step;
    }
    return true;
}

template <class T>
bool Number(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, base);
    return ec == std::errc() && end == text.data() + text.size();
}

// A float's bits and back (std::bit_cast, which the browser build's library lacks).
uint32_t BitsOf(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
float FloatOf(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A decimal as the path writes it, "-12.3456": an optional minus, digits, and optional decimals. (The
// browser build's library has no std::from_chars for floats, and strtof would follow the locale.)
bool Decimal(std::string_view text, float& out) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    double whole = 0, fraction = 0, scale = 1;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 12; ++i, ++digits)
        whole = whole * 10 + (text[i] - '0');
    if (digits == 0) return false;
    if (i < text.size() && text[i] == '.') {
        size_t decimals = 0;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && decimals < 12; ++i, ++decimals) {
            fraction = fraction * 10 + (text[i] - '0');
            scale *= 10;
        }
        if (decimals == 0) return false;
    }
    if (i != text.size()) return false;
    out = static_cast<float>((negative ? -1 : 1) * (whole + fraction / scale));
    return true;
}

std::string Base36(uint64_t v) {
    char buffer[16];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, 36);
    return std::string(buffer, end);
}

// A clip's name as the code carries it: the characters that cannot be misread between its dots.
std::string CodeName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        out += plain ? c : '_';
    }
    return out.substr(0, 64);
}

// The path as one line of samples: "time distance x y z qx qy qz qw" each, separated by ';', after the
// record's JSON line. Millimetres and a ten-thousandth of a rotation are all a ghost needs, and a line of
// plain numbers reads several times faster than the same numbers as JSON: a race's path is read at the
// start of the next race on its track.
std::string PathText(const GhostPath& path) {
    std::string text;
    text.reserve(path.size() * 80);
    char sample[256];  // nine numbers below kMaxPathValue take at most 9 * 13 characters
    for (const GhostSample& g : path) {
        const int n = std::snprintf(sample, sizeof sample, "%s%.4f %.3f %.3f %.3f %.3f %.4f %.4f %.4f %.4f",
                                    text.empty() ? "" : ";", g.time, g.distance, g.position.x, g.position.y,
                                    g.position.z, g.rotation.x, g.rotation.y, g.rotation.z, g.rotation.w);
        if (n > 0) text.append(sample, static_cast<size_t>(std::min(n, static_cast<int>(sizeof sample) - 1)));
    }
    return text;
}

// Throws on a damaged text: a sample of other than nine numbers within kMaxPathValue, or a rotation of no
// length.
GhostPath ParsePath(std::string_view text) {
    GhostPath path;
    path.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
    while (!text.empty()) {
        if (path.size() >= kMaxTaps) throw std::runtime_error("too long a path");
        const size_t end = std::min(text.find(';'), text.size());
        std::string_view sample = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        float v[9];
        for (float& f : v) {
            const size_t space = std::min(sample.find(' '), sample.size());
            if (!Decimal(sample.substr(0, space), f) || !(std::fabs(f) < kMaxPathValue))
                throw std::runtime_error("bad sample");
            sample.remove_prefix(std::min(space + 1, sample.size()));
        }
        if (!sample.empty()) throw std::runtime_error("bad sample");
        const engine::Quat q(v[8], v[5], v[6], v[7]);
        const float norm = glm::length(q);
        if (!(norm > 0.5f && norm < 2.0f)) throw std::runtime_error("bad rotation");
        path.push_back({v[0], v[1], {v[2], v[3], v[4]}, q / norm});
    }
    return path;
}

}  // namespace

std::string RaceRecord::ToText() const {
    nlohmann::ordered_json j;
    j["version"] = version;
    j["track"] = track;
    j["car"] = car;
    j["seed"] = seed;
    j["fps"] = fps;
    j["clip"] = clip;
    j["clip_length"] = clipLength;
    j["autoplay"] = autoplay;
    nlohmann::json taps = nlohmann::json::array();
    for (const RecordedTap& t : this->taps)
        taps.push_back({t.step, t.right ? "R" : "L"});
    j["taps"] = std::move(taps);
    if (carriedBonusTime != 0 || carriedObstacleTime != 0)
        j["carried_timers"] = {carriedBonusTime, carriedObstacleTime};
    j["result"] = result;
    j["race_time"] = raceTime;
    j["date"] = date;
    j["line"] = line;
    // The path's own length, so that a file cut short inside its path line is refused, not raced short.
    if (!path.empty()) j["path_samples"] = path.size();
    std::string text = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!path.empty()) text += PathText(path) + "\n";
    return text;
}

std::optional<RaceRecord> ParseRecord(std::string_view text, int expectTrack, std::string* error) {
    // The object's line, then the path's; a file of the object alone may spread it over lines.
    const size_t lineEnd = text.find('\n');
    std::string_view pathText;
    nlohmann::json j = nlohmann::json::parse(text.substr(0, lineEnd), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded())
        j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    else if (lineEnd != std::string_view::npos)
        pathText = text.substr(lineEnd + 1);
    // The writer ends the path's line; a file cut inside it ends without.
    const bool pathEnded = !pathText.empty() && pathText.back() == '\n';
    while (!pathText.empty() && (pathText.back() == '\n' || pathText.back() == '\r'))
        pathText.remove_suffix(1);
    if (!j.is_object() || !j.contains("version") || !j["version"].is_number_integer()) {
        Refuse(error, "a damaged record (not a record's JSON)");
        return std::nullopt;
    }
    RaceRecord r;
    try {
        r.version = Whole<int>(j.at("version"));
        if (r.version != RaceRecord::kVersion) {
            Check(r, expectTrack, error);
            return std::nullopt;
        }
        r.track = Whole<int>(j.at("track"));
        r.car = Whole<int>(j.at("car"));
        r.seed = Whole<uint64_t>(j.at("seed"));
        r.fps = Finite(j.at("fps"));
        r.clip = j.at("clip").get<std::string>();
        r.clipLength = Finite(j.at("clip_length"));
        r.autoplay = j.at("autoplay").get<bool>();
        for (const nlohmann::json& t : j.at("taps")) {
            const std::string side = t.at(1).get<std::string>();
            if (t.size() != 2 || (side != "R" && side != "L")) throw std::runtime_error("bad tap");
            r.taps.push_back({Whole<long>(t.at(0)), side == "R"});
        }
        if (const auto carried = j.find("carried_timers"); carried != j.end()) {
            if (carried->size() != 2) throw std::runtime_error("bad timers");
            r.carriedBonusTime = Finite(carried->at(0));
            r.carriedObstacleTime = Finite(carried->at(1));
        }
        r.result = j.at("result").get<std::string>();
        r.raceTime = Finite(j.at("race_time"));
        r.date = j.value("date", std::string());
        r.line = j.value("line", std::string());
        r.path = ParsePath(pathText);
        const size_t samples = j.contains("path_samples") ? Whole<size_t>(j.at("path_samples")) : 0;
        if (r.path.size() != samples || (samples > 0 && !pathEnded))
            throw std::runtime_error("path cut short");
    } catch (const std::exception&) {
        Refuse(error, "a damaged record (a field is missing or of the wrong kind)");
        return std::nullopt;
    }
    if (!Check(r, expectTrack, error)) return std::nullopt;
    return r;
}

std::string RaceRecord::ToCode() const {
    std::string code = "LR" + std::to_string(version) + "." + std::to_string(track) + "." +
                       std::to_string(car) + "." + Base36(seed) + "." +
                       Base36(static_cast<uint64_t>(std::lround(fps * 100))) + "." +
                       Base36(static_cast<uint64_t>(std::lround(clipLength * 1000))) + "." + CodeName(clip) +
                       "." + (autoplay ? "a" : "p") + ".";
    long previous = 0;
    for (const RecordedTap& t : taps) {
        uint64_t v = static_cast<uint64_t>(t.step - previous) * 2 + (t.right ? 1 : 0);
        previous = t.step;
        char groups[16];
        int n = 0;
        do {
            groups[n++] = static_cast<char>(v & 31);
            v >>= 5;
        } while (v != 0);
        while (n > 1)
            code += kMore[static_cast<size_t>(groups[--n])];
        code += kLast[static_cast<size_t>(groups[0])];
    }
    if (carriedBonusTime != 0 || carriedObstacleTime != 0)
        code += "." + Base36(BitsOf(carriedBonusTime)) + "-" + Base36(BitsOf(carriedObstacleTime));
    char check[16];
    std::snprintf(check, sizeof check, ".%08x", Fnv1a(code));
    return code + check;
}

std::optional<RaceRecord> ParseRecordCode(std::string_view code, std::string* error) {
    auto refuse = [&](const std::string& why) {
        Refuse(error, why);
        return std::nullopt;
    };
    while (!code.empty() && (code.back() == '\n' || code.back() == '\r' || code.back() == ' '))
        code.remove_suffix(1);
    if (code.size() > 4096 || code.substr(0, 2) != "LR") return refuse("not a race code (it starts with LR)");
    const size_t lastDot = code.rfind('.');
    uint32_t sum = 0;
    if (lastDot == std::string_view::npos || !Number(code.substr(lastDot + 1), sum, 16) ||
        code.size() - lastDot != 9 || Fnv1a(code.substr(0, lastDot)) != sum)
        return refuse("a damaged race code (its check does not match)");
    std::vector<std::string_view> f;
    for (size_t start = 2; start <= lastDot;) {
        const size_t dot = code.find('.', start);
        f.push_back(code.substr(start, dot - start));
        start = dot + 1;
    }
    RaceRecord r;
    if (f.empty() || !Number(f[0], r.version)) return refuse("a damaged race code");
    if (r.version != RaceRecord::kVersion) {
        Check(r, -1, error);
        return std::nullopt;
    }
    uint64_t fps = 0, clip = 0;
    if ((f.size() != 9 && f.size() != 10) || !Number(f[1], r.track) || !Number(f[2], r.car) ||
        !Number(f[3], r.seed, 36) || !Number(f[4], fps, 36) || !Number(f[5], clip, 36) ||
        (f[7] != "a" && f[7] != "p") || fps > 100000 || clip > 100000000)
        return refuse("a damaged race code");
    r.fps = static_cast<float>(fps) / 100.0f;
    r.clipLength = static_cast<float>(clip) / 1000.0f;
    r.clip = std::string(f[6]);
    r.autoplay = f[7] == "a";
    uint64_t v = 0;
    long step = 0;
    for (const char c : f[8]) {
        if (const size_t more = kMore.find(c); more != std::string_view::npos) {
            v = (v << 5) | more;
            if (v > (1ull << 40)) return refuse("a damaged race code");
        } else if (const size_t last = kLast.find(c); last != std::string_view::npos) {
            v = (v << 5) | last;
            step += static_cast<long>(v / 2);
            if (step > kMaxStep || r.taps.size() >= kMaxTaps) return refuse("a damaged race code");
            r.taps.push_back({step, (v & 1) != 0});
            v = 0;
        } else {
            return refuse("a damaged race code");
        }
    }
    if (v != 0) return refuse("a damaged race code");
    if (f.size() == 10) {
        const size_t dash = f[9].find('-');
        uint32_t bonus = 0, obstacle = 0;
        if (dash == std::string_view::npos || !Number(f[9].substr(0, dash), bonus, 36) ||
            !Number(f[9].substr(dash + 1), obstacle, 36))
            return refuse("a damaged race code");
        r.carriedBonusTime = FloatOf(bonus);
        r.carriedObstacleTime = FloatOf(obstacle);
    }
    if (!Check(r, -1, error)) return std::nullopt;
    return r;
}

}  // namespace Racing
