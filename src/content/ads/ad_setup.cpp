/*
 * Turns an ad choice string into an ad service tied to the game's settings and menus. The choice
 * "house" builds house ads from a card file and two callbacks, then wraps them in a frequency cap,
 * while "off" gives no service. The callbacks and the cap's inputs look up the clock, settings,
 * reward helper or menus each time they are called, so they follow changes made after the service
 * was built.
 */
#include "content/ads/ad_setup.h"

#include "content/ads/house_ads.h"
#include "content/boot.h"
#include "engine/ads/frequency_cap.h"
#include "engine/settings/settings_store.h"
#include "engine/time/time.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

namespace content {

namespace keys = Racing::UI::StoredProgress;

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error) {
    return MakeAdService(choice, DefaultGameDataDir(), error);
}

// Takes over the service. Null passes straight through, so having no ads stays null and is not
// hidden inside a wrapper.
std::unique_ptr<engine::ads::AdService> WithFrequencyCap(std::unique_ptr<engine::ads::AdService> service) {
    if (!service) return nullptr;
    engine::ads::FrequencyCapInputs inputs;
    // Seconds of play: the world's real-time clock, which runs on through pauses and ads.
    inputs.clock = [] { return static_cast<double>(engine::Time::unscaledTime()); };
    inputs.roundsStarted = [] { return engine::settings::Current().GetInt(keys::kRacesStarted, 0); };
    // Only a stored 1 turns ads off; a missing key or another value leaves them on.
    inputs.adsOff = [] { return engine::settings::Current().GetInt(keys::kAdsOff, 0) == 1; };
    return std::make_unique<engine::ads::CappedAdService>(std::move(service), kAdFrequencyCap,
                                                          std::move(inputs));
}

HouseAdsPlayer PlayerForHouseAds() {
    using Item = HouseAdsPlayer::Item;
    HouseAdsPlayer player;
    // The helper fixes the item before it shows the ad; the name is the one the menus show.
    player.rewardItem = []() -> std::optional<Item> {
        const Racing::AdMob::AdMobHelper* ads = Racing::AdMob::AdMobHelper::instance.get();
        const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
        // A negative id is refused before the cast below, which would turn -1 into a huge index.
        if (!ads || !ui || ads->rewardId < 0) return std::nullopt;
        const auto id = static_cast<size_t>(ads->rewardId);
        // The reward type picks the list that the id indexes: with two cars, id 1 gives the second
        // and id 2 gives no item.
        if (ads->currentType == Racing::AdMob::RewardType::Car && id < ui->carInfos.size())
            return Item{HouseAdCard::Kind::Car, ui->carInfos[id].name};
        if (ads->currentType == Racing::AdMob::RewardType::Map && id < ui->trackInfos.size())
            return Item{HouseAdCard::Kind::Track, ui->trackInfos[id].name};
        return std::nullopt;
    };
    // An item carries only its name, so the first entry with that name supplies the index for the
    // unlock key: a car found at index 3 reads CarUnlockedKey(3). Reordering a list would
    // therefore attach saved unlocks to other items. An entry that is not rewarded counts as owned
    // whatever the store holds.
    player.owns = [](const Item& item) {
        const Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
        if (!ui) return true;  // without the menus nothing is called locked
        auto& store = engine::settings::Current();
        if (item.kind == HouseAdCard::Kind::Car) {
            for (size_t i = 0; i < ui->carInfos.size(); ++i)
                if (ui->carInfos[i].name == item.name)
                    return !ui->carInfos[i].isRewarded ||
                           store.GetInt(keys::CarUnlockedKey(static_cast<int>(i)), 0) == 1;
        } else {
            for (size_t i = 0; i < ui->trackInfos.size(); ++i)
                if (ui->trackInfos[i].name == item.name)
                    return !ui->trackInfos[i].isRewarded ||
                           store.GetInt(keys::TrackUnlockedKey(static_cast<int>(i)), 0) == 1;
        }
        return true;  // a card for an item the game does not hold claims nothing
    };
    return player;
}

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error) {
    // Cleared first so a caller can tell two null results apart: "off" leaves the error empty, a
    // refused choice fills it. Matching is exact, so "Off" is refused.
    if (error) error->clear();
    if (choice == "off") return nullptr;
    if (choice == "house")
        return WithFrequencyCap(std::make_unique<HouseAds>(HouseAds::CardFile(dataDir), PlayerForHouseAds()));
    if (error) *error = "want off or house, not '" + std::string(choice) + "'";
    return nullptr;
}

Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world) {
    return world.CreateObject("AdMobHelper").AddComponent<Racing::AdMob::AdMobHelper>();
}

}  // namespace content
