// Once races have warmed up, a race frame asks nothing of the heap: the decorations placed and destroyed all
// along, the road objects recycled, the sounds started and the display updated all reuse storage. Built as a
// program of its own, as it counts every allocation by replacing the global operator new.
#include "alloc_counter.h"
#include "platform/headless/silent_audio.h"
#include "racing/autoplay/autoplay_driver.h"
#include "racing/road_objects/pool_manager.h"
#include "support/race_fixture.h"

namespace {

// With the headless game's sound backend, which keeps what a player's race plays. The parameter is the
// track: each road has its own mix of hits and pick-ups.
class WarmFrameTest : public testing_support::RaceTest, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        platform::headless::InstallSilentAudio();
        RaceTest::SetUp();
    }
};

TEST_P(WarmFrameTest, ARaceFrameAllocatesNothingOnceRacesHaveWarmedUp) {
    const int track = GetParam();
    // The autoplay driver keeps races long, as a player would, so most frames are mid-race frames.
    world().CreateObject("Autoplay").AddConfigured<Racing::AutoplayDriver>([&](Racing::AutoplayDriver& d) {
        d.game = &game();
        d.roadObjects = game().roadObjectsManager;
    });
    constexpr int kWarmUpRaces = 2, kMostFrames = 60 * 60 * 3;
    constexpr float kWarmUpSeconds = 20;
    for (int race = 0; race < kWarmUpRaces; ++race) {
        StartRace(track);
        for (int i = 0; i < kMostFrames && game().isStarted; ++i)
            Frames(1);
        ASSERT_TRUE(game().stats().ended) << "warm-up race " << race;
    }
    StartRace(track);
    long counted = 0;
    for (int i = 0; i < kMostFrames && game().isStarted; ++i) {
        const long clones = Racing::Utils::PoolManager::instance->ClonesMade();
        const long before = bench_support::allocations.load();
        Frames(1);
        const long made = bench_support::allocations.load() - before;
        // Counted once the race has run a while (its pools have grown to what the road asks of them); a
        // frame in which a pool grows (a clone it never held) takes new memory on purpose, and the frame
        // that ends the race stores its result.
        if (!game().isStarted || game().gameTime < kWarmUpSeconds ||
            Racing::Utils::PoolManager::instance->ClonesMade() != clones)
            continue;
        ++counted;
        ASSERT_EQ(made, 0) << "frame " << i << " of the race, at " << game().gameTime << " s";
    }
    EXPECT_GT(counted, 60 * 30) << "the race ended early";
}

INSTANTIATE_TEST_SUITE_P(EveryTrack, WarmFrameTest, testing::Values(0, 1, 2));

}  // namespace
