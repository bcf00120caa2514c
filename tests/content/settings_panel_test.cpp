// The settings panel as a player meets it, headless on an on-disk store: from the main menu and from the
// pause panel, every setting stored by its own key and read back after a restart of the program, the M
// key, the announcement the sound side listens to, and the reset behind its confirmation.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include "engine/audio/audio_bus.h"

#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/ads/ad_service.h"
#include "engine/input/haptics.h"
#include "engine/scene/world.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_scale.h"
#include "racing/car/car_view.h"
#include "racing/ui/fps_display.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/player_settings.h"
#include "racing/ui/stored_progress.h"
#include "support/game_fixture.h"

namespace {

namespace keys = Racing::UI::StoredProgress;
using Racing::UI::GameUI;
using Racing::UI::PlayerSettings;

// The tests press buttons by name through Run and check the result in disk_, the on-disk store
// that PlayerSettings works on. StartProgram stands for a restart: it drops the world and the
// content, closes the file and opens it again, so what is read afterwards must have come from the
// file. The base fixture's store_ fills in whenever disk_ is closed.
class SettingsPanelTest : public testing_support::GameTest {
  protected:
    // path_ must be set before the base SetUp, which starts the program and so opens the file. The
    // test's name in the path gives each test its own file.
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("settings_panel_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
        std::filesystem::remove(path_);
        GameTest::SetUp();
    }
    // The settings are pointed back at store_ before disk_ goes, so they never refer to a
    // destroyed store, and the file is removed only once it is closed.
    void TearDown() override {
        GameTest::TearDown();
        engine::settings::Use(store_.get());
        disk_.reset();
        std::filesystem::remove(path_);
    }
    // A fresh start of the program on the file.
    void StartProgram() override {
        // World and content go first, while the store they may use still exists.
        world_.reset();
        content_.reset();
        engine::settings::Use(store_.get());
        // Closed before the next line opens the same file: assigning directly would open the
        // second store while the first still held it.
        disk_.reset();
        disk_ = engine::SettingsStore::Open(path_);
        ASSERT_TRUE(disk_->IsPersistent());
        engine::settings::Use(disk_.get());
        // The text scale is global and outlives the world. Set back to 1, it can be 1.6 after a
        // restart only if the stored size was applied.
        engine::ui::SetTextScale(1);
        GameTest::StartProgram();
    }
    std::string Screen() { return GameUI::instance->ScreenName(); }
    bool Shown(std::string_view button) {
        // A hidden button of the same name does not end the search, since another one may be
        // visible.
        for (const engine::ui::Button* b : world().FindObjectsOfType<engine::ui::Button>())
            if (b->gameObject().name() == button && b->IsVisible()) return true;
        return false;
    }
    bool FpsShown() { return world().FindObjectOfType<Racing::Utils::FPSDisplay>() != nullptr; }

  public:
    // Public because the tests are derived classes, and C++ does not let them form a pointer to a
    // protected member through the base class's name.
    void Heard() { ++heard_; }

