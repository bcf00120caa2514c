#pragma once
// Reading the fields of the designers' JSON files (track sources, decoration rules): each reader checks one
// value and throws a FieldFault with a line that names the field ("roadParts at index 2 name is not a
// string") when it is wrong; the file's reader turns that into its one-line error.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace Racing::JsonFields {

struct FieldFault {
    std::string text;
};

[[noreturn]] void Fail(const std::string& text);

// "what at index i".
std::string At(const std::string& what, size_t i);
// A finite number in lo..hi.
float Number(const nlohmann::json& v, const std::string& what, double lo, double hi);
// An integer in lo..hi (lo and hi within int's range).
int Integer(const nlohmann::json& v, const std::string& what, int64_t lo, int64_t hi);
// A string of 1..maxLength characters, none of them a control character.
std::string Text(const nlohmann::json& v, const std::string& what, size_t maxLength);

}  // namespace Racing::JsonFields
