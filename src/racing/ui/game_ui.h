#pragma once
// The menus and the race's heads-up display: which panels show, the three class-wide events that start and
// stop a race, the garage and the track choice, and the stored progress.
//
// Screens are sets of active panels: main menu (panelMainMenu + car preview), garage (panelGarage + car
// preview), track choice (panelSelectRace), race (panelGame), paused (panelGame + panelPause), won and lost
// (panelGame + panelWin / panelLose). panelPolicy shows over any of them. The time scale is 1 in the menus
// and in a running race and 0 while paused (and while an interstitial covers the screen).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rich_label.h"
#include "racing/ads/reward_type.h"
#include "racing/ui/leader_board_ui.h"
#include "racing/ui/result_details.h"
#include "racing/ui/screen.h"

namespace Racing::UI {

// A car or a track as the menus show it. `cost` is kept for the designer; nothing reads it.
struct CarInfo {
    std::string name;
    engine::Ref<engine::GameObject> model;
    int cost = 0;
    bool isRewarded = false;
};
struct TrackInfo {
    std::string name;
    engine::Ref<engine::GameObject> model;
    int cost = 0;
    bool isRewarded = false;
};

class GameUI : public engine::ComponentOf<GameUI> {
  public:
    static inline engine::Event<> OnStartGame{"GameUI.OnStartGame"};
    static inline engine::Event<> OnGoMainMenu{"GameUI.OnGoMainMenu"};
    static inline engine::Event<> OnNitro{"GameUI.OnNitro"};
    static inline engine::Ref<GameUI> instance;  // set on creation, never cleared

    // Common.
    engine::Ref<engine::GameObject> panelMainMenu, panelGarage, panelGame, panelSelectRace, panelPause,
        panelLose, panelWin, panelPolicy;
    engine::Ref<engine::GameObject> panelSettings;  // over the main menu or the pause panel
    engine::Ref<LeaderBoardUI> leaderboardLose, leaderboardWin;
    engine::Ref<ResultDetails> detailsLose, detailsWin;  // why the race ended, its score and pick-ups
    engine::Ref<engine::ui::Label> timerText, lifesText, scoresText;
    std::vector<engine::Ref<engine::GameObject>> nitroObjects;  // entry i shows charge level i
    // The pause panel's title and buttons, hidden while the count-in after Resume runs, and its number.
    std::vector<engine::Ref<engine::GameObject>> pauseControls;
    engine::Ref<engine::ui::Label> countInText;
    static constexpr float kCountInSeconds = 3;
    static constexpr float kCountInCover = 0.25f;  // the pause panel's opacity while it counts in
    // Fires the boost; lit and pulsing at full charge, dim (and taking no clicks) below it.
    engine::Ref<engine::ui::Button> nitroButton;
    // The charge the race counts bonuses up to (Game::scoresToNitro - 1): the boost can be fired only then.
    static constexpr int kFullNitroCharge = 4;
    engine::Ref<engine::ui::Image> brokenGlass;
    engine::Ref<engine::ui::Image> fader;
    // Cars.
    engine::Ref<engine::GameObject> carPreviewerRoot;
    engine::Ref<engine::GameObject> carPlace;
    engine::Ref<engine::ui::RichLabel> carCaption;
    std::vector<CarInfo> carInfos;  // in the order of the race controller's car templates
    engine::Ref<engine::GameObject> selectCarBtn, buyCarBtn;
    // Tracks.
    engine::Ref<engine::ui::RichLabel> trackCaption;
    std::vector<TrackInfo> trackInfos;  // in the order of the race controller's level templates
    engine::Ref<engine::GameObject> selectTrackBtn, buyTrackBtn;

    // State, 0 at the start of the program.
    int currentCarIndex = 0;     // shown in the garage
    int selectedCarIndex = 0;    // chosen for racing
    int currentTrackIndex = 0;   // shown in the track choice
    int selectedTrackIndex = 0;  // of the last race start

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(engine::CloneMap& map) override;