  protected:
    std::filesystem::path path_;
    std::unique_ptr<engine::SettingsStore> disk_;
    int heard_ = 0;
};

TEST_F(SettingsPanelTest, EverySettingIsStoredAndReadBackAfterARestart) {
    PlayerSettings::OnSettingsChanged.Join<&SettingsPanelTest::Heard>(this);
    // After the panel opens there are 11 presses: three on music, one on effects, two on text size
    // and one on each of the other five. Each volume press takes off 0.1, so music ends at 0.7 and
    // effects at 0.9.
    Run("press:SettingsButton,until:Settings,press:MusicDownButton,press:MusicDownButton,press:"
        "MusicDownButton,"
        "press:EffectsDownButton,press:MuteButton,press:MotionButton,press:TextSizeButton,press:"
        "TextSizeButton,"
        "press:VibrationButton,press:FpsButton,press:AdsButton");
    EXPECT_EQ(heard_, 11) << "each press is announced once";
    PlayerSettings::OnSettingsChanged.Leave<&SettingsPanelTest::Heard>(this);
    EXPECT_FLOAT_EQ(engine::ui::TextScale(), 1.6f);
    EXPECT_TRUE(FpsShown());
    EXPECT_EQ(engine::audio::BusVolume(engine::audio::Bus::Music), 0)
        << "muted, the sound falls silent at once";
    EXPECT_EQ(engine::audio::BusVolume(engine::audio::Bus::Effects), 0);
    Run("key:Escape,until:MainMenu");

    StartProgram();
    const PlayerSettings s = PlayerSettings::Load();
    // The stored volumes survive muting: the buses were at 0 while these stayed as set. Steps of
    // 0.1 are not exact in a float, hence the tolerance.
    EXPECT_NEAR(s.musicVolume, 0.7f, 1e-5);
    EXPECT_NEAR(s.effectsVolume, 0.9f, 1e-5);
    EXPECT_TRUE(s.muted);
    EXPECT_TRUE(s.reducedMotion);
    EXPECT_EQ(s.textSize, 160);
    EXPECT_FALSE(s.vibration);
    EXPECT_TRUE(s.showFps);
    EXPECT_TRUE(s.adsOff);
    // Read by its key as well, past PlayerSettings, to pin down the stored form.
    EXPECT_EQ(disk_->GetInt(keys::kAdsOff), 1);
    EXPECT_FLOAT_EQ(engine::ui::TextScale(), 1.6f) << "the text size acts from the start";
    EXPECT_TRUE(FpsShown());
    // The M key mutes and unmutes anywhere, the panel showing it.
    Run("key:M");
    EXPECT_FALSE(PlayerSettings::Load().muted);
    EXPECT_NEAR(engine::audio::BusVolume(engine::audio::Bus::Music), 0.7f, 1e-5) << "the volumes sound again";
    EXPECT_NEAR(engine::audio::BusVolume(engine::audio::Bus::Effects), 0.9f, 1e-5);
}

TEST_F(SettingsPanelTest, FromThePausePanelWithoutAResetAndBackToThePause) {
    Run("press:StartButton,wait:0.5,press:PauseButton,press:SettingsButton,until:Settings");
    EXPECT_FALSE(Shown("ResetButton")) << "no reset under a running race";
    // Both ways out of the settings, the button and Escape, must lead to the pause panel and not
    // straight into the race.
    Run("press:MuteButton,press:BackButton,until:Paused,press:SettingsButton,key:Escape,until:Paused,"
        "press:ResumeButton,until:Race");
    EXPECT_TRUE(PlayerSettings::Load().muted);
}

TEST_F(SettingsPanelTest, ResetForgetsProgressOnlyOnceConfirmed) {
    // Written straight to the store: three keys of progress that the reset must remove and one
    // setting that it must leave.
    disk_->SetInt(keys::CarUnlockedKey(2), 1);
    disk_->SetInt(keys::kCurrentCarIndex, 2);
    disk_->SetFloat(keys::kBestResult, 42);
    disk_->SetInt(keys::kTextSize, 130);
    // The confirmation is dismissed once by its button and once by Escape, which must close only
    // the question and leave the settings open.
    Run("press:SettingsButton,press:ResetButton,press:CancelResetButton,press:ResetButton,key:Escape");
    EXPECT_EQ(disk_->GetInt(keys::CarUnlockedKey(2)), 1) << "cancelled twice";
    EXPECT_EQ(Screen(), "Settings");
    Run("press:ResetButton,press:ConfirmResetButton,until:MainMenu");
    // The keys themselves must be gone; a reset that wrote default values would fail here.
    for (const std::string& key :
         {keys::CarUnlockedKey(2), std::string(keys::kCurrentCarIndex), std::string(keys::kBestResult)})
        EXPECT_FALSE(disk_->HasKey(key)) << key;
    EXPECT_EQ(disk_->GetInt(keys::kTextSize), 130) << "settings stay";
    EXPECT_EQ(GameUI::instance->currentCarIndex, 0);
}

int pulses = 0;
float strongest = 0;
// A plain function has no fixture to count in, so the results are kept in the two variables above.
void CountPulse(float strength, int) {
    ++pulses;
    strongest = std::max(strongest, strength);
}

TEST_F(SettingsPanelTest, ReducedMotionFollowsTheSystemUntilThePlayerChooses) {
    PlayerSettings::SetSystemReducedMotion(true);
    EXPECT_TRUE(PlayerSettings::Load().reducedMotion);
    Run("press:SettingsButton,press:MusicDownButton");  // another setting leaves it to the system
    // Had saving the volume also written this key, the system's value would from then on pass for
    // the player's choice.
    EXPECT_FALSE(disk_->HasKey(keys::kReducedMotion));
    // The system's value is on, so this press switches it off and stores 0.
    Run("press:MotionButton");
    PlayerSettings::SetSystemReducedMotion(false);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(disk_->GetInt(keys::kReducedMotion, -1), 0);
    // The system now says the opposite of the stored choice, so the false below can only come from
    // the store.
    PlayerSettings::SetSystemReducedMotion(true);
    EXPECT_FALSE(PlayerSettings::Load().reducedMotion) << "the player's choice holds";
    // The system's value is static and would carry over into later tests.
    PlayerSettings::SetSystemReducedMotion(false);
}

// The Vibration setting turns the pulses of hits and pick-ups on and off.
TEST_F(SettingsPanelTest, HitsAndPickUpsVibrateOnlyWhileVibrationIsOn) {
    engine::Haptics::SetPulse(&CountPulse);
    pulses = 0;
    // Raising the event directly stands in for a collision, so no race has to be driven.
    Racing::CarView::OnImpact.Raise(Racing::ImpactType::Obstacle, nullptr);
    Racing::CarView::OnImpact.Raise(Racing::ImpactType::Bonus, nullptr);
    EXPECT_EQ(pulses, 2);
    EXPECT_GT(strongest, 0.5f) << "a hit pulses harder than a pick-up";
    Run("press:SettingsButton,press:VibrationButton");
    Racing::CarView::OnImpact.Raise(Racing::ImpactType::Obstacle, nullptr);
    // Still the two from before: the third impact gave no pulse.
    EXPECT_EQ(pulses, 2);
    engine::Haptics::SetPulse(nullptr);
}

}  // namespace
