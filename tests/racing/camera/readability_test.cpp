// The readability and framing measures on hand-made views, and the race view's lanes on screens of every
// shape.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/camera/camera_rig.h"
#include "racing/camera/readability.h"
#include "racing/track/authoring/track_source.h"
#include "support/world_fixture.h"

namespace {

using engine::Vec3;

class ReadabilityTest : public testing_support::WorldTest {
  protected:
    // A unit box drawn `height` tall at `position`.
    engine::GameObject& Object(Vec3 position, float height) {
        engine::GameObject& o = world().CreateObject("Object");
        o.AddComponent<engine::MeshRenderer>(engine::meshes::Share(engine::meshes::Box()),
                                             engine::MakeMaterial("M", {1, 1, 1, 1}));
        o.transform().SetPosition(position);
        o.transform().SetLocalScale({1, height, 1});
        return o;
    }
};

TEST_F(ReadabilityTest, MeasuresHeightViewAndTheRoadInFront) {
    // From the origin looking along +z with a 90-degree vertical view on a square screen, a point at height
    // y and depth z is y / z of the half height up: a box 2 tall at depth 40 (its near face 39.5) is
    // 2 / 39.5 x 360 = 18.2 pixels on a 720-pixel-high view.
    engine::GameObject& eye = world().CreateObject("Eye");
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 90;
    const glm::mat4 vp = engine::ViewProjection(engine::MakeRenderView(&camera, 1.0f));
    const Racing::Lane flat = {
        {{0, -5, 10}, engine::kUp}, {{0, -5, 20}, engine::kUp}, {{0, -5, 30}, engine::kUp}};
    const Racing::Lane crest = {
        {{0, -5, 10}, engine::kUp}, {{0, 0.25f, 20}, engine::kUp}, {{0, -5, 40}, engine::kUp}};
    struct Case {
        const char* what;
        Vec3 at;
        float height;
        const Racing::Lane* road;
        bool inView;
        float pixels;
    } cases[] = {
        {"near enough", {0, 0, 40}, 2, &flat, true, 18.23f},
        {"too far", {0, 0, 50}, 2, &flat, true, 14.55f},
        {"beside the view", {45, 0, 40}, 2, &flat, false, 18.23f},
        // The crest's top at depth 20 shows 0.25 / 20 up: the box shows from there to 1 / 39.5.
        {"behind a crest", {0, 0, 40}, 2, &crest, true, (1 / 39.5f - 0.25f / 20) * 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Racing::Camera::Sight s =
            Racing::Camera::See(vp, Object(c.at, c.height), *c.road, 0, static_cast<int>(c.road->size()) - 1);
        EXPECT_EQ(s.inView, c.inView);
        EXPECT_NEAR(s.pixels, c.pixels, 0.1f);
        EXPECT_EQ(s.readable(), c.inView && c.pixels >= 16);
        EXPECT_EQ(Racing::Camera::Readable(vp, Object(c.at, c.height), *c.road, 0,
                                           static_cast<int>(c.road->size()) - 1),
                  s.readable())
            << "the quick answer is the measure's";
    }
}

TEST_F(ReadabilityTest, FramingFiguresOnAViewWhoseAnswersAreKnownByHand) {
    // From the origin along +z with a 90-degree vertical view on a square screen, a point (x, y, z) is at
    // x / z of the half width across: the car at (5, 0, 10) is at 0.5, a quarter of the width from the
    // right side; at (-12, 0, 10) it is off the left side by a tenth of the width.
    engine::GameObject& eye = world().CreateObject("Eye");
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 90;
    const auto vp = [&] { return engine::ViewProjection(engine::MakeRenderView(&camera, 1.0f)); };
    struct Car {
        Vec3 centre, laneA, laneB;
        float edge;
        bool laneOnScreen;
    } cars[] = {
        {{0, 0, 10}, {-3.5f, -2, 10}, {3.5f, -2, 10}, 0.5f, true},
        {{5, 0, 10}, {1.5f, -2, 10}, {8.5f, -2, 10}, 0.25f, true},
        {{8, 0, 10}, {4.5f, -2, 10}, {11.5f, -2, 10}, 0.1f, false},  // the lane's far edge is off
        {{-12, 0, 10}, {-15.5f, -2, 10}, {-8.5f, -2, 10}, -0.1f, false},
        {{0, 0, -10}, {-3.5f, -2, 10}, {3.5f, -2, 10}, -1, false},  // behind the camera
    };
    for (const Car& c : cars) {
        SCOPED_TRACE(c.centre.x);
        const Racing::Camera::CarFraming f = Racing::Camera::FrameCar(vp(), c.centre, c.laneA, c.laneB);
        EXPECT_NEAR(f.edge, c.edge, 1e-5f);
        EXPECT_EQ(f.laneOnScreen, c.laneOnScreen);
    }

    // The horizon seen with a 90-degree view (tangent 1) from a camera pitched down by p, rolled by r
    // about its line of sight: its right axis rises sin r cos p, its up axis cos r cos p, its forward axis
    // -sin p, so the level line's lower end, at a side, is (tan p - sin r) / cos r of the half height
    // above the middle: 0.5, the upper quarter's edge, for p = atan 0.5 = 26.565 and no roll; 0.3314
    // rolled by 10 degrees; the bottom edge when looking up by 45.
    struct Horizon {
        float pitch, roll, height;
    } horizons[] = {{0, 0, 0},  {26.565f, 0, 0.5f}, {26.565f, 10, 0.3314f}, {26.565f, -10, 0.3314f},
                    {45, 0, 1}, {-45, 0, -1}};
    for (const Horizon& h : horizons) {
        SCOPED_TRACE(testing::Message() << h.pitch << " " << h.roll);
        eye.transform().SetRotation(glm::angleAxis(glm::radians(h.pitch), engine::kRight) *
                                    glm::angleAxis(glm::radians(h.roll), engine::kForward));
        EXPECT_NEAR(Racing::Camera::HorizonHeight(engine::MakeRenderView(&camera, 1.0f)), h.height, 1e-3f);
    }
}

TEST_F(ReadabilityTest, SkyShowsWhereTheGroundLiesBeyondTheFarClipPlane) {
    // A camera 100 over the ground with a 90-degree view (tangent 1), pitched down by p: the line of sight
    // through height y on screen falls sin p - y cos p a unit of depth, so it meets the ground at depth
    // 100 / (sin p - y cos p). Beyond a far plane at 1000, the sky begins where the fall is 0.1:
    // y = (sin p - 0.1) / cos p, -0.1 level, 0.859 pitched down by 45 degrees, -0.278 looking up by 10;
    // with the far plane at 50, everywhere on screen.
    engine::GameObject& eye = world().CreateObject("Eye");
    eye.transform().SetPosition({0, 100, 0});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 90;
    camera.nearClipPlane = 1;
    struct Case {
        float pitch, far, sky;
    } cases[] = {{0, 1000, -0.1f}, {0, 50, -1}, {45, 1000, 0.859f}, {-10, 1000, -0.278f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.far);
        camera.farClipPlane = c.far;
        eye.transform().SetRotation(glm::angleAxis(glm::radians(c.pitch), engine::kRight));
        EXPECT_NEAR(Racing::Camera::SkyLine(engine::MakeRenderView(&camera, 1.0f), 0), c.sky, 1.5f / 64);
    }
}

TEST_F(ReadabilityTest, TheRaceViewKeepsTheLanesAndTheCarOnEveryScreenShape) {
    // The rig as the game scene makes it, settled behind a car at the origin heading along +z on a screen
    // of each shape (its settings fitted to the shape), with the car in each lane of the widest shipped
    // track: both outer lane edges beside the car, and the car itself, project inside the screen from
    // 9:19.5 portrait to 21:9, and the car sits in the middle of the width.
    float laneWidth = 0;
    for (const char* track : {"0_coast", "1_hills", "2_canyon"}) {
        const auto src = Racing::RoadMeshAnalyzerEditor::LoadTrackSource(std::string(RACING_SOURCE_DIR) +
                                                                         "/assets/tracks/" + track + ".json");
        ASSERT_TRUE(src.source) << src.error;
        laneWidth = std::max(laneWidth, src.source->laneWidth);
    }
    engine::GameObject& rig = Racing::Camera::AddRaceCameraRig(world());
    auto* follower = rig.GetComponent<Racing::Camera::CameraControllerFollower>();
    ASSERT_TRUE(follower);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    engine::GameObject& car = world().CreateObject("Car");
    struct Screen {
        int width, height;
    } screens[] = {{390, 845}, {720, 720}, {405, 877}, {1280, 720}, {1680, 720}};
    for (const Screen& screen : screens) {
        for (int lane = 0; lane < 3; ++lane) {
            const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
            SCOPED_TRACE(testing::Message() << "aspect " << aspect << ", lane " << lane);
            engine::Input::SetScreenSize(screen.width, screen.height);
            const float carX = static_cast<float>(1 - lane) * laneWidth;
            car.transform().SetPosition({carX, 0, 0});
            follower->SetTarget(car.transform());
            Frames(60);
            const glm::mat4 vp = engine::ViewProjection(engine::MakeRenderView(camera, aspect));
            const Vec3 points[] = {{-1.5f * laneWidth, 0, 0},
                                   {1.5f * laneWidth, 0, 0},  // the road's edges
                                   {carX - 1.5f, 0, -3.5f},
                                   {carX + 1.5f, 2.5f, 3.5f}};  // the car's box
            for (const Vec3& p : points) {
                const glm::vec4 c = vp * glm::vec4(p, 1);
                ASSERT_GT(c.w, 0);
                EXPECT_LE(std::fabs(c.x / c.w), 0.98f) << p.x;
                EXPECT_LE(std::fabs(c.y / c.w), 0.98f) << p.y;
            }
            const glm::vec4 middle = vp * glm::vec4(carX, 0, 0, 1);
            EXPECT_NEAR(middle.x / middle.w, 0, 1e-3f);
            if (aspect < 1) {
                EXPECT_GE(Racing::Camera::HorizonHeight(engine::MakeRenderView(camera, aspect)), 0.5f)
                    << "the horizon in the upper quarter";
            }
        }
    }
    engine::Input::SetScreenSize(1280, 720);
}

}  // namespace
