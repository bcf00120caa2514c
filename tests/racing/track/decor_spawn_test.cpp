// Decorations along the road: index-based and timed rules, the fallback index, orientation, the random
// side, the sweep behind the camera, and leaving the live list when destroyed.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/effects/race_color_changer_controller.h"
#include "racing/track/level_info.h"
#include "support/near.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using Racing::DecorInfo;
using Racing::LevelInfo;
using testing_support::Near;

constexpr int kLaneCount = 200;

class DecorSpawnTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < kLaneCount; ++i)  // a straight lane along +z, one unit per checkpoint
            lane.push_back({Vec3(0, 0, static_cast<float>(i)), engine::kUp});
        engine::GameObject& camObject = world().CreateObject("Main Camera");
        camObject.SetTag(engine::Camera::kMainCameraTag);
        camObject.AddComponent<engine::Camera>();
        camObject.transform().SetPosition({0, 2, -10});  // looks along +z: the whole lane is ahead
        camera = &camObject;
        prefab = &world().CreateTemplate("Decor");
        prefab->AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()),
                                                   engine::MakeMaterial("Flag", {1, 1, 1, 1}));
    }
    // A level with the given rules, started (its start-up placements made).
    LevelInfo& Level(std::vector<DecorInfo> rules, bool withCycle = false) {
        engine::GameObject& root = world().CreateObject("Level");
        if (withCycle) {
            auto data = std::make_shared<Racing::Utils::RaceColorChangerData>();
            data->colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
            data->materials = {{"Flag", "_Color"}};
            engine::GameObject& c = world().CreateObject("Cycle");
            c.transform().SetParent(&root.transform(), false);
            c.AddConfigured<Racing::Utils::RaceColorChangerController>(
                [&](Racing::Utils::RaceColorChangerController& cc) { cc.data = data; });
        }
        LevelInfo& level = root.AddConfigured<LevelInfo>([&](LevelInfo& l) {
            for (DecorInfo& d : rules)
                d.decorPrefab = prefab->ref();
            l.decors = std::move(rules);
        });
        level.SetLane(lane);
        Frames(1);
        return level;
    }
    static DecorInfo Rule(std::function<void(DecorInfo&)> set = {}) {
        DecorInfo d;
        if (set) set(d);
        return d;
    }
    // The lane index a decoration stands on (before any offset along its forward axis).
    static int IndexOf(const engine::GameObject& d) {
        return static_cast<int>(std::lround(d.transform().position().z));
    }
    engine::GameObject& Last(const LevelInfo& level) { return *level.DecorObjects().back().get(); }

    Racing::Lane lane;
    engine::GameObject* camera = nullptr;
    engine::GameObject* prefab = nullptr;
};

TEST_F(DecorSpawnTest, IndexBasedRulesPlaceAtStartUpAndOnEveryIntervalPlusOneThCall) {
    struct Case {
        int constInterval;
        int calls;      // CheckDecorSpawn(i) for i = 1..calls
        int placed;     // start-up included
        int lastIndex;  // where the last one stands
    } cases[] = {
        {50, 50, 1, 50},       // the defaults: one at start-up on 50, none in the next 50 calls
        {50, 51, 2, 51 + 50},  // the 51st call places at its index plus 50
        {4, 10, 3, 10 + 4},    // calls 5 and 10
        {0, 3, 4, 3},          // every call, at its own index
    };
    for (const Case& c : cases) {
        LevelInfo& level = Level({Rule([&](DecorInfo& d) { d.spawnIndexConstInterval = c.constInterval; })});
        for (int i = 1; i <= c.calls; ++i)
            level.CheckDecorSpawn(i);
        ASSERT_EQ(static_cast<int>(level.DecorObjects().size()), c.placed) << "interval " << c.constInterval;
        EXPECT_EQ(IndexOf(Last(level)), c.lastIndex);
        EXPECT_EQ(Last(level).transform().parent(), &level.transform());
        world().Destroy(&level.gameObject());
        Frames(1);
    }
}

TEST_F(DecorSpawnTest, ATimedRulePlacesAtTheFirstCallAfterItsTimerPassesAndRestartsFromZero) {
    LevelInfo& level = Level({Rule([](DecorInfo& d) { d.isTimed = true; })});
    EXPECT_TRUE(level.DecorObjects().empty()) << "timed rules place nothing at start-up";
    struct Step {
        float timer;  // set before the call
        bool places;
    } steps[] = {{1.0f, false}, {3.0f, false}, {3.01f, true}, {0.5f, false}, {7.0f, true}};
    size_t placed = 0;
    for (const Step& s : steps) {
        level.decors[0].spawnTime = s.timer;
        level.CheckDecorSpawn(10);
        placed += s.places ? 1 : 0;
        ASSERT_EQ(level.DecorObjects().size(), placed) << "timer " << s.timer;
        if (!s.places) continue;
        EXPECT_EQ(level.decors[0].spawnTime, 0.0f);
        const int ahead = IndexOf(Last(level)) - 10;
        EXPECT_GE(ahead, 70);
        EXPECT_LE(ahead, 99);
    }
    // The timer runs on frame time.
    level.decors[0].spawnTime = 0;
    Frames(30, 0.1f);
    EXPECT_NEAR(level.decors[0].spawnTime, 3.0f, 1e-4f);
}

