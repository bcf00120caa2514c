/*
 * Moves the game between its menu, garage, track choice, race, pause and result panels, and keeps
 * the race's labels and nitro button up to date. The active flags of the panels are the state:
 * CurrentScreen works the screen out from them, and the handlers change it by switching panels,
 * setting the time scale and raising OnGoMainMenu, OnStartGame or OnNitro. The current indices
 * follow what the player browses, the selected ones what is raced; OnSelectCar commits the car and
 * OnStart the track. Leaving a pause through OnResume runs a count-in, which Update drives until
 * OnPause(false) lets time run again.
 */
#include "racing/ui/game_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "engine/tween/tween.h"
#include "racing/ads/ad_mob_helper.h"
#include "racing/audio/game_sound_controller.h"
#include "racing/audio/music_manager.h"
#include "racing/effects/reduced_motion.h"
#include "racing/race/game.h"
#include "racing/ui/stored_index.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

namespace keys = StoredProgress;
using engine::GameObject;

namespace {

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->SetActive(active);
}
bool IsActive(const engine::Ref<GameObject>& object) {
    const GameObject* o = object.get();
    return o && o->activeSelf();
}

engine::SettingsStore& Store() {
    return engine::settings::Current();
}

MusicManager* Music() {
    return MusicManager::instance.get();
}
AdMob::AdMobHelper* Ads() {
    return AdMob::AdMobHelper::instance.get();
}

// Sets a label's text only when it changes, reusing its storage.
void SetText(const engine::Ref<engine::ui::Label>& label, std::string_view text) {
    if (engine::ui::Label* l = label.get(); l && l->text != text) l->text.assign(text.data(), text.size());
}

// Tweens an image's opacity (its colour's alpha) from where it stands to `to`.
engine::TweenId FadeImage(engine::ui::Image& image, float to, float duration) {
    // The callback keeps a Ref and asks it again at each step, so a tween that outlives its image
    // does nothing.
    engine::Ref<engine::ui::Image> target = &image;
    return engine::Tweens().Value(image.gameObject(), image.color.a, to, duration, [target](float alpha) {
        if (engine::ui::Image* i = target.get()) i->color.a = alpha;
    });
}

// A result panel's sting, on the effects bus, through the scene's sound controller (if it has one).
void PlaySting(const char* name) {
    constexpr float kStingVolume = 0.8f;
    if (Utils::GameSoundController* sounds = Utils::GameSoundController::instance.get())
        sounds->PlaySound(name, kStingVolume);
}

// Steps `index` by one and wraps it inside 0..count-1.
int Step(int index, bool right, size_t count) {
    const int n = static_cast<int>(count);
    index += right ? 1 : -1;
    // With three items, 2 steps right to 3 and wraps to 0, while 0 steps left to -1 and wraps to
    // 2.
    if (index >= n) index = 0;
    if (index < 0) index = n - 1;
    // An empty list makes n 0, so a step left ends at -1; the result is held at 0 for that case.
    return index < 0 ? 0 : index;
}

}  // namespace

void GameUI::Awake() {
    instance = SelfRef();
    // Paired with the Leave in OnDestroy, so the signal does not keep a handler of a destroyed
    // object.
    engine::Application::focusChanged.Join<&GameUI::OnApplicationFocus>(this);
}

void GameUI::OnDestroy() {
    engine::Application::focusChanged.Leave<&GameUI::OnApplicationFocus>(this);
}

void GameUI::Update() {
    ShowNitroReadiness();
    // Runs before the screen is read: a count that ends here closes the pause panel, and the new
    // screen is logged in the same frame.
    RunCountIn();
    const Screen screen = CurrentScreen();
    if (screen == shownScreen_) return;
    shownScreen_ = screen;
    engine::log::Info("UI", std::string("screen: ") + NameOf(screen));
}

