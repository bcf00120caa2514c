/*
 * Turns a text choice into an ad service and places the ads helper in a world; the short overload
 * only fills in the default data folder.
 */
#include "content/ads/ad_setup.h"

#include "content/ads/house_ads.h"
#include "content/boot.h"

namespace content {

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error) {
    return MakeAdService(choice, DefaultGameDataDir(), error);
}

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error) {
    // Clearing first lets one string serve several calls: after a nullptr, its text alone tells
    // "off" from a bad choice.
    if (error) error->clear();
    if (choice == "off") return nullptr;
    if (choice == "house") return std::make_unique<HouseAds>(HouseAds::CardFile(dataDir));
    if (error) *error = "want off or house, not '" + std::string(choice) + "'";
    return nullptr;
}

Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world) {
    return world.CreateObject("AdMobHelper").AddComponent<Racing::AdMob::AdMobHelper>();
}

}  // namespace content
