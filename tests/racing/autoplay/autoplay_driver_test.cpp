// The autoplay driver on a scripted road: it dodges obstacles and goes for pick-ups, with a player's
// reaction time, through the player's own taps.
#include "racing/autoplay/autoplay_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "racing/race/touch_controller.h"
#include "racing/road_objects/road_fixture.h"
#include "support/race_fixture.h"

namespace {
using engine::GameObject;
using Racing::Game;
using Access = Racing::RoadObjectsManagerTestAccess;

// Stands in for the race controller's lane change: each OnTouch moves the lane (true: to the next lower
// index) unless a slide of 0.25 s is under way, as the race does.
class LaneSwitcher : public engine::ComponentOf<LaneSwitcher> {
  public:
    engine::Ref<Game> game;
    struct Tap {
        bool right;
        float at;  // seconds of frame time since the switcher woke
    };
    std::vector<Tap> taps;
    float clock = 0, slide = 0;

    void Awake() override { Racing::TouchController::OnTouch.Join<&LaneSwitcher::OnTouch>(this); }
    void OnDestroy() override { Racing::TouchController::OnTouch.Leave<&LaneSwitcher::OnTouch>(this); }
    void Update() override {
        clock += engine::Time::deltaTime();
        if (game->isTurning && (slide -= engine::Time::deltaTime()) <= 0) game->isTurning = false;
    }
    void OnTouch(bool right) {
        taps.push_back({right, clock});
        if (!game->isStarted || game->isTurning) return;
        if (right ? game->currLaneIndex <= 0 : game->currLaneIndex >= 2) return;
        game->currLaneIndex += right ? -1 : 1;
        game->isTurning = true;
        slide = 0.25f;
    }
};

// The driver sees every placed object when there is no race camera, which is how the road scripts below
// are driven; AutoplaySightTest keeps the camera and gives the objects a body to read.
class AutoplayTest : public testing_support::RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        if (withCamera_)
            obstacle_->AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()),
                                                          engine::MakeMaterial("Obstacle", {1, 0, 0, 1}));
        else
            cameraTransform().gameObject().SetTag("Untagged");
        StartOn(300);
        spawner().SetEnabled(false);  // the script alone decides what stands on the road
        // The race controller's state, without a race: its object never wakes.
        GameObject& race = world().CreateObject("Race");
        race.SetActive(false);
        game_ = &race.AddComponent<Game>();
        game_->isStarted = true;
        game_->currCheckpointGlobal = 10;
        world().CreateObject("Input").AddComponent<Racing::TouchController>();
        switcher_ = &world().CreateObject("Switcher").AddComponent<LaneSwitcher>();
        switcher_->game = game_;
        driver_ = &world().CreateObject("Autoplay").AddComponent<Racing::AutoplayDriver>();
        driver_->game = game_;
        driver_->roadObjects = &spawner();
    }
    GameObject& Put(GameObject* prefab, int lane, int index) {
        return Access::Put(spawner(), *prefab, lane, index);
    }
    Game& game() { return *game_; }
    const std::vector<LaneSwitcher::Tap>& taps() { return switcher_->taps; }

    bool withCamera_ = false;
    Game* game_ = nullptr;
    LaneSwitcher* switcher_ = nullptr;
    Racing::AutoplayDriver* driver_ = nullptr;
};

TEST_F(AutoplayTest, ItDodgesAnObstacleInItsLaneAfterAPlayersReactionTime) {
    Put(obstacle_, 1, 20);
    Frames(60);
    ASSERT_EQ(taps().size(), 1u) << "one tap, and it stays in the free lane";
    EXPECT_NE(game().currLaneIndex, 1);
    // Seen in the first frame; the tap is fed 0.25..0.4 s later and reaches the game one frame after.
    EXPECT_GE(taps()[0].at, 0.25f);
    EXPECT_LE(taps()[0].at, 0.4f + 3.0f / 60);
}

