#pragma once
// The unlock buttons of the garage and the track choice say what they can do now: watch an ad where a
// rewarded ad is ready, else that none is, with the way to earn the item by playing and how far the player
// has come ("No ad to watch now" / "Win a race on Coast Road: 0/1"). A locked item is shown dimmed with a
// lock over it, while its unlock button shows. The garage also says which car races
// next: under the chosen car, in the Select button's place.
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/ui/earned_unlocks.h"

namespace Racing::UI {

inline constexpr const char* kWatchAdText = "Unlock: watch an ad";
inline constexpr const char* kNoAdText = "No ad to watch now";
// Under the car the player races with, in the garage, where its Select button would be.
inline constexpr const char* kRacesNextText = "Races next";

// Whether a rewarded ad can be shown at once (ads on, a network, a loaded ad).
bool RewardedAdReady();

// The caption of an unlock button.
std::string UnlockOfferText(bool adReady, const EarnProgress& progress);

class UnlockOffer : public engine::ComponentOf<UnlockOffer> {
  public:
    engine::Ref<engine::ui::Label> carCaption, trackCaption;  // the unlock buttons' captions
    engine::Ref<engine::GameObject> inUse;                    // "Races next", shown under the chosen car
    engine::Ref<engine::GameObject> carVeil, trackVeil;       // dim a locked item, with a lock over it

    // After every Update, so that a panel opened in this frame shows its caption at once.
    void LateUpdate() override;
    void RemapReferences(engine::CloneMap& map) override {
        map.Remap(carCaption);
        map.Remap(trackCaption);
        map.Remap(inUse);
        map.Remap(carVeil);
        map.Remap(trackVeil);
    }
};

}  // namespace Racing::UI
