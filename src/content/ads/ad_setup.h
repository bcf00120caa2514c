#pragma once
// Choosing the ad service and placing the ads helper in the game scene.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ads/ad_service.h"
#include "engine/scene/world.h"
#include "racing/ads/ad_mob_helper.h"

namespace content {

// The ad service for `choice`:
//   "off"    no ads: returns nullptr and leaves `error` empty; the helper then stays off, as without network
//   "house"  the house ads (content/ads/house_ads.h) with the card file of the game's data folder
// Anything else returns nullptr and sets `error` to a line naming it. (A scripted service, for tests and the
// command line, is made by the program itself: platform/headless/scripted_ads.h.)
// The caller owns the service, makes it current (engine::ads::SetCurrentService) and keeps it until every
// world that used it is gone.
std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error);
// As above, with the house ads' cards read from the game data folder `dataDir`.
std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error);

// Adds the object "AdMobHelper" with the helper to the active scene (the game scene, while it is built).
Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world);

}  // namespace content
