// The race camera rig: how it follows the car it is given, the race view fitted to the screen's shape (the
// settings each shape gets), and a change of shape in the middle of a race, during a boost, with a car that
// brings its own camera offset.
#include "racing/camera/camera_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/car/car_view.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;
using Racing::Camera::CameraControllerFollower;

constexpr float kTall = 390.0f / 845, kWide = 16.0f / 9;

TEST(RaceViewFor, PortraitLooksDownMoreSteeplyAndShapesBetweenTakeValuesBetween) {
    const Racing::Camera::RaceViewShape tall = Racing::Camera::RaceViewFor(kTall),
                                        wide = Racing::Camera::RaceViewFor(kWide);
    // Steeper: the camera's height over the pivot against its distance behind it.
    EXPECT_GT(tall.offset.z / -tall.offset.y, 2 * wide.offset.z / -wide.offset.y);
    // Shapes beyond the ends take the ends' values; one between lies between them.
    EXPECT_EQ(Racing::Camera::RaceViewFor(0.3f).offset, tall.offset);
    EXPECT_EQ(Racing::Camera::RaceViewFor(3.0f).offset, wide.offset);
    const Racing::Camera::RaceViewShape mid = Racing::Camera::RaceViewFor(0.75f);
    EXPECT_GT(mid.offset.z, std::min(tall.offset.z, wide.offset.z));
    EXPECT_LT(mid.offset.z, std::max(tall.offset.z, wide.offset.z));
    // A car's own offset is the landscape one, scaled as the rig's.
    EXPECT_NEAR(glm::distance(Racing::Camera::FitCarOffset(wide.offset, kTall), tall.offset), 0, 1e-4f);
    EXPECT_EQ(Racing::Camera::FitCarOffset({6.5f, -100, 15}, kWide), Vec3(6.5f, -100, 15));
}

// The game scene's rig on a landscape screen.
class RaceCameraRig : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        engine::Input::SetScreenSize(1280, 720);
        Racing::Camera::AddRaceCameraRig(world());
        rig = CameraControllerFollower::instance.get();
        ASSERT_TRUE(rig);
    }
    CameraControllerFollower* rig = nullptr;
};

TEST_F(RaceCameraRig, FliesInBehindAndAboveTheCarFollowsItAtItsPaceAndStaysWhenItIsGone) {
    const engine::Transform& camera = engine::Camera::main()->transform();
    engine::GameObject& car = world().CreateObject("Car");
    car.transform().SetPositionAndRotation({0, 0, 0}, engine::LookRotation({1, 0, 0}));
    rig->SetTarget(car.transform());
    Frames(30);
    // The landscape offset: a pivot 6 over the car, the camera 100 behind it and 14 over it.
    EXPECT_NEAR(glm::distance(camera.position(), Vec3(-100, 20, 0)), 0, 1e-3f);
    EXPECT_GT(glm::dot(camera.forward(), Vec3(1, 0, 0)), 0.9f) << "it looks ahead over the car";

    // A jump of the car is followed at the rig's pace, not at once.
    car.transform().SetPosition({300, 0, 0});
    const Vec3 before = camera.position();
    Frames(1);
    EXPECT_NEAR(glm::distance(camera.position(), before), rig->moveSpeed / 60, 1e-2f);
    Frames(30);
    EXPECT_NEAR(glm::distance(camera.position(), Vec3(200, 20, 0)), 0, 1e-3f);

    world().Destroy(&car);
    Frames(2);
    EXPECT_NEAR(glm::distance(camera.position(), Vec3(200, 20, 0)), 0, 1e-3f) << "a lost car leaves it put";
}

class RaceViewFit : public RaceCameraRig {};

TEST_F(RaceViewFit, AShapeChangeMidRaceRefitsTheRigAndTheBoostEndsOnTheShapesNormalView) {
    engine::Camera* camera = engine::Camera::main();
    const float cameraFov = rig->cameraFov, menuFit = camera->fitAspect;
    engine::GameObject& car = world().CreateObject("Car");
    car.AddConfigured<Racing::CarView>([](Racing::CarView& v) {
        v.overrideCameraOffset = true;
        v.offset = {6.5f, -100, 15};
    });
    // As the race controller starts a race.
    rig->SetTarget(car.transform());
    rig->OverrideOffset({6.5f, -100, 15}, Vec3(0));
    Frames(1);
    EXPECT_EQ(rig->offset, Racing::Camera::RaceViewFor(kWide).offset);
    EXPECT_EQ(rig->overridedOffset, Vec3(6.5f, -100, 15));

    rig->SetSpeedOffset(true);
    Frames(10);
    engine::Input::SetScreenSize(390, 845);
    Frames(1);
    const Racing::Camera::RaceViewShape tall = Racing::Camera::RaceViewFor(kTall);
    EXPECT_EQ(rig->offset, tall.offset);
    EXPECT_NEAR(glm::distance(rig->overridedOffset, Racing::Camera::FitCarOffset({6.5f, -100, 15}, kTall)), 0,
                1e-4f);
    EXPECT_TRUE(rig->isOffsetOverrided);
    EXPECT_FLOAT_EQ(camera->fitAspect, tall.fitAspect);
    EXPECT_FLOAT_EQ(rig->cameraFov, cameraFov) << "the field of view read when the rig was made stays";
    rig->SetSpeedOffset(false);
    Frames(40);
    EXPECT_FLOAT_EQ(camera->fieldOfView, cameraFov);
    // The normal view of the shape in use: its horizontal view is cameraFov's at the shape's fitAspect.
    const float halfWidth = std::tan(glm::radians(camera->VerticalFieldOfView(kTall)) * 0.5f) * kTall;
    EXPECT_NEAR(halfWidth, std::tan(glm::radians(cameraFov) * 0.5f) * tall.fitAspect, 1e-4f);

    // Between races the menus' view gets its own fit back.
    rig->Untarget();
    Frames(1);
    EXPECT_FLOAT_EQ(camera->fitAspect, menuFit);
    engine::Input::SetScreenSize(1280, 720);
}

}  // namespace
