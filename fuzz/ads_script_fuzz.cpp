// libFuzzer target for the --ads option: any bytes up to the first zero byte are read as an ad script or
// refused with a line (and the run's JSON summary holding it is well-formed); a script that reads is then
// played by the scripted ad service, with the bytes after the zero choosing what the game asks of it
// (make, load, show, destroy, deliver), and every answer it gives must come in a later delivery, never
// within the call that asked.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/run/menu_script.h"
#include "platform/headless/scripted_ads.h"

using platform::headless::AdScript;
using platform::headless::ScriptedAds;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t zero = input.find('\0');
    const std::string_view text = input.substr(0, zero);
    const std::string_view moves = zero == std::string_view::npos ? "" : input.substr(zero + 1);

    std::string error;
    std::optional<AdScript> script = AdScript::Parse(text, &error);
    if (!script) {
        if (error.empty()) __builtin_trap();
        content::MenuRunSummary summary;
        summary.result = "error";
        summary.error = error;
        summary.adEvents = {error};
        if (nlohmann::json::parse(summary.ToJson(), nullptr, false).is_discarded()) __builtin_trap();
        return 0;
    }

    ScriptedAds ads(std::move(*script));
    std::vector<std::shared_ptr<engine::ads::RewardedAd>> rewarded;
    std::vector<std::shared_ptr<engine::ads::InterstitialAd>> interstitial;
    int raised = 0;
    bool inCall = false;
    const auto count = [&] {
        if (inCall) __builtin_trap();  // an answer within the call that asked for it
        ++raised;
    };
    ads.Initialize([&] { count(); });
    for (const char move : moves) {
        const auto m = static_cast<unsigned char>(move);
        inCall = true;
        switch (m % 8) {
            case 0: {
                auto ad = ads.MakeRewardedAd("r");
                ad->OnAdLoaded.Join(&ads, [&] { count(); });
                ad->OnUserEarnedReward.Join(&ads, [&] { count(); });
                ad->OnAdClosed.Join(&ads, [&] { count(); });
                rewarded.push_back(std::move(ad));
                break;
            }
            case 1: {
                auto ad = ads.MakeInterstitialAd("i");
                ad->OnAdLoaded.Join(&ads, [&] { count(); });
                ad->OnAdClosed.Join(&ads, [&] { count(); });
                interstitial.push_back(std::move(ad));
                break;
            }
            case 2:
                if (!rewarded.empty())
                    rewarded[(m / 8) % rewarded.size()]->LoadAd(engine::ads::MakeDefaultRequest());
                break;
            case 3:
                if (!rewarded.empty()) rewarded[(m / 8) % rewarded.size()]->Show();
                break;
            case 4:
                if (!interstitial.empty())
                    interstitial[(m / 8) % interstitial.size()]->LoadAd(engine::ads::MakeDefaultRequest());
                break;
            case 5:
                if (!interstitial.empty()) interstitial[(m / 8) % interstitial.size()]->Show();
                break;
            case 6:
                if (!interstitial.empty()) interstitial[(m / 8) % interstitial.size()]->Destroy();
                break;
            default:
                inCall = false;
                ads.DeliverPending();
                break;
        }
        inCall = false;
    }
    ads.DeliverPending();
    for (auto& ad : rewarded) {
        ad->OnAdLoaded.Leave(&ads);
        ad->OnUserEarnedReward.Leave(&ads);
        ad->OnAdClosed.Leave(&ads);
    }
    for (auto& ad : interstitial) {
        ad->OnAdLoaded.Leave(&ads);
        ad->OnAdClosed.Leave(&ads);
    }
    (void)raised;
    return 0;
}
