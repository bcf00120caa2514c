#include "engine/json/parse_json.h"

#include <exception>

namespace engine {
namespace {
// Thrown from the parser's callback to stop at the first container that is nested too deep.
struct TooDeep {};
}  // namespace

JsonResult ParseJson(std::string_view text, int maxDepth) {
    using nlohmann::json;
    JsonResult r;
    // The callback's depth counts the containers already open around the one that starts.
    const json::parser_callback_t limit = [maxDepth](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        r.value = json::parse(text.begin(), text.end(), limit);
    } catch (const TooDeep&) {
        r.error = "arrays and objects nested more than " + std::to_string(maxDepth) + " deep";
    } catch (const json::parse_error& e) {
        r.error = "JSON syntax error at byte " + std::to_string(e.byte);
    } catch (const std::exception& e) {
        r.error = std::string("unreadable JSON: ") + e.what();
    }
    return r;
}

}  // namespace engine
