// Endurance: many autoplay races back to back in one process (under the sanitizers in the test build).
// Every race must end with a result, and a stop must leave nothing of its race behind (its decorations and
// their colour cycle included).
//
// SOAK_RACES=N runs N races instead of 200, and prints the resident memory and the object counts at the
// first race and every thousandth; from 2,000 races on, the memory must stay flat after the first thousand.
// scripts/endurance.sh runs 5,000 in a Release build, outside the test command.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/car_templates.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/road_objects/pool_manager.h"
#include "racing/track/level_info.h"
#include "racing/ui/stored_progress.h"
#include "support/race_fixture.h"

namespace {
using testing_support::RaceTest;

size_t SubtreeSize(engine::Transform& t) {
    size_t n = 1;
    for (engine::Transform* c : t.children())
        n += SubtreeSize(*c);
    return n;
}

// The races to run: SOAK_RACES, else 200.
int RaceCount() {
    const char* text = std::getenv("SOAK_RACES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 200;
}

// This process's resident memory in MB, from /proc/self/statm (0 where that cannot be read).
double ResidentMb() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    const bool read = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

class Soak : public RaceTest {
  protected:
    // Objects outside the pool, whose idle clones stay parked between races by design.
    size_t ObjectsOutsidePool() {
        size_t pool = 0;
        if (auto* p = Racing::Utils::PoolManager::instance.get()) pool = SubtreeSize(p->transform());
        return world().ObjectCount() - pool;
    }
};

TEST_F(Soak, AutoplayRacesEachEndAndLeaveNothingBehind) {
    const int kRaces = RaceCount();
    world().CreateObject("Autoplay").AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
        d.game = &game();
        d.roadObjects = game().roadObjectsManager;
    });
    game().OnStop();
    Frames(2);
    // A track's first race finishes its level template (road meshes, decorations) once for all; those
    // templates are not a race's leftovers, so they are all made before the count.
    for (const engine::Ref<engine::GameObject>& level : content_->levelTemplates)
        if (engine::GameObject* t = level.get()) t->GetComponent<Racing::LevelInfo>()->FinishTemplate();
    const size_t baseline = ObjectsOutsidePool();
    int wins = 0, losses = 0;
    double rssAtThousand = 0;
    for (int race = 0; race < kRaces; ++race) {
        store_->SetInt(Racing::UI::StoredProgress::kCurrentLevelIndex, race % content::kTrackCount);
        store_->SetInt(Racing::UI::StoredProgress::kCurrentCarIndex,
                       (race / content::kTrackCount) % content::kCarCount);
        game().OnRestart();
        Frames(1);
        ASSERT_TRUE(game().isStarted) << "race " << race;
        // A race lasts at most its music (up to about two minutes) and the countdown can grow with bonuses.
        size_t decorations = 0;  // the most standing at once: the track's decorations come and go
        for (int frame = 0; frame < 60 * 400 && game().isStarted; ++frame) {
            Frames(1);
            if (const Racing::LevelInfo* level = game().currentLevel.get())
                decorations = std::max(decorations, level->DecorObjects().size());
        }
        ASSERT_TRUE(game().stats().ended) << "race " << race << " did not end";
        ASSERT_GT(decorations, 0u) << "race " << race << " stood no decorations";
        (game().stats().won ? wins : losses)++;
        game().OnStop();
        Frames(2);
        ASSERT_EQ(ObjectsOutsidePool(), baseline) << "race " << race << " left objects behind";
        const int done = race + 1;
        if (done == 1 || done % 1000 == 0 || (done == kRaces && kRaces >= 1000)) {
            const double mb = ResidentMb();
            if (done == 1000) rssAtThousand = mb;
            std::printf("soak: race %d: resident %.1f MB, %zu objects (%zu outside the pool)\n", done, mb,
                        world().ObjectCount(), ObjectsOutsidePool());
            std::fflush(stdout);
        }
    }
    if (kRaces >= 2000 && rssAtThousand > 0) {
        EXPECT_LE(ResidentMb(), rssAtThousand * 1.05 + 2)
            << "resident memory grew after the first 1,000 races";
    }
    EXPECT_EQ(wins + losses, kRaces);
    std::printf("soak: %d wins, %d losses\n", wins, losses);
}

}  // namespace
