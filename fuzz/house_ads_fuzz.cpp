// libFuzzer target for the house ads' card file: any bytes give cards or a refusal with a line, and that
// line, logged into a scripted run's summary as its ad events are, leaves the summary well-formed JSON.
// Cards that read have a name, a kind and colour parts in 0..1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/ads/house_ads.h"
#include "content/run/menu_script.h"
#include "engine/resources/text_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > engine::resources::kMaxTextBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto cards = content::ParseHouseAdCards(text, &error);
    if (!cards) {
        if (error.empty()) __builtin_trap();
        content::MenuRunSummary summary;
        summary.adEvents = {"house ads file '/opt/j\xe9u/house_ads.json' " + error};
        if (nlohmann::json::parse(summary.ToJson(), nullptr, false).is_discarded()) __builtin_trap();
        return 0;
    }
    if (cards->empty()) __builtin_trap();
    for (const content::HouseAdCard& card : *cards) {
        if (card.name.empty() || card.headline.empty()) __builtin_trap();
        for (const float part : {card.colour.r, card.colour.g, card.colour.b, card.colour.a})
            if (!(part >= 0 && part <= 1)) __builtin_trap();
    }
    return 0;
}
