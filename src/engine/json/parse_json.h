#pragma once
// JSON from the designers' files, the names list and the stored settings record, parsed with a nesting
// limit. Data from outside the program comes through here, so nothing in it throws: a refusal is a result
// with an error text.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int kMaxJsonDepth = 8;  // open arrays and objects at once; the root counts

struct JsonResult {
    std::optional<nlohmann::json> value;  // none when refused
    std::string error;                    // the fault, without a file name
};

// Parses `text` as one JSON value, refusing syntax errors and more than `maxDepth` nested arrays and objects.
JsonResult ParseJson(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace engine
