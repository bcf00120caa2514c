// Endurance: many autoplay races back to back in one process (under the sanitizers in the test build).
// Every race must end with a result, and a stop must leave nothing of its race behind (its decorations and
// their colour cycle included).
#include <gtest/gtest.h>

#include "content/car_templates.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/road_objects/pool_manager.h"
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

class Soak : public RaceTest {
  protected:
    // Objects outside the pool, whose idle clones stay parked between races by design.
    size_t ObjectsOutsidePool() {
        size_t pool = 0;
        if (auto* p = Racing::Utils::PoolManager::instance.get()) pool = SubtreeSize(p->transform());
        return world().ObjectCount() - pool;
    }
};

TEST_F(Soak, TwoHundredAutoplayRacesEachEndAndLeaveNothingBehind) {
    constexpr int kRaces = 200;
    world().CreateObject("Autoplay").AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
        d.game = &game();
        d.roadObjects = game().roadObjectsManager;
    });
    game().OnStop();
    Frames(2);
    const size_t baseline = ObjectsOutsidePool();
    int wins = 0, losses = 0;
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
    }
    EXPECT_EQ(wins + losses, kRaces);
    std::printf("soak: %d wins, %d losses\n", wins, losses);
}

}  // namespace
