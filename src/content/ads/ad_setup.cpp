#include "content/ads/ad_setup.h"

#include "content/ads/house_ads.h"
#include "content/boot.h"
#include "platform/headless/scripted_ads.h"

namespace content {

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice, std::string* error) {
    return MakeAdService(choice, DefaultGameDataDir(), error);
}

std::unique_ptr<engine::ads::AdService> MakeAdService(std::string_view choice,
                                                      const std::filesystem::path& dataDir,
                                                      std::string* error) {
    if (error) error->clear();
    if (choice == "off") return nullptr;
    if (choice == "house") return std::make_unique<HouseAds>(HouseAds::CardFile(dataDir));
    std::string why;
    std::optional<platform::headless::AdScript> script = platform::headless::AdScript::Parse(choice, &why);
    if (!script) {
        if (error) *error = "--ads takes off, house or a script; " + why;
        return nullptr;
    }
    return std::make_unique<platform::headless::ScriptedAds>(
        std::move(*script), platform::headless::ScriptedAds::Delivery::Thread);
}

Racing::AdMob::AdMobHelper& AddAdMobHelper(engine::World& world) {
    return world.CreateObject("AdMobHelper").AddComponent<Racing::AdMob::AdMobHelper>();
}

}  // namespace content