Screen GameUI::CurrentScreen() const {
    // Read several times a frame: the panels are looked at again only once a flag, an object or a panel
    // handle has changed since the last look. A serial names one object for the whole process.
    const uint64_t stamp = engine::World::ActivityStamp();
    // valid keeps the first call from matching a cache that was never filled. The serials are
    // compared besides the stamp to catch a panel member that now points at another object.
    bool same = screenSeen_.valid && screenSeen_.stamp == stamp;
    const auto& panels = ScreenPanels();
    for (size_t i = 0; same && i < kScreenPanels; ++i)
        same = screenSeen_.serials[i] == (this->*panels[i]).id().serial;
    if (same) return screenSeen_.screen;
    screenSeen_.valid = true;
    screenSeen_.stamp = stamp;
    for (size_t i = 0; i < kScreenPanels; ++i)
        screenSeen_.serials[i] = (this->*panels[i]).id().serial;
    screenSeen_.screen = LookAtPanels();
    return screenSeen_.screen;
}

Screen GameUI::LookAtPanels() const {
    // The order is a priority, since several panels can be active together. OnPause and ShowWin
    // leave panelGame on underneath, so Paused and Win have to be asked for before Race, or they
    // would never be reported.
    if (IsActive(panelSettings)) return Screen::Settings;
    if (IsActive(panelPolicy)) return Screen::Privacy;
    if (IsActive(panelWin)) return Screen::Win;
    if (IsActive(panelLose)) return Screen::Lose;
    if (IsActive(panelPause)) return Screen::Paused;
    if (IsActive(panelGame)) return Screen::Race;
    if (IsActive(panelSelectRace)) return Screen::TrackChoice;
    if (IsActive(panelGarage)) return Screen::Garage;
    if (IsActive(panelMainMenu)) return Screen::MainMenu;
    return Screen::None;
}

void GameUI::OnApplicationFocus(bool focused) {
    // Regaining focus does not resume the race; the player leaves the pause through its own
    // controls. On other screens losing focus changes nothing.
    if (focused || CurrentScreen() != Screen::Race) return;
    // The pause button's pause, but no interstitial: the player did not ask for this one.
    engine::Time::SetTimeScale(0);
    SetActive(panelPause, true);
    if (MusicManager* music = Music()) music->Pause(true);
}

void GameUI::Start() {
    OnMainMenu();
}

void GameUI::RemapReferences(engine::CloneMap& map) {
    // Handles are mapped one by one, so a Ref member added to the class needs its own entry here.
    for (auto* r : {&panelMainMenu, &panelGarage, &panelGame, &panelSelectRace, &panelPause, &panelLose,
                    &panelWin, &panelPolicy, &panelSettings, &carPreviewerRoot, &carPlace, &selectCarBtn,
                    &buyCarBtn, &selectTrackBtn, &buyTrackBtn})
        map.Remap(*r);
    map.Remap(leaderboardLose);
    map.Remap(leaderboardWin);
    map.Remap(detailsLose);
    map.Remap(detailsWin);
    map.Remap(timerText);
    map.Remap(lifesText);
    map.Remap(scoresText);
    map.Remap(nitroButton);
    map.RemapAll(pauseControls);
    map.Remap(countInText);
    map.RemapAll(nitroObjects);
    map.Remap(brokenGlass);
    map.Remap(fader);
    map.Remap(carCaption);
    map.Remap(trackCaption);
    for (CarInfo& car : carInfos)
        map.Remap(car.model);
    for (TrackInfo& track : trackInfos)
        map.Remap(track.model);
}

// --- the race's display ---

void GameUI::UpdateNitro(int count) {
    // Stored before ShowNitroReadiness is called below, because that reads it; Update also uses it
    // for the pulse in later frames.
    nitroCharge_ = count;
    // Shows the one object whose index equals the count: 2 shows the third and hides the rest. A
    // count outside the list hides them all.
    for (size_t i = 0; i < nitroObjects.size(); ++i)
        SetActive(nitroObjects[i], static_cast<int>(i) == count);
    ShowNitroReadiness();
}

