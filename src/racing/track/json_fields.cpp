/*
 * Each reader tests the type first, then the range, and hands back a plain C++ value; a failed
 * test leaves by exception through Fail, so no reader returns after a fault.
 */
#include "racing/track/json_fields.h"

#include <cmath>
#include <sstream>

namespace Racing::JsonFields {

using nlohmann::json;

void Fail(const std::string& text) {
    throw FieldFault{text};
}

std::string At(const std::string& what, size_t i) {
    return what + " at index " + std::to_string(i);
}

float Number(const json& v, const std::string& what, double lo, double hi) {
    if (!v.is_number()) Fail(what + " is not a number");
    const double d = v.get<double>();
    // NaN would pass the two comparisons, as both are false for it, hence the isfinite test.
    if (!std::isfinite(d) || d < lo || d > hi) {
        std::ostringstream s;
        s << what << " is " << d << ", outside " << lo << ".." << hi;
        Fail(s.str());
    }
    return static_cast<float>(d);
}

int Integer(const json& v, const std::string& what, int64_t lo, int64_t hi) {
    if (!v.is_number_integer()) Fail(what + " is not an integer");
    // An unsigned value above INT64_MAX would turn negative in get<int64_t>, so it is pinned to
    // INT64_MAX, which lies above a hi in int's range and is refused.
    const int64_t i = v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                          ? INT64_MAX
                          : v.get<int64_t>();
    if (i < lo || i > hi)
        Fail(what + " is " + std::to_string(i) + ", outside " + std::to_string(lo) + ".." +
             std::to_string(hi));
    return static_cast<int>(i);
}

std::string Text(const json& v, const std::string& what, size_t maxLength) {
    if (!v.is_string()) Fail(what + " is not a string");
    std::string s = v.get<std::string>();
    if (s.empty() || s.size() > maxLength)
        Fail(what + " must have 1.." + std::to_string(maxLength) + " characters");
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative without the cast and count
    // as below 0x20.
    for (char ch : s)
        if (static_cast<unsigned char>(ch) < 0x20) Fail(what + " holds a control character");
    return s;
}

}  // namespace Racing::JsonFields
