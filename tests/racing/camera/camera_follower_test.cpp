// The race camera rig: its fly-in, exact landing and facing, the offset override, the boost's view, and
// every frame's steps as written on any road and screen.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/input/input.h"
#include "racing/camera/camera_controller_follower.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using Racing::Camera::CameraControllerFollower;

class CameraRig : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::GameObject& camObject = world().CreateObject("Main Camera");
        camObject.SetTag(engine::Camera::kMainCameraTag);
        camObject.AddComponent<engine::Camera>().fieldOfView = 50;
        pivot = &world().CreateObject("Pivot");
        car = &world().CreateObject("Car");
        car->transform().SetPosition({10, 0, 20});
        rig = &world().CreateObject("Rig").AddConfigured<CameraControllerFollower>(
            [&](CameraControllerFollower& f) {
                f.target = pivot->ref();
                f.offset = {2, -8, 1};
                f.moveSpeed = 30;
            });
        camObject.transform().SetParent(&rig->transform(), false);
    }
    Vec3 Wanted(Vec3 v) const {
        return car->transform().position() + (v.x + v.z) * engine::kUp + v.y * engine::kForward;
    }

    engine::GameObject* pivot = nullptr;
    engine::GameObject* car = nullptr;
    CameraControllerFollower* rig = nullptr;
};

TEST_F(CameraRig, FliesInFromFarAndLandsExactlyOnItsPoint) {
    EXPECT_FLOAT_EQ(rig->cameraFov, 50);
    rig->SetTarget(car->transform());
    const Vec3 start = rig->transform().position();
    EXPECT_NEAR(glm::distance(start, Vec3(10, 200, -180)), 0, 1e-3f);
    Frames(1);
    EXPECT_NEAR(glm::distance(rig->transform().position(), start), 30.0f / 60, 1e-3f)
        << "at most moveSpeed a second";
    // Close enough for one step: the rig lands on the wanted point, not beyond it.
    rig->transform().SetPosition(Wanted(rig->offset) + Vec3(0, 0.3f, 0));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted(rig->offset));
    // A long frame (dt x rate >= 1) faces the pivot exactly.
    Frames(1, 0.2f);
    const Vec3 toPivot = glm::normalize(pivot->transform().position() - rig->transform().position());
    EXPECT_NEAR(glm::distance(rig->transform().forward(), toPivot), 0, 1e-4f);
}

TEST_F(CameraRig, OverrideUsesTheCarsOffsetWhateverItsAngle) {
    rig->SetTarget(car->transform());
    rig->OverrideOffset({3, -10, 2}, {45, 90, 0});
    rig->transform().SetPosition(Wanted({3, -10, 2}));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted({3, -10, 2}));
    // A new car while the flag is set: followed with the rig's own offset until the override comes again.
    rig->SetTarget(car->transform());
    EXPECT_TRUE(rig->isOffsetOverrided);
    rig->transform().SetPosition(Wanted(rig->offset));
    Frames(1);
    EXPECT_EQ(rig->transform().position(), Wanted(rig->offset));
    rig->Untarget();
    const Vec3 held = rig->transform().position();
    const Vec3 pivotHeld = pivot->transform().position();
    car->transform().SetPosition({50, 0, 50});
    Frames(3);
    EXPECT_EQ(rig->transform().position(), held);
    EXPECT_EQ(pivot->transform().position(), pivotHeld);
}

TEST_F(CameraRig, TheBoostWidensTheViewWithoutCompounding) {
    rig->SetSpeedOffset(true);
    Frames(10);
    rig->SetSpeedOffset(true);
    Frames(40);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 60);
    rig->SetSpeedOffset(false);
    Frames(40);
    EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, 50);
}

TEST_F(CameraRig, EveryFrameRunsTheWrittenStepsOnStraightsAndBendsAtEveryShape) {
    // The car drives a road of straights, a bend each way and a climb, while the rig follows with a
    // bounded speed and a turning rate below one frame's worth, so that both the move and the blend are
    // partial in some frames and complete in others. After each frame the rig's pose must be exactly what
    // the written steps give from its pose before the frame; the screen's shape must change nothing.
    engine::Input::SetScreenSize(1280, 720);
    for (const auto& [w, h] : {std::pair{390, 844}, {1280, 720}, {1680, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Input::SetScreenSize(w, h);
        rig->offset = {2, -8, 1};
        rig->moveSpeed = 300;
        rig->horizontalRotSpeed = 20;
        car->transform().SetPositionAndRotation({10, 0, 20}, engine::Identity());
        rig->SetTarget(car->transform());
        float heading = 0, pitch = 0;
        for (int frame = 0; frame < 240; ++frame) {
            // The car's motion for the frame: straight, then bends of 90 degrees a second each way, then a
            // climb of 10 degrees.
            const float dt = 1.0f / 60;
            const float turn = frame < 40 ? 0 : frame < 100 ? 90 : frame < 160 ? -90 : 0;
            heading += turn * dt;
            pitch = frame >= 180 ? -10 : 0;
            engine::Transform& c = car->transform();
            c.SetRotation(glm::quat(glm::radians(Vec3(pitch, heading, 0))));
            c.SetPosition(c.position() + 135 * dt * c.forward());

            const Vec3 before = rig->transform().position();
            const engine::Quat turnedBefore = rig->transform().rotation();
            const Vec3 v = rig->isOffsetOverrided ? rig->overridedOffset : rig->offset;
            const Vec3 pivotAt = c.position() + v.x * c.up();
            const Vec3 wanted = pivotAt + v.y * c.forward() + v.z * c.up();
            const Vec3 moved = engine::MoveTowards(before, wanted, rig->moveSpeed * dt);
            const engine::Quat turned = engine::SlerpClamped(
                turnedBefore, engine::LookRotation(pivotAt - moved, c.up()), dt * rig->horizontalRotSpeed);
            Frames(1, dt);
            ASSERT_NEAR(glm::distance(pivot->transform().position(), pivotAt), 0, 1e-3f) << frame;
            ASSERT_NEAR(glm::distance(rig->transform().position(), moved), 0, 1e-3f) << frame;
            ASSERT_GT(std::fabs(glm::dot(rig->transform().rotation(), turned)), 1 - 1e-6f) << frame;
        }
        // By the end of the climb the rig has caught up: on its point, facing the pivot.
        const engine::Transform& c = car->transform();
        const Vec3 pivotEnd = c.position() + rig->offset.x * c.up();
        EXPECT_NEAR(glm::distance(rig->transform().position(),
                                  pivotEnd + rig->offset.y * c.forward() + rig->offset.z * c.up()),
                    0, 1e-3f);
        EXPECT_GT(
            glm::dot(rig->transform().forward(), glm::normalize(pivotEnd - rig->transform().position())),
            1 - 1e-4f);
        rig->Untarget();
    }
    engine::Input::SetScreenSize(1280, 720);
}

TEST_F(CameraRig, AMissingPivotIsReported) {
    world().CreateObject("Bare").AddComponent<CameraControllerFollower>();
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "Can not find camera target!"));
}

}  // namespace