void GameUI::ShowNitroReadiness() {
    engine::ui::Button* button = nitroButton.get();
    if (!button) return;
    const bool ready = nitroCharge_ >= kFullNitroCharge;
    button->interactable = ready;  // below full charge it shows its disabled colour: dim
    if (!ready) return;
    // Ready: a warm orange that swells to a bright one and back, twice a second; steady bright with less
    // motion.
    constexpr engine::Rgba kLow{0.95f, 0.45f, 0.1f, 1}, kHigh{1.0f, 0.78f, 0.25f, 1};
    constexpr float kPi = 3.14159265f, kPulsesPerSecond = 2;
    // The sine is moved into 0..1 to blend the two colours: at 0.125 s it peaks and gives kHigh,
    // at 0.375 s it bottoms out at kLow. Unscaled time keeps the pulse going while the time scale
    // is 0.
    const float t = Effects::ReducedMotion()
                        ? 1.0f
                        : 0.5f + 0.5f * std::sin(2 * kPi * kPulsesPerSecond * engine::Time::unscaledTime());
    button->color = {kLow.r + (kHigh.r - kLow.r) * t, kLow.g + (kHigh.g - kLow.g) * t,
                     kLow.b + (kHigh.b - kLow.b) * t, 1};
}

void GameUI::UpdateGameInfo(int lifes, int scores) {
    // infoSet makes the first call format its text even if the values equal those the fields start
    // with.
    if (!shown_.infoSet || lifes != shown_.lifes || scores != shown_.scores) {
        // The longest text is 7 characters of label, 11 of number and the terminator, 19 bytes in
        // all, so nothing is cut and n is the true length for assign.
        char text[32];
        int n = std::snprintf(text, sizeof text, "Lifes: %d", lifes);
        shown_.lifesText.assign(text, static_cast<size_t>(n));
        n = std::snprintf(text, sizeof text, "%d", scores);
        shown_.scoresText.assign(text, static_cast<size_t>(n));
        shown_.lifes = lifes;
        shown_.scores = scores;
        shown_.infoSet = true;
    }
    // Done on each call, not just after a change of value, so a label that was replaced or altered
    // gets the kept text again.
    SetText(lifesText, shown_.lifesText);
    SetText(scoresText, shown_.scoresText);
}

namespace {
// The minutes and seconds that TimeToStringMMSS shows for `time` (> 0).
std::pair<double, double> ShownMinutesSeconds(float time) {
    // 125.6 gives 2 minutes and, from a remainder of 5.6, 6 seconds: the minutes are cut, the
    // seconds rounded.
    const double t = time;
    return {std::floor(t / 60), std::round(std::fmod(t, 60))};
}
}  // namespace

void GameUI::SetGameTime(float timer) {
    // The text changes once a second: it is formatted only then.
    const auto [minutes, seconds] = timer > 0 ? ShownMinutesSeconds(timer) : std::pair<double, double>{0, 0};
    // 12.1 and 12.4 both come out as 0 and 12, so the second reuses the kept string.
    if (minutes != shown_.minutes || seconds != shown_.seconds) {
        shown_.time = TimeToStringMMSS(timer);
        shown_.minutes = minutes;
        shown_.seconds = seconds;
    }
    SetText(timerText, shown_.time);
}

