// The four extra camera rigs: chase, lane-riding, fixed to the car and pivot-chasing.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "racing/camera/boost_offset.h"
#include "racing/camera/camera_controller.h"
#include "racing/camera/camera_controller_checkpointed.h"
#include "racing/camera/camera_controller_parented.h"
#include "racing/camera/camera_controller_targeted.h"
#include "support/near.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using testing_support::Near;
using namespace Racing::Camera;

// Runs each camera rig in a small world and compares its pose, after counted frames, with a point
// or step worked out from the car's transform. The fixture supplies a tagged main camera and a car
// parented to a mover, so the tests shift or turn the mover and the car's world pose follows. Two
// plain tests check the roll step and the boost offset as bare functions, with no world. Rig tests
// hand over the car first, then step frames, then release it and check that the rig stays put or
// glides back.
constexpr float kDt = 1.0f / 60.0f;

class CameraRigsTest : public testing_support::WorldTest {
  protected:
    // The base SetUp has to run first, because world() is used straight after it. The car keeps an
    // identity local pose under the mover, so it stands at (10, 0, 20) turned 30 degrees: a rig
    // that mixed up world and local axes would miss its expected point.
    void SetUp() override {
        WorldTest::SetUp();
        engine::GameObject& camObject = world().CreateObject("Main Camera");
        camObject.SetTag(engine::Camera::kMainCameraTag);
        camera = &camObject.AddComponent<engine::Camera>();
        camera->fieldOfView = 50;
        mover = &world().CreateObject("Mover");
        car = &world().CreateObject("Car");
        car->transform().SetParent(&mover->transform(), false);
        mover->transform().SetPosition({10, 0, 20});
        mover->transform().SetRotation(engine::Euler({0, 30, 0}));
    }
    engine::Camera* camera = nullptr;
    engine::GameObject* mover = nullptr;
    engine::GameObject* car = nullptr;
};

TEST_F(CameraRigsTest, TheChaseRigSitsOnItsOffsetPointAndKeepsItsPoseOnceTheTargetIsGone) {
    auto& rig = world().CreateObject("Rig").AddConfigured<CameraController>([](CameraController& c) {
        c.offset = {1, 3, -8};
        c.forwardLookOffset = 10;
    });
    EXPECT_EQ(CameraController::instance.get(), &rig);
    const engine::Transform& t = car->transform();
    // Holds the transform by reference and recomputes on each call, so it follows the mover. It
    // must not be called once the car is destroyed, which is why the last check compares with a
    // saved position.
    auto wanted = [&] { return t.position() + 1.0f * t.right() + 3.0f * t.up() - 8.0f * t.forward(); };
    rig.SetTarget(car->transform());
    // No frame has run yet, so SetTarget itself has to put the rig in place.
    EXPECT_TRUE(Near(rig.transform().position(), wanted(), 1e-3f));
    for (int i = 0; i < 5; ++i) {
        mover->transform().SetPosition(mover->transform().position() + Vec3(0, 0, 2));
        Frames(1);
        EXPECT_TRUE(Near(rig.transform().position(), wanted(), 1e-3f));
        // The rig looks at a point 10 ahead of the car, not at the car, so the expected direction
        // runs from the offset point to that one.
        EXPECT_TRUE(Near(rig.transform().forward(),
                         engine::Normalized(t.position() + 10.0f * t.forward() - wanted()), 1e-3f));
    }
    const Vec3 kept = rig.transform().position();
    world().Destroy(car);
    Frames(2);
    EXPECT_TRUE(Near(rig.transform().position(), kept, 1e-3f));
}

TEST_F(CameraRigsTest, TheChaseRigStepsAtItsSpeedWhenItGlides) {
    auto& rig = world().CreateObject("Rig").AddConfigured<CameraController>([](CameraController& c) {
        c.lerpPosition = true;
        c.speed = 6;
        // Far enough that one step of 6 / 60 = 0.1 can't reach the wanted point; a nearer one
        // could end the glide early and shorten the measured distance.
        c.offset = {0, 0, -100};
    });
    // Set directly because SetTarget would move the rig onto its offset point at once and leave
    // nothing to glide.
    rig.target = car->ref();
    const Vec3 start = rig.transform().position();
    Frames(1, kDt);
    EXPECT_NEAR(engine::Distance(start, rig.transform().position()), 6 * kDt, 1e-4f);
}