TEST_F(AutoplayTest, TheReactionTimeComesFromTheRacesSeedAndNotTheSharedSource) {
    // A driver's reaction to the same obstacle, in a race of `seed`; the shared source is left as it was.
    const uint64_t firstSeed = game().raceSeed;
    auto react = [&](uint64_t seed, const char* name) {
        if (driver_) driver_->SetEnabled(false);
        game().raceSeed = seed;
        auto& d = world().CreateObject(name).AddComponent<Racing::AutoplayDriver>();
        d.game = game_;
        d.roadObjects = &spawner();
        driver_ = &d;
        game().currLaneIndex = 1;
        switcher_->taps.clear();
        switcher_->clock = 0;
        const uint32_t sharedBefore = engine::Rng(engine::random::Shared()).NextU32();
        Frames(60);
        EXPECT_EQ(engine::Rng(engine::random::Shared()).NextU32(), sharedBefore)
            << "no draw from the shared source";
        EXPECT_EQ(taps().size(), 1u);
        return taps().empty() ? -1.0f : taps()[0].at;
    };
    Put(obstacle_, 1, 20);
    const float first = react(firstSeed, "First");
    EXPECT_GE(first, 0.25f);
    EXPECT_LE(first, 0.4f + 3.0f / 60);
    EXPECT_NE(react(firstSeed + 999, "Other"), first);
    EXPECT_EQ(react(firstSeed, "Again"), first);
}

// A scripted road, where the car is, and the lane it should end in with how many taps.
struct Item {
    enum Kind { Obstacle, Bonus, Heart, Speed } kind;
    int lane, index;
};
struct Script {
    const char* name;
    int lane;     // where the car starts
    int current;  // the raw checkpoint it heads for
    std::vector<Item> road;
    int endLane;
    size_t taps;
};
void PrintTo(const Script& s, std::ostream* os) {
    *os << s.name;
}

class AutoplayScriptTest : public AutoplayTest, public testing::WithParamInterface<Script> {};

TEST_P(AutoplayScriptTest, EndsInTheLaneTheRoadAsksFor) {
    const Script& s = GetParam();
    game().currLaneIndex = s.lane;
    game().currCheckpointGlobal = s.current;
    for (const Item& item : s.road) {
        GameObject* prefabs[] = {obstacle_, bonus_, heart_, speed_};
        Put(prefabs[item.kind], item.lane, item.index);
    }
    Frames(120);
    EXPECT_EQ(game().currLaneIndex, s.endLane);
    EXPECT_EQ(taps().size(), s.taps);
    for (const auto& tap : taps())
        EXPECT_EQ(tap.right, s.endLane < s.lane) << "every tap on the side of the move";
}

