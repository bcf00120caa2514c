// The ghost of a track's best run in a real race: it drives and shows the gap against the run's own times,
// touches nothing (the player's line is the same with and without it), and is not there when the setting
// is off or the kept run is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/race_records.h"
#include "content/run/race_session.h"
#include "content/run/replay.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/atomic_file.h"
#include "racing/ghost/ghost_run.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {
namespace fs = std::filesystem;
using Racing::GhostRun;

// Every part of the tree is a renderer with see-through materials, or nothing but a place.
bool OnlyLooks(const engine::GameObject& part) {
    for (const auto& c : part.components()) {
        const auto* look = dynamic_cast<const engine::MeshRenderer*>(c.get());
        if (!look) return false;
        for (const engine::MaterialPtr& m : look->drawnMaterials())
            if (!m->IsTransparent()) return false;
    }
    for (const engine::Transform* child : part.transform().children())
        if (!OnlyLooks(child->gameObject())) return false;
    return true;
}

class GhostRaceTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        dir_ = fs::temp_directory_path() / ("racing-ghost-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        WorldTest::TearDown();
    }
    // One race in a fresh world, `watch` called after every frame of it; its record.
    Racing::RaceRecord Race(const content::RaceOptions& options, const fs::path& playerDir,
                            const std::function<void()>& watch = {}) {
        world_ = std::make_unique<engine::World>();
        engine::Input::Reset();
        auto content = content::Boot(world(), RACING_DATA_DIR, playerDir);
        content::RaceSession session(world(), *content, options);
        for (long i = 0; i < 100000 && session.AfterFrame(); ++i) {
            Frames(1);
            if (watch) watch();
        }
        content::AfterRace(session, *content, {});
        Racing::RaceRecord record = session.record();
        world_ = std::make_unique<engine::World>();
        return record;
    }
    static content::RaceOptions Driver() {
        content::RaceOptions o;
        o.track = 1;
        o.car = 1;
        o.seed = 9;
        o.autoplay = true;
        return o;
    }
    // Keeps a short run of taps as track 1's best, with its path.
    Racing::RaceRecord KeepBest() {
        content::RaceOptions o;
        o.track = 1;
        o.car = 2;
        o.seed = 7;
        std::string error;
        EXPECT_TRUE(content::ParseTaps("1.5:R,2.5:R,4:L,6:L,7.2:R,9:L", o.taps, error));
        Race(o, dir_);
        auto best = content::LoadBestRecord(content::KeptRunsFolder(dir_).get(), 1);
        EXPECT_TRUE(best && best->path.size() > 10);
        return best ? *best : Racing::RaceRecord{};
    }
    fs::path dir_;
};

TEST_F(GhostRaceTest, TheGhostDrivesTheBestRunShowsTheGapAndTouchesNothing) {
    const Racing::RaceRecord best = KeepBest();
    const std::string alone = Race(Driver(), {}).line;
    int framesWithGhost = 0, gapsChecked = 0;
    bool onlyLooks = true;
    const std::string withGhost =
        Race(Driver(), dir_, [&] {
            const GhostRun* ghost = GhostRun::instance.get();
            const Racing::Game* game = world().FindObjectOfType<Racing::Game>();
            if (!ghost || !game || !game->isStarted || !ghost->ghostCar()) return;
            ++framesWithGhost;
            onlyLooks = onlyLooks && OnlyLooks(*ghost->ghostCar());
            // The gap against the run's own time at the player's distance, found here by a plain walk.
            if (const auto gap = ghost->gap(); gap && game->raceDistance < best.path.back().distance) {
                size_t i = 0;
                while (best.path[i + 1].distance < game->raceDistance)
                    ++i;
                const Racing::GhostSample &a = best.path[i], &b = best.path[i + 1];
                const float share = (game->raceDistance - a.distance) / (b.distance - a.distance);
                const float ghostTime = a.time + (b.time - a.time) * share;
                // Shown a few times a second: within a quarter second of the player's time since.
                EXPECT_NEAR(*gap, game->gameTime - ghostTime, 0.3f) << "at " << game->gameTime << " s";
                ++gapsChecked;
            }
        }).line;
    EXPECT_EQ(withGhost, alone) << "the ghost changed the player's race";
    EXPECT_GT(framesWithGhost, 60);
    EXPECT_GT(gapsChecked, 60);
    EXPECT_TRUE(onlyLooks) << "the ghost is see-through renderers and nothing else";
}

TEST_F(GhostRaceTest, NoGhostWhenTheSettingIsOffOrTheKeptRunIsRefused) {
    KeepBest();
    const std::string alone = Race(Driver(), {}).line;
    const fs::path file = content::BestRecordPath(dir_, 1);
    const std::string kept = *engine::ReadSmallFile(file);
    struct Case {
        const char* what;
        int setting;
        std::string text;
        int warnings;
    } cases[] = {
        {"the setting off", 0, kept, 0},
        {"a damaged file", 1, kept.substr(0, kept.size() / 2), 1},
        {"another version", 1, "{\"version\":9}", 1},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::trunc) << c.text;
        store_->SetInt(Racing::UI::StoredProgress::kGhost, c.setting);
        bool ghostSeen = false, gapSeen = false;
        engine::log::Clear();
        const Racing::RaceRecord raced = Race(Driver(), dir_, [&] {
            if (const GhostRun* ghost = GhostRun::instance.get()) {
                ghostSeen = ghostSeen || ghost->ghostCar();
                gapSeen = gapSeen || ghost->gap();
            }
        });
        EXPECT_EQ(raced.line, alone) << c.what;
        EXPECT_FALSE(ghostSeen) << c.what;
        EXPECT_FALSE(gapSeen) << c.what;
        int warnings = 0;
        for (const engine::LogLine& l : engine::log::Lines())
            warnings += l.tag == "Record" && l.level == engine::LogLevel::Warning;
        EXPECT_EQ(warnings, c.warnings) << c.what;
    }
}

}  // namespace