std::string GameUI::TimeToStringMMSS(float time) {
    // Written as a negated test so that NaN, for which every comparison is false, also gives
    // 00:00, as zero and negative times do.
    if (!(time > 0)) return "00:00";
    const auto [minutes, seconds] = ShownMinutesSeconds(time);
    // std::round takes halves away from zero; both values are whole numbers then, so "%.0f" prints them
    // exactly, however large.
    char text[64];
    // The largest finite float comes to 37 digits of minutes, which with the colon, the seconds
    // and the terminator still fits the 64 bytes.
    const int n = std::snprintf(text, sizeof text, "%02.0f:%02.0f", minutes, seconds);
    return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

void GameUI::ShowBroken() {
    engine::ui::Image* glass = brokenGlass.get();
    if (!glass) return;
    glass->gameObject().SetActive(true);
    // Full opacity has to be set before FadeImage, which starts from the alpha it finds; after an
    // earlier fade that would be 0 and nothing would be seen.
    glass->color = {1, 1, 1, 1};
    // An earlier fade that still runs goes on; the first to end hides the picture.
    const engine::TweenId fade = FadeImage(*glass, 0, 0.5f);
    engine::Ref<engine::ui::Image> target = glass;
    engine::Tweens().OnComplete(fade, [target] {
        if (engine::ui::Image* i = target.get()) i->gameObject().SetActive(false);
    });
}

namespace {

// The race that has just ended, as its result panel tells it; `bestBefore` is the best result stored
// before this race's was.
RaceResult ResultOf(const engine::World& world, bool win, float time, float bestBefore) {
    RaceResult r;
    // A strict comparison: equalling the stored best is not a new best.
    r.newBest = time > bestBefore;
    const Game* game = world.FindObjectOfType<Game>();
    if (!game) {
        // Without a Game there are no lives to look at, so a loss is put down to time and the
        // counts keep their defaults.
        r.reason = win ? ResultDetails::kFinished : ResultDetails::kTimeUp;
        return r;
    }
    // A win is settled first, whatever lives are left. A loss with 0 lives is out of lives, and
    // one with 2 left can only be told as time running out.
    r.reason = win                ? ResultDetails::kFinished
               : game->lifes <= 0 ? ResultDetails::kOutOfLives
                                  : ResultDetails::kTimeUp;
    r.scores = game->scores;
    r.coins = game->stats().bonuses;
    r.hearts = game->stats().hearts;
    r.speedPickups = game->stats().speedPickups;
    return r;
}

}  // namespace

void GameUI::ShowWin(float time) {
    // Read before the board is given the new time; a value read afterwards could already include
    // this race, and newBest would then compare the time with itself.
    const float bestBefore = Store().GetFloat(keys::kBestResult, 0);
    if (LeaderBoardUI* board = leaderboardWin.get()) board->Refresh(time, true);
    SetActive(panelWin, true);
    if (ResultDetails* details = detailsWin.get())
        details->Show(ResultOf(gameObject().world(), true, time, bestBefore));
    PlaySting(Utils::GameSoundController::kWinSting);
}

void GameUI::ShowLose(float time) {
    const float bestBefore = Store().GetFloat(keys::kBestResult, 0);
    if (LeaderBoardUI* board = leaderboardLose.get()) board->Refresh(time, false);
    SetActive(panelLose, true);
    if (ResultDetails* details = detailsLose.get())
        details->Show(ResultOf(gameObject().world(), false, time, bestBefore));
    PlaySting(Utils::GameSoundController::kLoseSting);
}

// --- the menu flow ---

void GameUI::OnMainMenu() {
    // The menu can be entered from a pause, where the scale is 0; without this the game's scaled
    // time would stay stopped.
    engine::Time::SetTimeScale(1);
    SetActive(panelMainMenu, true);
    for (auto* panel : {&panelGarage, &panelGame, &panelPause, &panelWin, &panelLose, &panelSelectRace})
        SetActive(*panel, false);
    SetActive(carPreviewerRoot, true);
    RefreshCar(selectedCarIndex);
    RefreshTrack(selectedTrackIndex);
    OnGoMainMenu.Raise();
    if (MusicManager* music = Music()) music->RefreshMenuMusic(true);
    if (engine::ui::Image* image = fader.get()) FadeImage(*image, 1, 0.1f);
    // Whatever the player was browsing gives way to the stored indices, which OnStart writes.
    currentCarIndex = keys::ReadIndex(keys::kCurrentCarIndex, carInfos.size());
    currentTrackIndex = keys::ReadIndex(keys::kCurrentLevelIndex, trackInfos.size());
    if (Store().GetInt(keys::kGameComplete, 0) == 1) {
        // Cleared before the ad is asked for, so one set flag leads to at most one interstitial
        // here.
        Store().SetInt(keys::kGameComplete, 0);
        if (AdMob::AdMobHelper* ads = Ads()) ads->ShowInterstitialAd();
    }
}

void GameUI::OnStart() {
    // The track list has no separate confirm step: the track being browsed becomes the raced one
    // when the race starts. The car was already committed by OnSelectCar.
    selectedTrackIndex = currentTrackIndex;
    // Lives until the function returns, so it also spans the writes of OnStartGame's listeners,
    // such as PlayRecord's count of started races.
    const engine::SettingsStore::Batch together(Store());
    Store().SetInt(keys::kCurrentCarIndex, selectedCarIndex);
    Store().SetInt(keys::kCurrentLevelIndex, selectedTrackIndex);
    engine::Time::SetTimeScale(1);
    for (auto* panel : {&panelPause, &panelWin, &panelLose, &panelGarage, &panelSelectRace})
        SetActive(*panel, false);
    SetActive(panelGame, true);
    SetActive(panelMainMenu, false);
    SetActive(carPreviewerRoot, false);
    if (MusicManager* music = Music()) music->Stop();
    if (engine::ui::Image* image = fader.get()) FadeImage(*image, 0, 1);
    // Raised once the selection is stored and the race panel is up, so listeners find both in
    // place.
    OnStartGame.Raise();
    if (AdMob::AdMobHelper* ads = Ads()) ads->ShowInterstitialAd();
}

void GameUI::OnResume() {
    // countIn_ is negative while no count runs, so a second press during the count does not start
    // it over. The panel test also guarantees that panelPause can be dereferenced below.
    if (countIn_ >= 0 || !IsActive(panelPause)) return;
    // The time scale is left at 0 here; the race stands still until RunCountIn reaches the end and
    // calls OnPause(false).
    countIn_ = kCountInSeconds;
    for (const auto& control : pauseControls)
        SetActive(control, false);
    if (auto* cover = panelPause->GetComponent<engine::ui::Panel>()) {
        // Kept for EndCountIn, which puts the pause panel's own opacity back.
        pauseCover_ = cover->color.a;
        cover->color.a = kCountInCover;
    }
    if (engine::ui::Label* count = countInText.get()) {
        count->gameObject().SetActive(true);
        count->text = "3";
    }
}

void GameUI::RunCountIn() {
    if (countIn_ < 0) return;
    if (!IsActive(panelPause)) {  // left another way (the main menu)
        EndCountIn();
        return;
    }
    // The scaled delta is 0 during a pause and would never bring the count to its end.
    countIn_ -= engine::Time::unscaledDeltaTime();
    if (countIn_ <= 0) {
        // countIn_ may already be below 0, which OnPause would take for no count running, so the
        // controls and cover are restored explicitly first.
        EndCountIn();
        OnPause(false);
        return;
    }
    const char* digits[] = {"1", "2", "3"};
    // Rounding up shows 3 with 2.3 seconds left and 1 with 0.4 left; the limits keep the index
    // within the three digits.
    const int shown = std::min(3, static_cast<int>(std::ceil(countIn_)));
    SetText(countInText, digits[std::max(1, shown) - 1]);
}

void GameUI::EndCountIn() {
    // Called just for a count that was started, because pauseCover_ below holds what OnResume
    // saved.
    countIn_ = -1;
    for (const auto& control : pauseControls)
        SetActive(control, true);
    if (engine::GameObject* pause = panelPause.get())
        if (auto* cover = pause->GetComponent<engine::ui::Panel>()) cover->color.a = pauseCover_;
    if (engine::ui::Label* count = countInText.get()) count->gameObject().SetActive(false);
}

void GameUI::OnPause(bool pause) {
    // Ends a count still in progress, so pausing again brings the pause controls back and a direct
    // resume leaves no count behind.
    if (countIn_ >= 0) EndCountIn();
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
    SetActive(panelPause, pause);
    if (MusicManager* music = Music()) music->Pause(pause);
    if (pause)
        if (AdMob::AdMobHelper* ads = Ads()) ads->ShowInterstitialAd();
}

void GameUI::OnNitroStart() {
    // Checked here besides the button's interactable flag, so a call by another route below full
    // charge raises nothing.
    if (nitroCharge_ < kFullNitroCharge) return;
    OnNitro.Raise();
}

void GameUI::OnExit() {
    Store().SetInt(keys::kGameComplete, 0);
    engine::Application::Quit();
}

void GameUI::OnPrivacy(bool show) {
    SetActive(panelPolicy, show);
}

float GameUI::HeldTimeScale() const {
    // Follows the panel, not the engine's present scale, so it still gives 0 during the count-in,
    // while the pause panel is up.
    return IsActive(panelPause) ? 0.0f : 1.0f;
}

// --- garage and track choice ---

void GameUI::RefreshCar(int index) {
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || static_cast<size_t>(index) >= carInfos.size()) {
        engine::log::Warning("UI", "car " + std::to_string(index) + " is not one of the " +
                                       std::to_string(carInfos.size()) + " cars; nothing to show");
        return;
    }
    const CarInfo& car = carInfos[static_cast<size_t>(index)];
    const bool unlocked = !car.isRewarded || Store().GetInt(keys::CarUnlockedKey(index), 0) == 1;
    // The car already selected offers neither button if unlocked, and a locked one offers just the
    // buy button.
    SetActive(selectCarBtn, unlocked && index != selectedCarIndex);
    SetActive(buyCarBtn, !unlocked);
    if (engine::ui::RichLabel* caption = carCaption.get()) caption->text = car.name;
    const GameObject* place = carPlace.get();
    const engine::Vec3 at = place ? place->transform().position() : engine::Vec3(0);
    // The models are not switched off: the one shown stands at the place, or at the origin if
    // there is none, and the others are moved 1000 units above it.
    for (size_t i = 0; i < carInfos.size(); ++i)
        if (GameObject* model = carInfos[i].model.get())
            model->transform().SetPosition(static_cast<int>(i) == index ? at : at + engine::Vec3(0, 1000, 0));
}