// The difference is taken the short way round, then limited to maxStep. From -30 toward 300 the
// raw difference is 330, which is 30 backward, so a step of 4 gives -34; the result isn't wrapped
// into 0 to 360. When the difference fits in the step, the wanted value itself comes back: 10, not
// 370.
TEST(CameraRollStep, TurnsTheShorterWayAndLandsWhenNearerThanOneStep) {
    struct Case {
        float current, wanted, maxStep, expected;
    } cases[] = {
        {350, 10, 5, 355},   // through 360, not 340 degrees back
        {350, 10, 25, 10},   // nearer than one step: exactly the wanted roll
        {10, 350, 5, 5},     // backward through 0
        {0, 180, 5, 5},      // half a turn goes forward
        {90, 90, 0, 90},     // no step, no difference
        {-30, 300, 4, -34},  // 300 is 60 back
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StepRollToward(c.current, c.wanted, c.maxStep), c.expected)
            << c.current << " toward " << c.wanted << " by " << c.maxStep;
}

TEST_F(CameraRigsTest, TheLaneRigRidesBehindNoFasterThanTheCarAndRollsWithTheMover) {
    Racing::Lane lane;
    for (int i = 0; i < 20; ++i)
        lane.push_back({Vec3(0, 0, 10.0f * static_cast<float>(i)), engine::kUp});
    // The same lane three times, so the expected point doesn't depend on which lane the rig picks.
    const std::vector<const Racing::Lane*> lanes{&lane, &lane, &lane};
    engine::GameObject& rigObject = world().CreateObject("Rig");
    auto& rig = rigObject.AddConfigured<CameraControllerCheckpointed>([](CameraControllerCheckpointed& c) {
        c.backOffset = -3;
        c.upOffset = 5;
        c.horizontalRotSpeed = 60;
        c.fovOffset = 10;
    });
    EXPECT_EQ(rig.fov, 50) << "read from the main camera on creation";
    Frames(1);
    EXPECT_EQ(rigObject.transform().position(), Vec3(0)) << "idle until Init";

    mover->transform().SetPosition({0, 0, 20});
    // The car inherits this 20-degree roll; zShift approaches it at horizontalRotSpeed, 60 / 60 =
    // 1 degree a frame.
    mover->transform().SetRotation(engine::Euler({0, 0, 20}));
    rig.Init(car->transform(), 30, 2, lanes);
    rig.UpdateInfo(2, 1);  // three back from 2 wraps to 19
    // Lane point 19 lies at z = 190, so the rig heads for (0, 5, 190). From the origin it covers
    // only 30 / 60 = 0.5 in the first frame, which lets the test check speed and direction
    // separately.
    const Vec3 wanted = lane[19].position + Vec3(0, 5, 0);
    Frames(1, kDt);
    EXPECT_NEAR(engine::Distance(Vec3(0), rigObject.transform().position()), 30 * kDt, 1e-4f);
    EXPECT_TRUE(
        Near(engine::Normalized(rigObject.transform().position()), engine::Normalized(wanted), 1e-3f));
    EXPECT_NEAR(rig.zShift, 60 * kDt, 1e-4f);

    rig.SetSpeedOffset(true);
    const Vec3 before = rigObject.transform().position();
    Frames(1, kDt);
    // The third argument of Init multiplies the speed during a boost: 2 x 30 / 60 = 1 unit in this
    // frame.
    EXPECT_NEAR(engine::Distance(before, rigObject.transform().position()), 2 * 30 * kDt, 1e-3f);
    // Long enough for both glides to finish: the field of view goes from 50 to 50 + 10, and the
    // roll, which needs 20 frames at 1 degree each, must stop at 20 without overshooting.
    Frames(40, kDt);
    EXPECT_NEAR(camera->fieldOfView, 60, 1e-3f) << "the boost adds its degrees";
    EXPECT_NEAR(rig.zShift, 20, 1e-4f);

    rig.UnInit();
    const Vec3 held = rigObject.transform().position();
    Frames(3);
    EXPECT_EQ(rigObject.transform().position(), held);
}

// With the boost on, an override is multiplied by boost offset over plain offset, axis by axis: y
// is 4 x 3 / 2 = 6 and z is -2 x -6 / -4 = -3, while x becomes 0. With the boost off, the override
// or else the plain offset comes back whole, x included. An offset with zero y and z gives no
// ratio, so the boost offset's own y and z are used.
TEST(CameraBoostOffset, ScalesTheOverrideNotTheOffsetAndDropsTheSideways) {
    const Vec3 o{2, 2, -4}, s{5, 3, -6};
    struct Case {
        bool on;
        Vec3 v;
        bool overridden;
        Vec3 o;
        Vec3 expected;
    } cases[] = {
        {true, o, false, o, {0, 3, -6}},
        {true, {1, 4, -2}, true, o, {0, 6, -3}},  // the override's y and z, scaled
        {false, {1, 4, -2}, true, o, {1, 4, -2}},
        {false, {1, 4, -2}, false, o, o},
        {true, {1, 4, -2}, true, {2, 0, 0}, {0, 3, -6}},  // nothing to scale by: the boost place itself
    };
    for (const Case& c : cases) {
        const Vec3 got = BoostOffsetEnd(c.on, c.o, s, c.v, c.overridden);
        EXPECT_EQ(got, c.expected) << "on " << c.on << " overridden " << c.overridden;
    }
}

