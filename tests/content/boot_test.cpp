// The game's content from a data folder with faults in it: special files, deep or huge sources, a missing
// track. Each fault is refused with one line for that track alone, and no track takes another's number.
#include "content/boot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "content/visuals/visuals.h"
#include "engine/render/mesh_renderer.h"
#include "racing/race/game.h"
#include "racing/track/level_info.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {
namespace fs = std::filesystem;

class BootTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        dir_ = fs::temp_directory_path() / ("racing-boot-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        WorldTest::TearDown();
    }
    fs::path dir_;
};

void Replace(const fs::path& file, const std::function<void(const fs::path&)>& with) {
    fs::remove(file);
    with(file);
}
void Folder(const fs::path& p) {
    fs::create_directory(p);
}
void Pipe(const fs::path& p) {
    ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
}
void Nested(const fs::path& p) {
    // Deep enough to overflow the stack of any recursive reader or copy.
    std::ofstream(p) << "{\"name\": \"hills\", \"look\": " << std::string(300000, '[')
                     << std::string(300000, ']') << "}";
}
void Huge(const fs::path& p) {
    std::ofstream(p) << "{\"name\": \"hills\", \"notes\": \"" << std::string(2u << 20, 'x') << "\"}";
}

TEST_F(BootTest, AFaultyTrackFileIsRefusedInOneLineAndTheOtherTracksKeepTheirNumbers) {
    struct Case {
        const char* name;
        const char* file;  // under the data folder
        void (*make)(const fs::path&);
        bool races;         // track 1 still has its level
        const char* fault;  // in the one line about it
    };
    const Case cases[] = {
        {"source is a folder", "tracks/1_hills.json", Folder, true, "1_hills.json: is a folder"},
        {"source is a pipe", "tracks/1_hills.json", Pipe, true, "1_hills.json: is a pipe"},
        {"source nested deep", "tracks/1_hills.json", Nested, true, "nested more than"},
        {"source too large", "tracks/1_hills.json", Huge, true, "1_hills.json: is larger than"},
        {"level is a folder", "levels/1_hills.lane", Folder, false, "1_hills.lane: is a folder"},
        {"level is a pipe", "levels/1_hills.lane", Pipe, false, "1_hills.lane: is a pipe"},
        {"source missing", "tracks/1_hills.json", [](const fs::path&) {}, false, "track 1 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own: level files are read once per path and process.
        const fs::path data = dir_ / c.name;
        fs::copy(RACING_DATA_DIR, data, fs::copy_options::recursive);
        Replace(data / c.file, c.make);
        engine::log::Clear();
        world_ = std::make_unique<engine::World>();

        const auto content = content::Boot(world(), data);
        ASSERT_EQ(content->tracks.size(), 3u);
        EXPECT_EQ(content->tracks[0].id, "0_coast");
        EXPECT_EQ(content->tracks[2].id, "2_canyon");
        EXPECT_TRUE(content->tracks[0].data && content->tracks[2].data);
        EXPECT_EQ(content->tracks[1].data != nullptr, c.races);
        EXPECT_EQ(content->levelTemplates[1].get() != nullptr, c.races);
        EXPECT_TRUE(engine::log::Contains(c.fault)) << "one line names the file and its fault";
        const bool refused = c.races ? engine::log::Contains(engine::LogLevel::Warning, c.fault)
                                     : engine::log::Contains(engine::LogLevel::Error, c.fault);
        EXPECT_TRUE(refused);
        EXPECT_EQ(content::CheckRaceChoice(*content, 1, 0).empty(), c.races);
        if (!c.races) {
            EXPECT_EQ(content::CheckRaceChoice(*content, 1, 0),
                      "there is no track 1; the tracks are 0 (0_coast), 2 (2_canyon)");
        }
    }
}

TEST_F(BootTest, ARunToldItsTrackReadsTheOtherLevelsOnlyWhenTheyAreRaced) {
    const fs::path data = dir_ / "told";
    fs::copy(RACING_DATA_DIR, data, fs::copy_options::recursive);
    Replace(data / "levels/1_hills.lane", Folder);  // refused, once it is read
    engine::log::Clear();
    const auto content = content::Boot(world(), data, {}, 2);
    ASSERT_TRUE(content->tracks[2].data);
    ASSERT_TRUE(content->tracks[2].groundHeight) << "the raced track's ground is worked out during Boot";
    for (size_t i : {0u, 1u}) {
        EXPECT_FALSE(content->tracks[i].levelRead) << i;
        EXPECT_TRUE(content->levelTemplates[i]) << "an unread level has its template, filled in when raced";
    }
    EXPECT_FALSE(engine::log::Contains("1_hills.lane")) << "a level is refused when it is read, not before";

    // The main menu comes up without reading the others either, though it switches on the first track's
    // model behind the car preview.
    store_->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, 2);
    engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex);
    Frames(3);  // loaded, then the menus' first frame
    auto* game = world().FindObjectOfType<Racing::Game>();
    ASSERT_TRUE(game);
    EXPECT_FALSE(content->tracks[0].levelRead || content->tracks[1].levelRead);
    // Browsing the track choice builds each model as it comes into view: none for the refused level.
    Racing::UI::GameUI* ui = Racing::UI::GameUI::instance.get();
    ASSERT_TRUE(ui);
    ui->OnSelectTrack();
    for (size_t shown : {0u, 1u}) {
        ui->OnNextTrack(true);
        Frames(1);
        engine::GameObject* model = ui->trackInfos[shown].model.get();
        ASSERT_TRUE(model && model->activeInHierarchy()) << shown;
        EXPECT_EQ(model->GetComponent<engine::MeshRenderer>() != nullptr, shown == 0) << shown;
    }
    EXPECT_TRUE(content->tracks[0].levelRead && content->tracks[0].data);

    // A race on the refused level reads it, says so, and does not start.
    auto race = [&](int track) {
        store_->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, track);
        game->OnRestart();
        Frames(2);
        return game->isStarted;
    };
    EXPECT_FALSE(race(1));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "1_hills.lane: is a folder"));
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "track 1 has no usable level"));
    // A race on a good one read only now runs on its lanes.
    EXPECT_TRUE(race(0));
    EXPECT_EQ(&game->currentLevel->CheckpointsCenter(), &content->tracks[0].data->checkpointsCenter);
    EXPECT_EQ(content::CheckRaceChoice(*content, 1, 0),
              "there is no track 1; the tracks are 0 (0_coast), 2 (2_canyon)");
}