    // Called by the race controller.
    void UpdateNitro(int count);
    int nitroCharge() const { return nitroCharge_; }
    void UpdateGameInfo(int lifes, int scores);
    void SetGameTime(float timer);
    void ShowBroken();
    void ShowWin(float time);
    void ShowLose(float time);

    // Minutes cut down and seconds rounded, each at least two digits: 75 s is "01:15", 59.6 s "00:60". A
    // negative time (the last frame of a lost race) or one that is not a number shows as "00:00".
    static std::string TimeToStringMMSS(float time);

    // Bound to the menus' buttons.
    void OnStart();
    void OnMainMenu();
    void OnPause(bool pause);
    // The pause panel's Resume: counts 3, 2, 1 over the race, still frozen (the panel stays, so the screen
    // is still "Paused"), then runs OnPause(false). A second Resume while it counts does nothing.
    void OnResume();
    bool countingIn() const { return countIn_ >= 0; }
    // Fires the boost (OnNitro) only at full charge; nothing below it.
    void OnNitroStart();
    void OnExit();
    void OnPrivacy(bool show);
    void OnGarage();
    void OnSelectCar();
    void OnBuyCar();
    void OnNextCar(bool right);
    void OnSelectTrack();
    void OnNextTrack(bool right);
    void OnBuyMap();

    // Called by the ads helper once the player has earned a reward.
    void OnShowRewardComplete(AdMob::RewardType rewardType, int rewardId);

    // The time scale the menu flow holds now: 0 while the pause panel shows, else 1. An ad that closes or
    // finishes loading gives this back rather than always 1, so a race paused under an ad stays paused.
    float HeldTimeScale() const;

    // The screen shown now: Settings and Privacy over any other, then Win, Lose, Paused, Race,
    // TrackChoice, Garage and MainMenu, or None before the first main menu. Each change is logged.
    Screen CurrentScreen() const;
    // Its name, as the menu scripts and the state line give it.
    const char* ScreenName() const { return NameOf(CurrentScreen()); }

    // The window lost (false) or gained the player's attention: a running race pauses, without an ad.
    void OnApplicationFocus(bool focused);

  private:
    void RefreshCar(int index);
    void RefreshTrack(int index);

    static constexpr size_t kScreenPanels = 9;
    Screen LookAtPanels() const;
    using PanelField = engine::Ref<engine::GameObject> GameUI::*;
    static const std::array<PanelField, kScreenPanels>& ScreenPanels() {
        static constexpr std::array<PanelField, kScreenPanels> kPanels{
            &GameUI::panelSettings,   &GameUI::panelPolicy, &GameUI::panelWin,
            &GameUI::panelLose,       &GameUI::panelPause,  &GameUI::panelGame,
            &GameUI::panelSelectRace, &GameUI::panelGarage, &GameUI::panelMainMenu};
        return kPanels;
    }
    void ShowNitroReadiness();
    void RunCountIn();
    void EndCountIn();

    Screen shownScreen_ = Screen::None;
    // The screen CurrentScreen last found, with what it was found from.
    struct ScreenSeen {
        bool valid = false;
        uint64_t stamp = 0;
        std::array<uint32_t, kScreenPanels> serials{};
        Screen screen = Screen::None;
    };
    mutable ScreenSeen screenSeen_;
    // What the race counters show, kept so that a frame whose shown values stay the same formats nothing.
    struct ShownCounters {
        double minutes = -1, seconds = -1;  // of the countdown as TimeToStringMMSS shows it
        int lifes = 0, scores = 0;
        bool infoSet = false;
        std::string time = "00:00", lifesText, scoresText;
    } shown_;
    int nitroCharge_ = 0;
    float countIn_ = -1;    // seconds of the count-in left; < 0 when none runs
    float pauseCover_ = 1;  // the pause panel's own opacity, kept while the count-in shows the race
};

}  // namespace Racing::UI
