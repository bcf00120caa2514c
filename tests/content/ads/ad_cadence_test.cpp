// The interstitials a new player meets in ten minutes of play, through the game's frequency cap: thirty
// races from the main menu and "Race again", each paused twice (the button and Escape), some back to the
// main menu after the race. The service would fill every request; the cap decides.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/ads/ad_setup.h"
#include "content/boot.h"
#include "content/run/menu_script.h"
#include "engine/log/log.h"
#include "engine/settings/settings_store.h"
#include "platform/headless/scripted_ads.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using platform::headless::AdScript;
using platform::headless::ScriptedAds;

std::string TenMinutesOfPlay() {
    std::string steps;
    for (int race = 0; race < 30; ++race) {
        steps += race % 2 == 0 ? "press:StartButton" : "press:AgainButton";
        // Paused early enough that no race has ended yet, then played to its end; each resume counts in
        // 3, 2, 1 on the pause screen before the race goes on.
        steps +=
            ",wait:2,press:PauseButton,wait:3,press:ResumeButton,until:Race,wait:1,key:Escape,wait:2,"
            "key:Escape,until:Race,until:Lose,wait:5";
        if (race % 2 == 1) steps += ",press:MenuButton,wait:3";
        steps += ",";
    }
    steps.pop_back();
    return steps;
}

class AdCadenceTest : public testing_support::WorldTest {
  protected:
    void TearDown() override {
        world_.reset();
        game_.reset();
        engine::ads::SetCurrentService(nullptr);
        service_.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<engine::ads::AdService> service_;
    std::unique_ptr<content::Content> game_;
};

TEST_F(AdCadenceTest, TenMinutesOfPlayMeetTheCap) {
    std::string interstitials = "interstitial=";
    for (int i = 0; i < 100; ++i)
        interstitials += "loaded,closed,";
    interstitials += "loaded";
    std::string error;
    auto script = AdScript::Parse(interstitials, &error);
    ASSERT_TRUE(script) << error;
    auto scripted = std::make_unique<ScriptedAds>(*script);
    ScriptedAds& inner = *scripted;
    service_ = content::WithFrequencyCap(std::move(scripted));
    engine::ads::SetCurrentService(service_.get());
    game_ = content::Boot(world(), RACING_DATA_DIR);
    engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex, engine::LoadSceneMode::Single);

    auto steps = content::ParseMenuScript(TenMinutesOfPlay(), error);
    ASSERT_TRUE(steps) << error;
    content::MenuScript player(world(), *steps, false);
    struct Shown {
        float at;
        int races;
    };
    std::vector<Shown> shown;
    size_t seen = 0;
    for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
        Frames(1);
        inner.DeliverPending();
        const auto& lines = engine::log::Lines();
        for (; seen < lines.size(); ++seen)
            if (lines[seen].text == "!!! OnInterstitialOpening")
                shown.push_back(
                    {world().time().unscaledTime,
                     engine::settings::Current().GetInt(Racing::UI::StoredProgress::kRacesStarted, 0)});
        if (!player.AfterFrame()) break;
    }
    ASSERT_EQ(player.summary().result, "done")
        << player.summary().error << " after " << player.summary().ToJson();
    EXPECT_EQ(player.summary().races.size(), 30u);
    const float played = world().time().unscaledTime;
    EXPECT_GE(played, 600.0f);
    // The service filled every request it got; the cap let through one card per three minutes.
    EXPECT_EQ(static_cast<int>(shown.size()), inner.interstitialCalls().shows);
    EXPECT_GE(shown.size(), 3u);
    EXPECT_LE(static_cast<float>(shown.size()), 1 + played / 180);
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_GT(shown[i].races, 3) << "card " << i << " came in the player's first three races";
        if (i > 0) {
            EXPECT_GE(shown[i].at - shown[i - 1].at, 180.0f) << "cards " << i - 1 << " and " << i;
        }
    }
    std::printf("[cadence] %zu cards in %.0f s of play over %zu races\n", shown.size(), played,
                player.summary().races.size());
}

}  // namespace
