// The road-object spawner: its pools, the start delay and timers, where it may place, how it stands
// objects on the road, and what it takes back behind the camera.
#include "racing/road_objects/road_objects_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "racing/effects/object_state_listener.h"
#include "racing/road_objects/road_fixture.h"
#include "support/near.h"

namespace {
using engine::GameObject;
using engine::Vec3;
using testing_support::Near;
using Access = Racing::RoadObjectsManagerTestAccess;

// Tests either drive the timers with Frames or place single objects through Access, then read the
// placement map and the pools' use counts. Neither way needs a race controller.
class SpawnerTest : public testing_support::RoadTest {
  protected:
    size_t Placed() { return spawner().PointsByObjects().size(); }
    // Gives -1 for a pool that does not exist, so a comparison with 0 tells a missing pool from an
    // idle one.
    int PoolInUse(const char* name) {
        const auto* config = pool().ConfigOf(name);
        return config ? config->ItemsInUse() : -1;
    }
};

// The stray pool is made first so that Init has something to clear; afterwards exactly the
// spawner's four pools may be left.
TEST_F(SpawnerTest, InitClearsThePoolAndMakesTheFourPools) {
    GameObject& stray = world().CreateTemplate("Stray");
    pool().InitPoolingPrefab(stray, 1);
    StartOn(300);
    EXPECT_EQ(pool().PoolCount(), 4u);
    EXPECT_EQ(pool().ConfigOf("Stray"), nullptr);
    const std::pair<const char*, size_t> sizes[] = {
        {"Obstacle", 50}, {"Bonus", 10}, {"Speed", 2}, {"Heart", 2}};
    for (const auto& [name, count] : sizes) {
        // Stops the test here when a pool is missing, as the next line dereferences the same
        // pointer.
        ASSERT_NE(pool().IdleClones(name), nullptr) << name;
        EXPECT_EQ(pool().IdleClones(name)->size(), count) << name;
    }
    // The pools are made in this order: obstacles, bonuses, speed pick-ups, hearts.
    const engine::Transform& pools = pool().transform();
    // No frame runs between Init and these checks, so the stray wrapper still holds index 0 and
    // the new wrappers start at 1.
    ASSERT_EQ(pools.childCount(), 5);  // the stray pool's wrapper goes at the end of the frame
    EXPECT_EQ(pools.GetChild(1)->gameObject().name(), "Obstacle_Pool");
    EXPECT_EQ(pools.GetChild(2)->gameObject().name(), "Bonus_Pool");
    EXPECT_EQ(pools.GetChild(3)->gameObject().name(), "Speed_Pool");
    EXPECT_EQ(pools.GetChild(4)->gameObject().name(), "Heart_Pool");
    EXPECT_TRUE(spawner().IsInited());
    EXPECT_FALSE(spawner().IsStarted());
}

TEST_F(SpawnerTest, NothingIsPlacedUntilTheFrameThatPassesTheStartDelay) {
    StartOn(300);
    // Quarter seconds add up exactly: twelve make 3.0 s, which is not past the delay.
    Frames(12, 0.25f);
    EXPECT_FALSE(spawner().IsStarted());
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(spawner().BonusTime(), 0);

    // The thirteenth frame brings the clock to 3.25 s. It both starts the spawner and feeds its
    // 0.25 s to the timers.
    Frames(1, 0.25f);
    EXPECT_TRUE(spawner().IsStarted());
    EXPECT_EQ(spawner().BonusTime(), 0.25f) << "the first frame past the delay runs the timers";
    EXPECT_EQ(Placed(), 0u);

    Frames(3, 0.25f);  // obstacle timer 1.0 > 0.8: one obstacle
    EXPECT_EQ(Placed(), 1u);
    EXPECT_EQ(PoolInUse("Obstacle"), 1);
    EXPECT_EQ(PoolInUse("Bonus") + PoolInUse("Speed") + PoolInUse("Heart"), 0);
    // A placement restarts the timer at a random offset on either side of zero, which is what
    // varies the gap to the next obstacle.
    EXPECT_LE(std::abs(spawner().ObstacleTime()), Racing::RoadObjectsManager::obstacleTimeJitter);

    Frames(2, 0.25f);  // bonus timer 1.5 is not past the interval yet
    EXPECT_EQ(PoolInUse("Bonus") + PoolInUse("Speed") + PoolInUse("Heart"), 0);
    Frames(1, 0.25f);  // 1.75 > 1.5: a burst of 1 to 4
    const int burst = PoolInUse("Bonus") + PoolInUse("Speed") + PoolInUse("Heart");
    EXPECT_GE(burst, 1);
    EXPECT_LE(burst, 4);
}

// Thirteen quarter seconds leave the bonus timer at 0.25. The hundred frames that follow would add
// 25 s if the timers ignored the time scale.
TEST_F(SpawnerTest, TimersRunOnFrameTimeAndStopWhilePaused) {
    StartOn(300);
    Frames(13, 0.25f);
    ASSERT_TRUE(spawner().IsStarted());
    engine::Time::SetTimeScale(0);
    Frames(100, 0.25f);
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(spawner().BonusTime(), 0.25f);
    // The scale is set through a static call, not on this test's world, so it is put back here.
    // The checks above are EXPECTs, which let the test run on to this line after a failure.
    engine::Time::SetTimeScale(1);
}

// Each frame's placements are counted straight after the frame and then swept away, so that no
// object is counted twice and the map never fills up.
TEST_F(SpawnerTest, OverAMinuteBurstsAndObstaclesArriveAtTheirRates) {
    StartOn(1000);
    Frames(181);  // just past the start delay at 60 frames a second
    ASSERT_TRUE(spawner().IsStarted());
    // The lanes end at z = 1998, far short of this camera.
    PlaceCamera(100000);  // everything is behind: each sweep empties the road
    int obstacles = 0, pickups = 0, bursts = 0;
    for (int f = 0; f < 3600; ++f) {
        Frames(1);
        int burst = 0;
        // The conditional picks the counter to increment: the running obstacle total, or this
        // frame's pick-ups.
        for (const auto& p : spawner().PointsByObjects())
            ++(p.object->CompareTag("obstacle") ? obstacles : burst);
        EXPECT_LE(burst, 4);
        pickups += burst;
        bursts += burst > 0;
        // A sweep needs a changed index, so the index alternates between 0 and 1. Both lie near
        // the start of the lap, where placing is allowed.
        spawner().UpdateInfo(f % 2);
    }
    // Obstacles every 0.7..0.9 s, bursts of 1..4 every 1.3..1.7 s (each rounded up to whole frames).
    EXPECT_GE(obstacles, 60 / 0.92);
    // The bounds come from the shortest and longest gaps: 60 / 0.7 is about 85.7 obstacles at
    // most, while 0.92 is 0.9 s plus one frame of 1/60 s, rounded up, giving at least 65.2.
    EXPECT_LE(obstacles, 60 / 0.7 + 1);
    EXPECT_GE(bursts, 60 / 1.72);
    EXPECT_LE(bursts, 60 / 1.3 + 1);
    EXPECT_GT(pickups, bursts * 3 / 2) << "bursts hold more than one pick-up on average";
}

// Whether anything can be placed, by lane length and the checkpoint the car heads for.
struct WindowCase {
    int count;
    int current;
    bool places;
};
class SpawnerWindowTest : public SpawnerTest, public testing::WithParamInterface<WindowCase> {};

// The farthest shift, 59, must stay below count - 40, so placing needs current <= count - 100.
// With 300 checkpoints, 200 + 59 = 259 is allowed and 201 + 59 = 260 is not. The same limit holds
// for pick-ups, although their own window ends at 49.
TEST_P(SpawnerWindowTest, PlacesOnlyWhereTheWholeWindowLiesInsideTheLap) {
    const WindowCase c = GetParam();
    StartOn(c.count);
    Access::SetCurrCheckpoint(spawner(), c.current);
    for (int i = 0; i < 10; ++i) {
        Access::GenerateBonus(spawner());
        Access::GenerateObstacle(spawner());
    }
    // Ten rounds of one pick-up and one obstacle: either all twenty are placed or none.
    EXPECT_EQ(Placed(), c.places ? 20u : 0u);
    for (const auto& p : spawner().PointsByObjects()) {
        const int shift = IndexOf(p.point) - c.current;
        if (p.object->CompareTag("obstacle")) {
            EXPECT_GE(shift, 40);
            EXPECT_LE(shift, 59);
        } else {
            EXPECT_GE(shift, 30);
            EXPECT_LE(shift, 49);
        }
        EXPECT_LT(IndexOf(p.point), c.count - 40) << "nothing stands on the last 40 checkpoints of a lap";
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, SpawnerWindowTest,
                         testing::Values(WindowCase{99, 0, false},     // too short for any placement
                                         WindowCase{100, 0, true},     // exactly 100: only from checkpoint 0
                                         WindowCase{100, 1, false},    //
                                         WindowCase{300, 200, true},   // the last index that still places
                                         WindowCase{300, 201, false},  // within the last 99 of the lap
                                         WindowCase{300, 299, false}));

TEST_F(SpawnerTest, ABurstOfFourOnFortyNineEntriesPlacesTwoAndTheMapReachesFiftyOne) {
    StartOn(300);
    // Even turns place obstacles and odd turns pick-ups, 25 and 24 of them. Their windows overlap
    // at shifts 40 to 49, so the two kinds compete for checkpoints.
    for (int i = 0; i < 49; ++i)
        (i % 2 ? Access::GenerateBonus : Access::GenerateObstacle)(spawner());
    ASSERT_EQ(Placed(), 49u);
    // A placement goes ahead while the map holds at most 50 entries: the first two calls make 50
    // and 51, and the other two are refused.
    for (int i = 0; i < 4; ++i)
        Access::GenerateBonus(spawner());
    EXPECT_EQ(Placed(), 51u);
    Access::GenerateObstacle(spawner());
    EXPECT_EQ(Placed(), 51u);

    std::set<const Racing::Checkpoint*> points;
    for (const auto& p : spawner().PointsByObjects())
        points.insert(p.point);
    EXPECT_EQ(points.size(), 51u) << "no two placements share a checkpoint";
}

// The probability is the chance of a speed pick-up or a heart in place of a bonus: 0 gives bonuses
// alone, 1 gives none. Forty placements stay under the map's limit, and the ten bonus clones made
// by Init are exceeded, so that pool has to grow.
TEST_F(SpawnerTest, TheDesignersProbabilityDecidesBetweenBonusesAndTheOtherPickUps) {
    StartOn(1000);
    spawner().addBonusProbability = 0;
    for (int i = 0; i < 40; ++i)
        Access::GenerateBonus(spawner());
    EXPECT_EQ(PoolInUse("Bonus"), 40);

    // The second StartOn runs Init again, which rebuilds the pools, so the counts below start from
    // zero.
    spawner().UnInit();
    StartOn(1000);
    spawner().addBonusProbability = 1;
    for (int i = 0; i < 40; ++i)
        Access::GenerateBonus(spawner());
    EXPECT_EQ(PoolInUse("Bonus"), 0);
    // Low floors for a random choice: both kinds must turn up, without a fixed share for either.
    EXPECT_GT(PoolInUse("Speed"), 5);
    EXPECT_GT(PoolInUse("Heart"), 5);
    EXPECT_EQ(PoolInUse("Speed") + PoolInUse("Heart"), 40);
}

TEST_F(SpawnerTest, APickUpFloatsAboveItsCheckpointFacingTheOncomingCarTiltedWithTheRoad) {
    const Vec3 banked = glm::normalize(Vec3(0.3f, 1, 0));
    StartOn(300, banked);
    // The lanes are world data; the level's own pose must not move what stands on them.
    level().transform().SetPosition(Vec3(5, 1, 2));
    level().transform().SetRotation(engine::Euler(Vec3(0, 30, 0)));
    spawner().addBonusProbability = 0;
    Access::GenerateBonus(spawner());
    ASSERT_EQ(Placed(), 1u);
    const auto& placed = spawner().PointsByObjects()[0];
    const engine::Transform& t = placed.object->transform();
    // The lift of 0.8 goes along world up, not along the tilted normal, so x and z match the
    // checkpoint's even on a banked road.
    EXPECT_TRUE(Near(t.position(), placed.point->position + Vec3(0, 0.8f, 0))) << "position";
    EXPECT_TRUE(Near(t.up(), banked)) << "up follows the road normal";
    // The predecessor lies at lower z: the pick-up looks back along -z, turned by the same tilt.
    EXPECT_TRUE(Near(t.forward(), engine::FromToRotation(engine::kUp, banked) * Vec3(0, 0, -1))) << "forward";
    EXPECT_EQ(t.parent(), &level().transform());
    EXPECT_TRUE(placed.object->activeInHierarchy());
}

TEST_F(SpawnerTest, AnObstacleStandsWithItsForwardAxisAlongTheRoadNormal) {
    const Vec3 banked = glm::normalize(Vec3(-0.2f, 1, 0.1f));
    StartOn(300, banked);
    Access::GenerateObstacle(spawner());
    ASSERT_EQ(Placed(), 1u);
    const auto& placed = spawner().PointsByObjects()[0];
    const engine::Transform& t = placed.object->transform();
    EXPECT_TRUE(placed.object->CompareTag("obstacle"));
    EXPECT_TRUE(Near(t.position(), placed.point->position + Vec3(0, 0.8f, 0))) << "position";
    // The obstacle's forward axis takes the place a pick-up gives to its up axis. The turn about
    // that axis is left unchecked.
    EXPECT_TRUE(Near(t.forward(), banked)) << "forward";
    EXPECT_EQ(t.parent(), &level().transform());
}

TEST_F(SpawnerTest, AReusedPickUpIsVisibleAgain) {
    StartOn(300);
    spawner().addBonusProbability = 0;
    Access::GenerateBonus(spawner());
    GameObject& touched = *spawner().PointsByObjects()[0].object;
    touched.GetComponent<engine::MeshRenderer>()->SetEnabled(false);  // what a contact does

    // With the camera beyond the lane and a new index, the sweep gives the bonus back to its pool.
    PlaceCamera(10000);
    spawner().UpdateInfo(1);
    ASSERT_EQ(Placed(), 0u);
    EXPECT_FALSE(touched.activeSelf()) << "back in the pool";
    PlaceCamera(-1000);

    Access::GenerateBonus(spawner());
    // An ASSERT, because the visibility check below means something only if this very clone came
    // out again.
    ASSERT_EQ(&*spawner().PointsByObjects()[0].object, &touched) << "the clone given back last comes first";
    EXPECT_TRUE(touched.GetComponent<engine::MeshRenderer>()->enabled());
}

// A listener joined on a road object by some other component.
struct EnableCounter {
    int count = 0;
    void Hit() { ++count; }
};

TEST_F(SpawnerTest, ObjectsBehindTheCameraPlaneGoBackAndLoseTheirCallbacks) {
    StartOn(300);
    Access::SetCurrCheckpoint(spawner(), 10);
    for (int i = 0; i < 12; ++i)
        Access::GenerateObstacle(spawner());
    // The camera's plane goes exactly through one checkpoint: that entry stays.
    const auto& entries = spawner().PointsByObjects();
    const Racing::Checkpoint* onPlane = entries[5].point;
    // The callbacks are joined after the objects were placed and enabled, so the count starts at 0
    // and rises only if an object is enabled again with its callback still joined.
    EnableCounter counter;
    for (const auto& p : entries)
        Racing::Utils::ObjectStateExtensions::GetStateListener(*p.object).JoinOnEnabled(
            Racing::Utils::StateCallback::Of<&EnableCounter::Hit>(&counter));
    // The camera still looks along +z, so its plane is decided by z alone. Entries of other lanes
    // at the same z stay as well.
    cameraTransform().SetPosition(Vec3(0, 2, onPlane->position.z));

    std::set<const Racing::Checkpoint*> expectKept;
    for (const auto& p : entries)
        if (p.point->position.z >= onPlane->position.z) expectKept.insert(p.point);
    // The references are copied before the sweep, which takes these entries out of the map.
    std::vector<engine::Ref<GameObject>> removed;
    for (const auto& p : entries)
        if (!expectKept.contains(p.point)) removed.push_back(p.object);

    // The index was set to 10 above, so 11 counts as a change and starts the sweep.
    spawner().UpdateInfo(11);
    std::set<const Racing::Checkpoint*> kept;
    for (const auto& p : spawner().PointsByObjects())
        kept.insert(p.point);
    EXPECT_EQ(kept, expectKept);
    EXPECT_TRUE(kept.contains(onPlane));
    for (const auto& obj : removed) {
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(pool().PrefabOf(obj.get()), nullptr) << "given back";
    }
    EXPECT_EQ(PoolInUse("Obstacle"), static_cast<int>(kept.size()));

    // Taken again, the given-back objects no longer call what was joined on them.
    for (size_t i = 0; i < removed.size(); ++i)
        Access::GenerateObstacle(spawner());
    EXPECT_EQ(counter.count, 0);
}

TEST_F(SpawnerTest, TheBehindTestUsesTheCheckpointNotTheFloatingObject) {
    StartOn(300);
    Access::GenerateObstacle(spawner());
    const Racing::Checkpoint* point = spawner().PointsByObjects()[0].point;
    // Looking straight down from 0.4 above the road: the checkpoint (y 0) lies ahead of the camera plane,
    // the object floating at 0.8 lies behind it.
    cameraTransform().SetPosition(point->position + Vec3(0, 0.4f, 0));
    cameraTransform().SetRotation(engine::FromToRotation(Vec3(0, 0, 1), Vec3(0, -1, 0)));
    spawner().UpdateInfo(1);
    EXPECT_EQ(Placed(), 1u);
    // Turned to look straight up, the camera has the checkpoint 0.4 behind its plane and the
    // object 0.4 ahead, and now the entry goes.
    cameraTransform().SetRotation(engine::FromToRotation(Vec3(0, 0, 1), Vec3(0, 1, 0)));
    spawner().UpdateInfo(2);
    EXPECT_EQ(Placed(), 0u);
}

TEST_F(SpawnerTest, AMainCameraMadeAfterTheSpawnerServesTheSweep) {
    StartOn(300);
    Access::GenerateObstacle(spawner());
    // Destruction takes effect with the frame that follows. From then on the fixture's camera
    // transform is gone, so cameraTransform() and PlaceCamera must not be used again in this test.
    world().Destroy(&cameraTransform().gameObject());
    Frames(1);
    spawner().UpdateInfo(1);
    EXPECT_EQ(Placed(), 1u) << "without a camera nothing counts as behind";

    engine::GameObject& later = world().CreateObject("Later Camera");
    later.SetTag(engine::Camera::kMainCameraTag);
    later.AddComponent<engine::Camera>();
    later.transform().SetPosition(Vec3(0, 2, 10000));
    spawner().UpdateInfo(2);
    EXPECT_EQ(Placed(), 0u);
}

// The spawner starts at index 0, so the first call changes nothing even though the object is
// already far behind the camera.
TEST_F(SpawnerTest, UpdateInfoSweepsOnlyWhenTheCheckpointChanges) {
    StartOn(300);
    Access::GenerateObstacle(spawner());
    PlaceCamera(10000);
    spawner().UpdateInfo(0);  // the index it already holds
    EXPECT_EQ(Placed(), 1u);
    spawner().UpdateInfo(3);
    EXPECT_EQ(Placed(), 0u);
    EXPECT_EQ(spawner().CurrCheckpoint(), 3);
}

TEST_F(SpawnerTest, UnInitStopsPlacingAndLeavesTheObjectsToTheLevel) {
    StartOn(300);
    Frames(13, 0.25f);
    for (int i = 0; i < 5; ++i)
        Access::GenerateObstacle(spawner());
    const float bonusTime = spawner().BonusTime();
    // A copy of the reference, since UnInit empties the map it is taken from.
    const engine::Ref<GameObject> placed = spawner().PointsByObjects()[0].object;
    spawner().UnInit();
    EXPECT_FALSE(spawner().IsInited());
    EXPECT_FALSE(spawner().IsStarted());
    EXPECT_EQ(Placed(), 0u);
    EXPECT_TRUE(placed->activeSelf()) << "not given back";
    EXPECT_EQ(PoolInUse("Obstacle"), 5);
    // Ten seconds, enough to pass the start delay and several intervals if the spawner were still
    // running.
    Frames(40, 0.25f);
    EXPECT_EQ(Placed(), 0u);

    world().Destroy(&level().gameObject());
    Frames(1);
    // Placed objects are children of the level, so destroying it destroys them too and the
    // reference turns false.
    EXPECT_FALSE(placed) << "the objects go with the level";
    StartOn(300);
    // Equal to the value taken before UnInit, so the timers neither ran during the idle frames nor
    // were reset by Init.
    EXPECT_EQ(spawner().BonusTime(), bonusTime) << "the timers carry over to the next race";
    EXPECT_EQ(PoolInUse("Obstacle"), 0);
    EXPECT_EQ(pool().IdleClones("Obstacle")->size(), 50u);
}

TEST_F(SpawnerTest, ALevelDestroyedWithoutUnInitEndsPlacingAndItsEntriesAreDropped) {
    StartOn(300);
    Frames(13, 0.25f);
    for (int i = 0; i < 5; ++i)
        Access::GenerateObstacle(spawner());
    world().Destroy(&level().gameObject());
    Frames(1);  // the lane data went with the level
    // The entries' checkpoint pointers lead into lane data that is already freed, so the sweep has
    // to drop them without reading a position.
    spawner().UpdateInfo(7);
    EXPECT_EQ(Placed(), 0u);
    Frames(20, 0.25f);
    EXPECT_EQ(Placed(), 0u);
}

}  // namespace
