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

void Show(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    engine::ui::Label* l = label.get();
    if (!l || l->text == text) return;
    l->text = text;
}

bool Shown(const engine::Ref<engine::GameObject>& panel) {
    const engine::GameObject* p = panel.get();
    return p && p->activeInHierarchy();
}
}  // namespace

void UnlockOffer::LateUpdate() {
    const GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const bool garage = Shown(ui->panelGarage), tracks = Shown(ui->panelSelectRace);
    if (!garage && !tracks) return;
    const bool ready = RewardedAdReady();
    if (garage) {
        Show(carCaption, UnlockOfferText(ready, CarEarnProgress(*ui, ui->currentCarIndex)));
        SetActive(inUse, ui->currentCarIndex == ui->selectedCarIndex);
        // Locked is what GameUI shows the unlock button for.
        SetActive(carVeil, Active(ui->buyCarBtn));
    }
    if (tracks) {
        Show(trackCaption, UnlockOfferText(ready, TrackEarnProgress(*ui, ui->currentTrackIndex)));
        SetActive(trackVeil, Active(ui->buyTrackBtn));
    }
}

}  // namespace Racing::UI
