#pragma once
// House ads: the desktop's ad service. Its ads are cards for this game's own cars and tracks, read from a
// data file of ours (assets/ads/house_ads.json, copied to <data>/ads/), so no network and no outside
// service is involved.
//
// A load reads and checks the card file on a thread of the ad's own and raises loaded, or failed to load
// with the fault as its text, from that thread. Showing puts a full-screen card on screen (a canvas above
// everything else) in the current world: the interstitial's card has a "Close" button at once; the rewarded
// card counts down kRewardSeconds of real time, then earns the reward and shows its "Close" button. Both
// raise opening when the card shows and closed when it is closed. Each show takes the next card in turn.
//
// Threads: loads run on the ad's thread, which is joined before the next load starts and when the ad is
// destroyed or released (never detached). Everything else runs on the main thread.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/ad_service.h"
#include "engine/math/math.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"

namespace content {

// One card: a car or a track of this game.
struct HouseAdCard {
    enum class Kind { Car, Track };
    Kind kind = Kind::Car;
    std::string name;      // as the menus show it
    std::string headline;  // the card's title; the name when the file gives none
    std::string text;      // a line or two below it
    engine::Rgba colour{0.2f, 0.45f, 0.85f, 1};
};

// Reads the card file's text:
//   {"cards": [{"kind": "car" | "track", "name": "...", "headline": "...", "text": "...", "colour": [r, g,
//   b]}]}
// "headline", "text" and "colour" (each part 0..1) may be left out. On a fault returns nothing and sets
// `error` to a line that names it (and the card, by its position from 1).
std::optional<std::vector<HouseAdCard>> ParseHouseAdCards(std::string_view json, std::string* error);

// What the game tells the cards about the player, so that they say what is true for them. Either may be
// left empty: the cards then show as the file has them.
struct HouseAdsPlayer {
    struct Item {
        HouseAdCard::Kind kind = HouseAdCard::Kind::Car;
        std::string name;
    };
    // The item that the rewarded ad being shown unlocks; the card shows it and names it.
    std::function<std::optional<Item>()> rewardItem;
    // Whether the player has the item already; a card for one they have never calls it locked.
    std::function<bool(const Item&)> owns;
};

class HouseAds final : public engine::ads::AdService {
  public:
    static constexpr float kRewardSeconds = 5;
    static constexpr int kSortingOrder = 1000;  // above every canvas of the game

    // The card file in a game data folder.
    static std::filesystem::path CardFile(const std::filesystem::path& dataDir);

    explicit HouseAds(std::filesystem::path cardFile, HouseAdsPlayer player = {});

    // Ready at once: `onComplete` runs before this returns.
    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<engine::ads::RewardedAd> MakeRewardedAd(std::string_view unitId) override;
    std::shared_ptr<engine::ads::InterstitialAd> MakeInterstitialAd(std::string_view unitId) override;

    // What the ads share: the file and whose turn it is.
    struct Shared {
        std::filesystem::path cardFile;
        std::atomic<unsigned> nextCard{0};
        HouseAdsPlayer player;  // read on the main thread, when a card shows
    };

  private:
    std::shared_ptr<Shared> shared_;
};

// The card on screen, on the root of its canvas. Closing it (its button, or Close) destroys it and tells
// its ad; a card destroyed otherwise (its scene unloaded) tells its ad it closed too, so the game is never
// left frozen under a card that is gone.
class HouseAdCardView : public engine::ComponentOf<HouseAdCardView> {
  public:
    engine::Ref<engine::ui::Label> headline, countdown;
    engine::Ref<engine::GameObject> closeButton;
    float rewardLeft = 0;                   // seconds of real time until the reward; 0 for an interstitial
    std::string countdownText, rewardText;  // "Unlocks the Buggy in " (+ seconds left); "The Buggy is yours"
    std::function<void()> onReward, onClosed;

    void Update() override;
    void OnDestroy() override;
    void Close();
    bool closed() const { return closed_; }

  private:
    bool closed_ = false;
};

}  // namespace content
