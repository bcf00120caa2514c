// The race view fitted to the screen's shape: the settings each shape gets, and a change of shape in the
// middle of a race, during a boost, with a car that brings its own camera offset.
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
    const content::RaceViewShape tall = content::RaceViewFor(kTall), wide = content::RaceViewFor(kWide);
    // Steeper: the camera's height over the pivot against its distance behind it.
    EXPECT_GT(tall.offset.z / -tall.offset.y, 2 * wide.offset.z / -wide.offset.y);
    // Shapes beyond the ends take the ends' values; one between lies between them.
    EXPECT_EQ(content::RaceViewFor(0.3f).offset, tall.offset);
    EXPECT_EQ(content::RaceViewFor(3.0f).offset, wide.offset);
    const content::RaceViewShape mid = content::RaceViewFor(0.75f);
    EXPECT_GT(mid.offset.z, std::min(tall.offset.z, wide.offset.z));
    EXPECT_LT(mid.offset.z, std::max(tall.offset.z, wide.offset.z));
    // A car's own offset is the landscape one, scaled as the rig's.
    EXPECT_NEAR(glm::distance(content::FitCarOffset(wide.offset, kTall), tall.offset), 0, 1e-4f);
    EXPECT_EQ(content::FitCarOffset({6.5f, -100, 15}, kWide), Vec3(6.5f, -100, 15));
}

class RaceViewFit : public testing_support::WorldTest {};

TEST_F(RaceViewFit, AShapeChangeMidRaceRefitsTheRigAndTheBoostEndsOnTheShapesNormalView) {
    engine::Input::SetScreenSize(1280, 720);
    content::AddRaceCameraRig(world());
    auto* rig = CameraControllerFollower::instance.get();
    ASSERT_TRUE(rig);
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
    EXPECT_EQ(rig->offset, content::RaceViewFor(kWide).offset);
    EXPECT_EQ(rig->overridedOffset, Vec3(6.5f, -100, 15));

    rig->SetSpeedOffset(true);
    Frames(10);
    engine::Input::SetScreenSize(390, 845);
    Frames(1);
    const content::RaceViewShape tall = content::RaceViewFor(kTall);
    EXPECT_EQ(rig->offset, tall.offset);
    EXPECT_NEAR(glm::distance(rig->overridedOffset, content::FitCarOffset({6.5f, -100, 15}, kTall)), 0,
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
