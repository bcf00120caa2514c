#pragma once
// The settings as one JSON record, for a store that keeps every value in a single text item (the browser's
// local storage): {"key": [1, integer], "key": [2, float], ...}. A float that is not finite is written as
// the string "inf" or "-inf", since JSON has no such number; NaN is never written.
//
// Reading takes outside data and never throws. The record is refused whole (nothing is kept) when it is
// larger than resources::kMaxTextBytes, nested deeper than kMaxJsonDepth, not JSON, or not an
// object. Otherwise every entry that is a well-formed value of its kind is kept, and each other entry (a
// key that is not UTF-8 among them) is left out and named in the fault: the damage costs only the values
// it touched.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::settings_record {

enum class Kind : int { Int = 1, Float = 2 };

struct Entry {
    std::string key;
    Kind kind = Kind::Int;
    int i = 0;    // when kind is Int
    float f = 0;  // when kind is Float
};

struct ReadResult {
    std::vector<Entry> entries;  // the values that could be read
    std::string fault;           // empty when the whole record was read, else what was refused and why
    bool refusedWhole = false;   // nothing could be read at all
};

ReadResult Read(std::string_view text);
// The refusal of a record of `bytes` bytes that is too large to read, for a caller that measured it
// without fetching it.
ReadResult RefuseTooLarge(std::size_t bytes);

// Builds a record; a later value under the same key replaces the earlier one.
class Writer {
  public:
    void Int(std::string_view key, int value);
    // NaN is left out.
    void Float(std::string_view key, float value);
    void Remove(std::string_view key);
    // The record's text. A key that is not valid UTF-8 has its bad bytes replaced (U+FFFD).
    std::string Text() const;

  private:
    nlohmann::json record_ = nlohmann::json::object();
};

}  // namespace engine::settings_record
