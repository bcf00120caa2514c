// The race views a player can pick: each rig gets the race's car and lets go of it when the race stops.
#include "content/race_views.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "racing/camera/camera_controller.h"
#include "racing/camera/camera_controller_checkpointed.h"
#include "racing/camera/camera_controller_parented.h"
#include "racing/camera/camera_controller_targeted.h"
#include "support/race_fixture.h"

namespace {
using content::RaceView;
using namespace Racing::Camera;

// Matching is by exact case, so "Lane" is refused, and an empty name gives no view instead of a
// default.
TEST(RaceViewNames, ParseEveryNameAndRefuseOthers) {
    EXPECT_EQ(content::RaceViewNames(), "follow|chase|lane|bonnet|pivot");
    EXPECT_EQ(content::ParseRaceView("lane"), RaceView::Lane);
    EXPECT_EQ(content::ParseRaceView("Lane"), std::nullopt);
    EXPECT_EQ(content::ParseRaceView(""), std::nullopt);
}

// Runs the same race for each view listed at the end of the file.
class RaceViewTest : public testing_support::RaceTest, public ::testing::WithParamInterface<RaceView> {};

TEST_P(RaceViewTest, TheRigFollowsTheCarThroughARaceAndKeepsTheCameraWhenTheRaceStops) {
    engine::GameObject* rig = content::AddRaceView(world(), GetParam());
    ASSERT_NE(rig, nullptr);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // The rig carries the main camera as its child, so whatever moves the rig moves the view.
    EXPECT_EQ(camera->transform().parent(), &rig->transform());
    WithoutRoadObjects();
    StartRace();
    RunFor(3);
    const engine::Transform& car = game().carView->transform();
    // Every view ends up near the car and looking roughly the way it drives.
    EXPECT_LT(engine::Distance(camera->transform().position(), car.position()), 40.0f);
    // For unit vectors a dot product above 0.5 means that the two directions are less than 60
    // degrees apart.
    EXPECT_GT(glm::dot(camera->transform().forward(), car.forward()), 0.5f);

    Racing::UI::GameUI::OnGoMainMenu.Raise();
    Frames(2);
    ASSERT_EQ(engine::Camera::main(), camera) << "the camera outlives the car";
    // The rig must hang under nothing by now; as a child of the car it would have been destroyed
    // with it, and the camera too.
    EXPECT_EQ(rig->transform().parent(), nullptr);
    EXPECT_EQ(CameraControllerParented::instance.get(), nullptr) << "a fixed rig's mount goes with its car";
    // Only some views have this controller, so it is checked where present; the same goes for the
    // pivot below.
    if (auto* lane = rig->GetComponent<CameraControllerCheckpointed>()) {
        EXPECT_FALSE(lane->isInited);
    }
    if (auto* pivot = rig->GetComponent<CameraControllerTargeted>()) {
        EXPECT_FALSE(pivot->isTargeted);
    }

    // The same rig must pick up a second car, as it is not added again.
    StartRace(1);
    RunFor(3);
    EXPECT_LT(engine::Distance(camera->transform().position(), game().carView->transform().position()), 60.0f)
        << "the next race's car is handed over too";
}

// The follow view is not among these values, so this test covers the other four.
INSTANTIATE_TEST_SUITE_P(Views, RaceViewTest,
                         ::testing::Values(RaceView::Chase, RaceView::Lane, RaceView::Bonnet,
                                           RaceView::Pivot));

}  // namespace
