#include "racing/ui/unlock_offer.h"

#include "engine/settings/settings_store.h"
#include "racing/ads/ad_mob_helper.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"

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
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get(); o && o->activeSelf() != active) o->SetActive(active);
}
bool Active(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o && o->activeSelf();
}

// Whether `label` is on screen: its caption is worked out only then, as that reads the store and builds
// texts, which a race frame (the menus hidden) has no need to do.
engine::ui::Label* Shown(const engine::Ref<engine::ui::Label>& label) {
    engine::ui::Label* l = label.get();
    return l && l->gameObject().activeInHierarchy() ? l : nullptr;
}
void Show(engine::ui::Label& label, const std::string& text) {
    if (label.text != text) label.text = text;
}
}  // namespace

void UnlockOffer::LateUpdate() {
    const GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const bool ready = RewardedAdReady();
    if (engine::ui::Label* l = Shown(carCaption))
        Show(*l, UnlockOfferText(ready, CarEarnProgress(*ui, ui->currentCarIndex)));
    if (engine::ui::Label* l = Shown(trackCaption))
        Show(*l, UnlockOfferText(ready, TrackEarnProgress(*ui, ui->currentTrackIndex)));
    SetActive(inUse, ui->currentCarIndex == ui->selectedCarIndex);
    // Locked is what GameUI shows the unlock button for.
    SetActive(carVeil, Active(ui->buyCarBtn));
    SetActive(trackVeil, Active(ui->buyTrackBtn));
}

}  // namespace Racing::UI