void GameUI::RefreshTrack(int index) {
    const auto count = trackInfos.size();
    // Both indices must lie in the list: index decides the two buttons, while the caption and the
    // visible model follow currentTrackIndex.
    if (index < 0 || static_cast<size_t>(index) >= count || currentTrackIndex < 0 ||
        static_cast<size_t>(currentTrackIndex) >= count) {
        engine::log::Warning("UI", "track " + std::to_string(index) + " is not one of the " +
                                       std::to_string(count) + " tracks; nothing to show");
        return;
    }
    const bool unlocked = !trackInfos[static_cast<size_t>(index)].isRewarded ||
                          Store().GetInt(keys::TrackUnlockedKey(index), 0) == 1;
    SetActive(selectTrackBtn, unlocked);
    SetActive(buyTrackBtn, !unlocked);
    if (engine::ui::RichLabel* caption = trackCaption.get())
        caption->text = trackInfos[static_cast<size_t>(currentTrackIndex)].name;
    for (size_t i = 0; i < count; ++i)
        SetActive(trackInfos[i].model, static_cast<int>(i) == currentTrackIndex);
}

void GameUI::OnGarage() {
    SetActive(panelMainMenu, false);
    SetActive(panelGarage, true);
    RefreshCar(currentCarIndex);
}