TEST_F(CameraRigsTest, TheFixedRigSitsUnderTheCarAndGlidesToItsBoostPlaceAndBackToTheOverride) {
    engine::GameObject& rigObject = world().CreateObject("Rig");
    auto& rig = rigObject.AddConfigured<CameraControllerParented>([](CameraControllerParented& c) {
        c.offset = {1, 2, -4};
        c.speedOffset = {1, 3, -6};
        c.angle = {10, 0, 0};
    });
    rig.SetParent(car->transform());
    EXPECT_EQ(rigObject.transform().parent(), &car->transform());
    EXPECT_TRUE(Near(rigObject.transform().localPosition(), {1, 2, -4}, 1e-3f));
    EXPECT_TRUE(Near(rigObject.transform().localEulerAngles(), {10, 0, 0}, 1e-3f));

    // The boost ratio is 3 / 2 in y and -6 / -4 in z, both 1.5, so the override (2, 4, -2) should
    // glide to (0, 6, -3).
    rig.OverrideOffset({2, 4, -2}, {0, 0, 0});
    rig.SetSpeedOffset(true);
    Frames(40, kDt);
    EXPECT_TRUE(Near(rigObject.transform().localPosition(), {0, 6, -3}, 1e-3f));

    rig.Unparent();
    EXPECT_EQ(rigObject.transform().parent(), nullptr);
    EXPECT_TRUE(rig.isOffsetOverrided);
    // With no parent, the local position is the world position; the glide still runs and ends at
    // the override, x included.
    rig.SetSpeedOffset(false);
    Frames(40, kDt);
    EXPECT_TRUE(
        Near(rigObject.transform().localPosition(), {2, 4, -2}, 1e-3f));  // back to the override, which stays
}

TEST_F(CameraRigsTest, ThePivotRigFliesInFromFarAndChasesThePivot) {
    // A rig created without a target has to log an error. It also must not end up as the shared
    // instance, which is checked below against the second rig.
    world().CreateObject("Lost").AddComponent<CameraControllerTargeted>();
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "Can not find camera target!"));

    engine::GameObject& pivot = world().CreateObject("Pivot");
    engine::GameObject& rigObject = world().CreateObject("Rig");
    auto& rig = rigObject.AddConfigured<CameraControllerTargeted>([&](CameraControllerTargeted& c) {
        c.target = pivot.ref();
        c.offset = {0, 3, -8};
        c.moveSpeed = 100;
        c.rotSpeed = 6;
    });
    // The pivot starts under the rig. SetTarget moves it to the car at the rig's offset, and
    // Untarget brings it back.
    pivot.transform().SetParent(&rigObject.transform(), false);
    EXPECT_EQ(CameraControllerTargeted::instance.get(), &rig);
    rig.SetTarget(car->transform());
    const engine::Transform& p = pivot.transform();
    EXPECT_EQ(p.parent(), &car->transform());
    EXPECT_TRUE(Near(p.localPosition(), {0, 3, -8}, 1e-3f));
    // SetTarget starts the rig 500 above and 500 behind the pivot, about 707 away, so a frame's
    // step of 100 / 60 = 1.67 is never cut short by arrival.
    const Vec3 start = p.position() + 500.0f * p.up() - 500.0f * p.forward();
    EXPECT_TRUE(Near(rigObject.transform().position(), start, 1e-3f));
    EXPECT_TRUE(Near(rigObject.transform().forward(), engine::Normalized(p.position() - start), 1e-3f));

    // Read before the frame, since the expected turn is a blend from this rotation, kDt x 6 = 0.1
    // of the way to the pivot's.
    const engine::Quat before = rigObject.transform().rotation();
    Frames(1, kDt);
    EXPECT_NEAR(engine::Distance(start, rigObject.transform().position()), 100 * kDt, 1e-3f);
    const engine::Quat blended = engine::SlerpClamped(before, p.rotation(), kDt * 6);
    EXPECT_TRUE(Near(rigObject.transform().forward(), blended * engine::kForward, 1e-3f));

    rig.Untarget();
    EXPECT_FALSE(rig.isTargeted);
    EXPECT_EQ(p.parent(), &rigObject.transform());
    const Vec3 held = rigObject.transform().position();
    Frames(2);
    EXPECT_EQ(rigObject.transform().position(), held);
}

}  // namespace
