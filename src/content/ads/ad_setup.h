#pragma once
// Choosing the ad service and placing the ads helper in the game scene.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/ad_service.h"
#include "engine/ads/frequency_cap.h"
#include "engine/scene/world.h"
#include "racing/ads/ad_mob_helper.h"

namespace content {

// The ad service for `choice`:
//   "off"    no ads: returns nullptr and leaves `error` empty; the helper then stays off, as without network
//   "house"  the house ads (content/ads/house_ads.h) with the card file of the game's data folder
// The house ads go through the frequency cap (WithFrequencyCap). Anything else returns nullptr and sets
// `error` to a line naming it. (A scripted service, for tests and the command line, is made by the program
// itself: platform/headless/scripted_ads.h.) The caller owns the service, makes it current
// (engine::ads::SetCurrentService) and keeps it until every world that used it is gone.
std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error);
// As above, with the house ads' cards read from the game data folder `dataDir`.
std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error);

// The game's cap on interstitials: none in the player's first three races, at most one in any three
// minutes of play. Turning ads off (the stored AdsOff) holds back every ad at once.
inline constexpr engine::ads::FrequencyCap kAdFrequencyCap{3, 180};
// `service` behind that cap, with the rounds counted by the stored RacesStarted and the minutes by the
// current world's real-time clock.
std::unique_ptr<engine::ads::AdService> WithFrequencyCap(std::unique_ptr<engine::ads::AdService> service);

// The player as the house ads' cards ask about them: the item of the rewarded ad being shown (from the
// ads helper) and what the player owns (the menus' items and the stored unlocks).
struct HouseAdsPlayer;
HouseAdsPlayer PlayerForHouseAds();

// Adds the object "AdMobHelper" with the helper to the active scene (the game scene, while it is built).
Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world);

}  // namespace content