TEST_F(DecorSpawnTest, ATargetPastTheEndStandsOnTheFallbackIndexWithoutWrapping) {
    struct Case {
        int from, constInterval, maxInterval, expected;
    } cases[] = {
        {149, 50, 100, 199},  // the last index is still on the lane
        {150, 50, 100, 100},  // one past: the fallback
        {190, 50, 120, 120},
    };
    for (const Case& c : cases) {
        LevelInfo& level = Level({Rule([&](DecorInfo& d) {
            d.spawnIndexConstInterval = c.constInterval;
            d.spawnIndexMaxInterval = c.maxInterval;
            d.spawnCurrIndex = -1000;  // no start-up placement counts here: place by hand below
        })});
        level.decors[0].spawnCurrIndex = c.constInterval;
        level.CheckDecorSpawn(c.from);
        EXPECT_EQ(IndexOf(Last(level)), c.expected) << "from " << c.from;
        world().Destroy(&level.gameObject());
        Frames(1);
    }
}

TEST_F(DecorSpawnTest, OrientationLooksBackAlongTheLaneOrAtTheNextPointAtTheStartThenTurnsInItsOwnFrame) {
    LevelInfo& level =
        Level({Rule([](DecorInfo& d) { d.spawnIndexConstInterval = 0; }),
               Rule([](DecorInfo& d) { d.spawnIndexConstInterval = 5; }), Rule([](DecorInfo& d) {
                   d.spawnIndexConstInterval = 5;
                   d.addRotation = {0, 90, 0};
               }),
               Rule([](DecorInfo& d) {
                   d.spawnIndexConstInterval = 5;
                   d.isOriented = false;
                   d.addRotation = {30, 0, 20};
               })});
    const auto& placed = level.DecorObjects();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_TRUE(Near(placed[0]->transform().forward(), {0, 0, 1}, 1e-3f));   // j = 0 looks at lane[1]
    EXPECT_TRUE(Near(placed[1]->transform().forward(), {0, 0, -1}, 1e-3f));  // back toward the oncoming car
    // Looking back (a half turn about y) then 90 degrees about its own up: its forward is world -x.
    const engine::Quat look = engine::LookRotation({0, 0, -1});
    EXPECT_TRUE(
        Near(placed[2]->transform().forward(), look * engine::Euler({0, 90, 0}) * engine::kForward, 1e-3f));
    EXPECT_TRUE(Near(placed[2]->transform().forward(), {-1, 0, 0}, 1e-3f));
    // Euler order z, then x, then y.
    const engine::Quat zxy = engine::AngleAxis(0, engine::kUp) * engine::AngleAxis(30, engine::kRight) *
                             engine::AngleAxis(20, engine::kForward);
    EXPECT_TRUE(Near(placed[3]->transform().up(), zxy * engine::kUp, 1e-3f));
}

TEST_F(DecorSpawnTest, TheOffsetGoesAlongTheForwardAxisToARandomSideOnlyWhenAsked) {
    for (const bool random : {false, true}) {
        LevelInfo& level = Level({Rule([&](DecorInfo& d) {
            d.spawnIndexConstInterval = 0;
            d.isOriented = false;
            d.addRotation = {0, 90, 0};  // forward is world +x
            d.centerOffset = 3;
            d.randomOffset = random;
            d.destroyTime = 1000;
        })});
        for (int i = 1; i <= 99; ++i)
            level.CheckDecorSpawn(i);
        int back = 0;
        for (const auto& d : level.DecorObjects()) {
            const float x = d->transform().position().x;
            EXPECT_NEAR(std::abs(x), 3.0f, 1e-4f);
            back += x < 0 ? 1 : 0;
        }
        if (!random) {
            EXPECT_EQ(back, 0);
        } else {
            EXPECT_GT(back, 30);
            EXPECT_LT(back, 70);
        }
        world().Destroy(&level.gameObject());
        Frames(1);
    }
}

TEST_F(DecorSpawnTest, DecorationsBehindTheCameraGoOnlyWhenARulePlacesAndTimersRemoveTheirOwn) {
    LevelInfo& level = Level({Rule([](DecorInfo& d) {
        d.spawnIndexConstInterval = 2;
        d.destroyTime = 1;
    })});
    level.CheckDecorSpawn(1);
    level.CheckDecorSpawn(2);
    level.CheckDecorSpawn(3);  // the second one, on index 5
    ASSERT_EQ(level.DecorObjects().size(), 2u);
    camera->transform().SetPosition({0, 2, 3});  // past the first (index 2), before the second
    Frames(1);
    EXPECT_EQ(level.DecorObjects().size(), 2u) << "no placement, no sweep";
    level.CheckDecorSpawn(4);
    level.CheckDecorSpawn(5);
    level.CheckDecorSpawn(6);  // places on index 8 and sweeps
    Frames(1);
    ASSERT_EQ(level.DecorObjects().size(), 2u);
    EXPECT_EQ(IndexOf(*level.DecorObjects()[0].get()), 5);
    Frames(61);
    EXPECT_TRUE(level.DecorObjects().empty()) << "each timer destroys its decoration, which leaves the list";
}

TEST_F(DecorSpawnTest, OnlyALevelWithAColourCycleRegistersColourChangingDecorations) {
    for (const bool withCycle : {false, true}) {
        LevelInfo& level = Level({Rule([](DecorInfo& d) { d.isColorChanges = true; })}, withCycle);
        auto* cycle = level.colorChangerController.get();
        EXPECT_EQ(cycle != nullptr, withCycle);
        if (cycle) {
            EXPECT_TRUE(cycle->IsRegistered(level.DecorObjects()[0].id()));
            EXPECT_TRUE(cycle->IsCycling()) << "the first decoration starts the cycle";
        }
        world().Destroy(&level.gameObject());
        Frames(1);
    }
}

}  // namespace
