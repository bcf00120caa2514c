// A race start while the race's files are on their way (as in the browser, which fetches the levels and the
// race's sounds after the first menu): the start waits and shows how far they have come, the race starts
// once they are all here, and leaving the screen drops the start. A level on its way is not taken for a
// refused one: it is read once it has come.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/audio_content.h"
#include "content/boot.h"
#include "content/race_start_wait.h"
#include "content/run/state_line.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/late_files.h"
#include "engine/ui/controls.h"
#include "racing/race/game.h"
#include "racing/ui/game_ui.h"
#include "support/world_fixture.h"

namespace {

namespace fs = std::filesystem;
using Racing::UI::GameUI;

class RaceStartWaitTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The first track's level and the first race piece are on their way, half come.
        level_ = (fs::path(RACING_DATA_DIR) / "levels" / "0_coast.lane").lexically_normal().string();
        music_ = content::RaceSoundFiles(RACING_DATA_DIR).front().lexically_normal().string();
        away_ = {{level_, 0.5}, {music_, 0.5}};
        engine::resources::SetArrivalQuery([this](const fs::path& file) {
            const auto it = away_.find(file.lexically_normal().string());
            if (it == away_.end()) return engine::resources::Arrival{};
            return engine::resources::Arrival{false, static_cast<uint64_t>(it->second * 1000), 1000};
        });
        content_ = content::Boot(world(), RACING_DATA_DIR, {}, content::kTrackCount);
        engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex, engine::LoadSceneMode::Single);
        Frames(2);
    }
    void TearDown() override {
        world_.reset();
        content_.reset();
        engine::resources::SetArrivalQuery(nullptr);
        WorldTest::TearDown();
    }
    void Click(const std::string& name) {
        for (engine::ui::Button* b : world().FindObjectsOfType<engine::ui::Button>())
            if (b->gameObject().name() == name && b->IsVisible() && b->interactable) return b->onClick();
        FAIL() << "no button " << name << " shows on " << GameUI::instance->ScreenName();
    }
    std::string Screen() { return GameUI::instance->ScreenName(); }
    bool Started() { return world().FindObjectOfType<Racing::Game>()->isStarted; }
    bool PlateShown() { return content::RaceStartWait::instance->plate->activeInHierarchy(); }

    std::unique_ptr<content::Content> content_;
    std::string level_, music_;
    std::map<std::string, double> away_;  // file -> share come so far
};

TEST_F(RaceStartWaitTest, StartsOnceTheRaceFilesAreHereFromEveryStartButton) {
    const struct {
        const char* path;  // clicks from the main menu to the start
        const char* start;
        const char* screen;
    } cases[] = {{"", "StartButton", "MainMenu"}, {"TracksButton", "RaceButton", "TrackChoice"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        away_ = {{level_, 0.5}, {music_, 0.5}};
        if (*c.path) Click(c.path);
        Frames(1);
        Click(c.start);
        Frames(3);
        EXPECT_EQ(Screen(), c.screen);
        EXPECT_FALSE(Started());
        EXPECT_TRUE(PlateShown());
        EXPECT_NE(content::StateLine(world())().find(" waiting=50"), std::string::npos)
            << content::StateLine(world())();
        away_.erase(level_);  // the level alone does not start the race
        Frames(3);
        EXPECT_FALSE(Started());
        away_.clear();
        Frames(3);
        EXPECT_TRUE(Started());
        EXPECT_EQ(Screen(), std::string("Race"));
        EXPECT_FALSE(PlateShown());
        EXPECT_EQ(content::StateLine(world())().find("waiting"), std::string::npos);
        GameUI::instance->OnMainMenu();
        Frames(3);
    }
}

TEST_F(RaceStartWaitTest, LeavingTheScreenDropsTheWaitingStart) {
    Click("TracksButton");
    Frames(1);
    Click("RaceButton");
    Frames(2);
    ASSERT_TRUE(PlateShown());
    Click("BackButton");
    Frames(2);
    EXPECT_FALSE(PlateShown());
    away_.clear();
    Frames(5);
    EXPECT_FALSE(Started());
    EXPECT_EQ(Screen(), std::string("MainMenu"));
}

TEST_F(RaceStartWaitTest, ALevelOnItsWayIsReadOnceItHasCome) {
    const content::TrackEntry& coast = content_->tracks[0];
    EXPECT_FALSE(content::ReadLevel(coast));
    EXPECT_FALSE(coast.levelRead) << "a level on its way was taken for a refused one";
    // The track choice shows its model empty while the level is on its way, and built once it has come.
    Click("TracksButton");
    Frames(2);
    const engine::GameObject* model = GameUI::instance->trackInfos[0].model.get();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->activeInHierarchy());
    EXPECT_EQ(model->GetComponent<engine::MeshRenderer>(), nullptr);
    away_.clear();
    Frames(2);
    EXPECT_TRUE(coast.levelRead);
    EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
}

}  // namespace
