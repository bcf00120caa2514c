// The race views a player can pick: each rig gets the race's car and lets go of it when the race stops.
#include "racing/camera/race_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/input.h"
#include "engine/render/render_queue.h"

#include "engine/render/camera.h"
#include "racing/camera/camera_controller.h"
#include "racing/camera/camera_controller_checkpointed.h"
#include "racing/camera/camera_controller_parented.h"
#include "racing/camera/camera_controller_targeted.h"
#include "support/race_fixture.h"

namespace {
using engine::Vec3;
using Racing::Camera::RaceView;
using namespace Racing::Camera;

TEST(RaceViewNames, ParseEveryNameAndRefuseOthers) {
    EXPECT_EQ(Racing::Camera::RaceViewNames(), "follow|chase|lane|bonnet|pivot");
    EXPECT_EQ(Racing::Camera::ParseRaceView("lane"), RaceView::Lane);
    EXPECT_EQ(Racing::Camera::ParseRaceView("Lane"), std::nullopt);
    EXPECT_EQ(Racing::Camera::ParseRaceView(""), std::nullopt);
}

class RaceViewTest : public testing_support::RaceTest, public ::testing::WithParamInterface<RaceView> {};

TEST_P(RaceViewTest, TheRigFollowsTheCarThroughARaceAndKeepsTheCameraWhenTheRaceStops) {
    engine::GameObject* rig = Racing::Camera::AddRaceView(world(), GetParam());
    ASSERT_NE(rig, nullptr);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->transform().parent(), &rig->transform());
    WithoutRoadObjects();
    StartRace();
    RunFor(3);
    const engine::Transform& car = game().carView->transform();
    // Every view ends up near the car and looking roughly the way it drives.
    EXPECT_LT(engine::Distance(camera->transform().position(), car.position()), 40.0f);
    EXPECT_GT(glm::dot(camera->transform().forward(), car.forward()), 0.5f);

    Racing::UI::GameUI::OnGoMainMenu.Raise();
    Frames(2);
    ASSERT_EQ(engine::Camera::main(), camera) << "the camera outlives the car";
    EXPECT_EQ(rig->transform().parent(), nullptr);
    EXPECT_EQ(CameraControllerParented::instance.get(), nullptr) << "a fixed rig's mount goes with its car";
    if (auto* lane = rig->GetComponent<CameraControllerCheckpointed>()) {
        EXPECT_FALSE(lane->isInited);
    }
    if (auto* pivot = rig->GetComponent<CameraControllerTargeted>()) {
        EXPECT_FALSE(pivot->isTargeted);
    }

    StartRace(1);
    RunFor(3);
    EXPECT_LT(engine::Distance(camera->transform().position(), game().carView->transform().position()), 60.0f)
        << "the next race's car is handed over too";
}

TEST_P(RaceViewTest, TheCarSitsInTheLowerThirdAndTheThreeLanesAheadAreInSightOnEveryShape) {
    // Through a race on the coast at three shapes, once the view has settled: the car's middle (the
    // bonnet's nose, from the bonnet) in the lower third of the screen and on it, and the three lanes'
    // middles 10 raw checkpoints (about 90 units, two thirds of a second) ahead of the car on screen.
    engine::GameObject* rig = Racing::Camera::AddRaceView(world(), GetParam());
    ASSERT_NE(rig, nullptr);
    WithoutRoadObjects();
    for (const auto& [w, h] : {std::pair{390, 845}, {1280, 720}, {1680, 720}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        engine::Input::SetScreenSize(w, h);
        const float aspect = static_cast<float>(w) / static_cast<float>(h);
        StartRace();
        RunFor(2);
        float lowest = 1, highest = -1, widest = 0;
        for (int frame = 0; frame < 600 && game().isStarted; frame += 10) {
            RunFor(10.0f / 60);
            const glm::mat4 vp =
                engine::ViewProjection(engine::MakeRenderView(engine::Camera::main(), aspect));
            const engine::Transform& car = game().carView->transform();
            // The bonnet view shows the car's front: its nose, where the others show its middle.
            const Vec3 seen = GetParam() == RaceView::Bonnet
                                  ? car.position() + 3.1f * car.forward() + 1.2f * car.up()
                                  : car.position() + 0.8f * car.up();
            const glm::vec4 c = vp * glm::vec4(seen, 1);
            ASSERT_GT(c.w, 0);
            highest = std::max(highest, c.y / c.w);
            lowest = std::min(lowest, c.y / c.w);
            for (const Racing::Lane* lane : game().checkpoints) {
                const int n = static_cast<int>(lane->size());
                const glm::vec4 p =
                    vp *
                    glm::vec4((*lane)[static_cast<size_t>((game().currCheckpointGlobal + 10) % n)].position,
                              1);
                ASSERT_GT(p.w, 0);
                widest = std::max({widest, std::fabs(p.x / p.w), std::fabs(p.y / p.w)});
            }
        }
        EXPECT_LE(highest, -1.0f / 3) << "the car in the lower third";
        EXPECT_GE(lowest, -0.95f) << "and on the screen";
        EXPECT_LE(widest, 0.95f) << "the lanes ahead in sight";
        Racing::UI::GameUI::OnGoMainMenu.Raise();
        Frames(2);
    }
    engine::Input::SetScreenSize(1280, 720);
}

INSTANTIATE_TEST_SUITE_P(Views, RaceViewTest,
                         ::testing::Values(RaceView::Chase, RaceView::Lane, RaceView::Bonnet,
                                           RaceView::Pivot));

}  // namespace
