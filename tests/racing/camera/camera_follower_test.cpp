// The race camera rig: its fly-in, exact landing and facing, the offset override and the boost's view.
#include <gtest/gtest.h>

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

TEST_F(CameraRig, AMissingPivotIsReported) {
    world().CreateObject("Bare").AddComponent<CameraControllerFollower>();
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "Can not find camera target!"));
}

}  // namespace