INSTANTIATE_TEST_SUITE_P(
    Roads, AutoplayScriptTest,
    testing::Values(
        Script{"BonusOnTheLeftHalfsLane", 1, 10, {{Item::Bonus, 2, 22}}, 2, 1},
        Script{"ObstacleAheadBonusBeside", 1, 10, {{Item::Obstacle, 1, 20}, {Item::Bonus, 0, 21}}, 0, 1},
        Script{"HeartAcrossTwoLanes", 0, 10, {{Item::Heart, 2, 24}}, 2, 2},
        Script{"WalledInOnTwoLanes", 0, 10, {{Item::Obstacle, 0, 24}, {Item::Obstacle, 1, 25}}, 2, 2},
        Script{"ObstacleInTheNextLap", 1, 295, {{Item::Obstacle, 1, 3}}, 0, 1},
        Script{"ObstacleBehind", 1, 50, {{Item::Obstacle, 1, 49}}, 1, 0},
        Script{"ObstacleStillFarAway", 1, 10, {{Item::Obstacle, 1, 75}}, 1, 0},
        Script{"ObstacleInAnotherLane", 2, 10, {{Item::Obstacle, 1, 20}}, 2, 0},
        Script{"PickUpBehindAnObstacleIsNotWorthIt",
               0,
               10,
               {{Item::Obstacle, 1, 18}, {Item::Bonus, 1, 22}},
               0,
               0},
        Script{"WaitsForTheLaneInBetweenToClear",
               2,
               10,
               {{Item::Obstacle, 2, 30}, {Item::Obstacle, 1, 12}},
               2,
               0},
        Script{
            "NoCrossingInFrontOfAnObstacle", 0, 10, {{Item::Obstacle, 1, 12}, {Item::Bonus, 2, 14}}, 0, 0}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// With the race camera: the fixture's camera looks along the lanes from behind, and the obstacle has a
// unit box to be read by.
class AutoplaySightTest : public AutoplayTest {
  protected:
    void SetUp() override {
        withCamera_ = true;
        AutoplayTest::SetUp();
        game().currCheckpointGlobal = 50;  // the road sampled in front of an object starts on these lanes
    }
    static float CameraBehind(int index, float distance) {
        return testing_support::kCheckpointSpacing * static_cast<float>(index) - distance;
    }
};

TEST_F(AutoplaySightTest, AnObstacleIsSeenFromTheFrameItIsReadableAndRememberedThen) {
    Put(obstacle_, 1, 70);  // too small to read from the camera's place, far behind
    Frames(30);
    EXPECT_TRUE(taps().empty()) << "nothing readable, nothing seen";
    switcher_->clock = 0;
    PlaceCamera(CameraBehind(70, 15));
    Frames(1);
    PlaceCamera(-1000);  // out of sight again, but not out of mind
    Frames(59);
    ASSERT_EQ(taps().size(), 1u);
    EXPECT_NE(game().currLaneIndex, 1);
    EXPECT_GE(taps()[0].at, 0.25f) << "the reaction runs from the frame it became readable";
    EXPECT_LE(taps()[0].at, 0.4f + 3.0f / 60);
}

TEST_F(AutoplaySightTest, AnObstacleTheSpawnerReusesIsANewSight) {
    GameObject& first = Put(obstacle_, 1, 70);
    PlaceCamera(CameraBehind(70, 15));
    Frames(1);
    // Before the tap: the camera passes it, the spawner gives it back and hands it out again farther on,
    // where it cannot be read from far behind.
    PlaceCamera(CameraBehind(71, 0));
    spawner().UpdateInfo(51);
    ASSERT_TRUE(spawner().PointsByObjects().empty());
    PlaceCamera(-1000);
    ASSERT_EQ(&Put(obstacle_, 1, 80), &first) << "the pool hands out the same object";
    Frames(60);
    EXPECT_TRUE(taps().empty());
}

TEST_F(AutoplayTest, ATakenPickUpIsNoLongerChased) {
    GameObject& bonus = Put(bonus_, 2, 22);
    bonus.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    Frames(60);
    EXPECT_TRUE(taps().empty());
}

TEST_F(AutoplayTest, NoTapsWhileNoRaceRuns) {
    game().isStarted = false;
    Put(obstacle_, 1, 20);
    Frames(60);
    EXPECT_TRUE(taps().empty());
    spawner().UnInit();
    game().isStarted = true;
    Frames(60);
    EXPECT_TRUE(taps().empty()) << "a spawner between races shows no road";
}

}  // namespace

// On the shipped tracks, with the real race, spawner and taps, over 40 s with the same seed.
namespace {

class AutoplayRaceTest : public testing_support::RaceTest, public testing::WithParamInterface<int> {
  protected:
    // Races `seconds` on `track`, with or without the driver; returns the race's counters.
    Racing::Game::Stats Race(int track, bool autoplay, float seconds) {
        engine::random::InitState(77);
        if (autoplay) {
            auto& driver = world().CreateObject("Autoplay").AddComponent<Racing::AutoplayDriver>();
            driver.game = &game();
            driver.roadObjects = game().roadObjectsManager;
        }
        StartRace(track);
        RunFor(seconds);
        return game().stats();
    }
};

TEST_P(AutoplayRaceTest, TheDriverHitsFewerObstaclesAndTakesMorePickUps) {
    const Racing::Game::Stats alone = Race(GetParam(), false, 40);
    game().OnStop();
    Frames(2);
    const Racing::Game::Stats driven = Race(GetParam(), true, 40);
    // Some walls of obstacles across all three lanes cannot be dodged, so a few hits remain.
    EXPECT_GT(driven.laneChanges, 0) << "its taps reach the race";
    EXPECT_LT(driven.obstacles, alone.obstacles)
        << "alone " << alone.obstacles << ", driven " << driven.obstacles;
    EXPECT_GT(driven.bonuses, alone.bonuses) << "alone " << alone.bonuses << ", driven " << driven.bonuses;
}

INSTANTIATE_TEST_SUITE_P(Tracks, AutoplayRaceTest, testing::Values(0, 1, 2));

}  // namespace
