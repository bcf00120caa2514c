#include "racing/ui/unlock_offer.h"

#include "racing/ads/ad_mob_helper.h"
#include "racing/ui/game_ui.h"

namespace Racing::UI {

bool RewardedAdReady() {
    const AdMob::AdMobHelper* ads = AdMob::AdMobHelper::instance.get();
    return ads && ads->isInited && ads->rewardedAd && ads->rewardedAd->IsLoaded();
}

std::string UnlockOfferText(bool adReady, const EarnProgress& progress) {
    if (adReady) return kWatchAdText;
    return std::string(kNoAdText) + "\n" + progress.task + ": " + std::to_string(progress.have) + "/" +
           std::to_string(progress.need);
}

namespace {
void Show(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    engine::ui::Label* l = label.get();
    if (!l || l->text == text) return;
    l->text = text;
}
}  // namespace

void UnlockOffer::Update() {
    const GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const bool ready = RewardedAdReady();
    Show(carCaption, UnlockOfferText(ready, CarEarnProgress(*ui, ui->currentCarIndex)));
    Show(trackCaption, UnlockOfferText(ready, TrackEarnProgress(*ui, ui->currentTrackIndex)));
    if (engine::GameObject* label = inUse.get()) {
        const bool chosen = ui->currentCarIndex == ui->selectedCarIndex;
        if (label->activeSelf() != chosen) label->SetActive(chosen);
    }
}

}  // namespace Racing::UI