void GameUI::OnSelectCar() {
    // Set before the refresh, which hides the select button for the selected car. The choice
    // reaches the store when OnStart runs.
    selectedCarIndex = currentCarIndex;
    RefreshCar(currentCarIndex);
}

void GameUI::OnNextCar(bool right) {
    // With no cars Step gives 0, which RefreshCar rejects with a warning.
    currentCarIndex = Step(currentCarIndex, right, carInfos.size());
    RefreshCar(currentCarIndex);
}

void GameUI::OnBuyCar() {
    if (AdMob::AdMobHelper* ads = Ads()) ads->ShowRewardedAd(AdMob::RewardType::Car, currentCarIndex);
}

void GameUI::OnSelectTrack() {
    SetActive(panelMainMenu, false);
    SetActive(panelGarage, false);
    SetActive(panelSelectRace, true);
    SetActive(carPreviewerRoot, false);
    RefreshTrack(currentTrackIndex);
}

void GameUI::OnNextTrack(bool right) {
    currentTrackIndex = Step(currentTrackIndex, right, trackInfos.size());
    RefreshTrack(currentTrackIndex);
}

void GameUI::OnBuyMap() {
    if (AdMob::AdMobHelper* ads = Ads()) ads->ShowRewardedAd(AdMob::RewardType::Map, currentTrackIndex);
}

void GameUI::OnShowRewardComplete(AdMob::RewardType rewardType, int rewardId) {
    switch (rewardType) {
        case AdMob::RewardType::Map:
            // The unlock goes to rewardId, which need not be the track now browsed, and is stored
            // first because RefreshTrack reads this key to choose between the select and buy
            // buttons.
            Store().SetInt(keys::TrackUnlockedKey(rewardId), 1);
            RefreshTrack(rewardId);
            break;
        case AdMob::RewardType::Car:
            Store().SetInt(keys::CarUnlockedKey(rewardId), 1);
            RefreshCar(rewardId);
            break;
        default:
            break;
    }
}

}  // namespace Racing::UI