TEST_F(BootTest, TheRacedTracksGroundComesFromItsDrawnRoadAndLiesBelowAllOfIt) {
    for (int track = 0; track < content::kTrackCount; ++track) {
        SCOPED_TRACE(track);
        world_ = std::make_unique<engine::World>();
        const auto content = content::Boot(world(), RACING_DATA_DIR, {}, track);
        const content::TrackEntry& t = content->tracks[static_cast<size_t>(track)];
        ASSERT_TRUE(t.data && t.groundHeight);
        // The same ground as from the lane data, to within the verges' coarser sections.
        EXPECT_NEAR(*t.groundHeight, content::visuals::GroundHeight(*t.data), 0.25f);
        std::vector<engine::MeshRenderer*> drawn;
        content->levelTemplates[static_cast<size_t>(track)]->GetComponentsInChildren(drawn, true);
        ASSERT_GT(drawn.size(), 10u);
        for (const engine::MeshRenderer* r : drawn)
            for (const engine::Vec3& p : r->mesh->positions)
                ASSERT_GE(p.y, *t.groundHeight + content::visuals::kGroundClearance - 1e-3f)
                    << r->gameObject().name();
    }
}

TEST_F(BootTest, ARaceChoiceOutsideTheInstalledTracksAndCarsNamesTheValidOnes) {
    const auto content = content::Boot(world(), RACING_DATA_DIR);
    const int cars = static_cast<int>(content->carTemplates.size());
    ASSERT_GT(cars, 0);
    struct Case {
        int track, car;
        std::string expected;
    };
    const std::string tracks = "the tracks are 0 (0_coast), 1 (1_hills), 2 (2_canyon)";
    const Case cases[] = {
        {0, 0, ""},
        {2, cars - 1, ""},
        {3, 0, "there is no track 3; " + tracks},
        {-1, 0, "there is no track -1; " + tracks},
        {99, 99, "there is no track 99; " + tracks},
        {0, cars,
         "there is no car " + std::to_string(cars) + "; the cars are 0 to " + std::to_string(cars - 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(content::CheckRaceChoice(*content, c.track, c.car), c.expected) << c.track << " " << c.car;
}

}  // namespace
