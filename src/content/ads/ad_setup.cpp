#include "content/ads/ad_setup.h"

#include "content/ads/house_ads.h"
#include "content/boot.h"
#include "engine/ads/frequency_cap.h"
#include "engine/settings/settings_store.h"
#include "engine/time/time.h"
#include "racing/ui/stored_progress.h"

namespace content {

namespace keys = Racing::UI::StoredProgress;

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error) {
    return MakeAdService(choice, DefaultGameDataDir(), error);
}

std::unique_ptr<engine::ads::AdService> WithFrequencyCap(std::unique_ptr<engine::ads::AdService> service) {
    if (!service) return nullptr;
    engine::ads::FrequencyCapInputs inputs;
    // Seconds of play: the world's real-time clock, which runs on through pauses and ads.
    inputs.clock = [] { return static_cast<double>(engine::Time::unscaledTime()); };
    inputs.roundsStarted = [] { return engine::settings::Current().GetInt(keys::kRacesStarted, 0); };
    inputs.adsOff = [] { return engine::settings::Current().GetInt(keys::kAdsOff, 0) == 1; };
    return std::make_unique<engine::ads::CappedAdService>(std::move(service), kAdFrequencyCap,
                                                          std::move(inputs));
}

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error) {
    if (error) error->clear();
    if (choice == "off") return nullptr;
    if (choice == "house") return WithFrequencyCap(std::make_unique<HouseAds>(HouseAds::CardFile(dataDir)));
    if (error) *error = "want off or house, not '" + std::string(choice) + "'";
    return nullptr;
}

Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world) {
    return world.CreateObject("AdMobHelper").AddComponent<Racing::AdMob::AdMobHelper>();
}

}  // namespace content
