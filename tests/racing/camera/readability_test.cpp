// The readability measure on hand-made views, and the race view's lanes on screens of three shapes.
#include <gtest/gtest.h>

#include "content/camera_rig.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "racing/camera/camera_controller_follower.h"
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

TEST_F(ReadabilityTest, TheRaceViewKeepsTheLanesAndTheCarOnEveryScreenShape) {
    // The rig as the game scene makes it, settled behind a car at the origin heading along +z on a screen
    // of each shape (where it backs away and zooms in on narrow ones), with the car in each lane of the
    // widest shipped track: both outer lane edges beside the car, and the car itself, project inside the
    // screen from 9:19.5 portrait to 21:9.
    float laneWidth = 0;
    for (const char* track : {"0_coast", "1_hills", "2_canyon"}) {
        const auto src = Racing::RoadMeshAnalyzerEditor::LoadTrackSource(std::string(RACING_SOURCE_DIR) +
                                                                         "/assets/tracks/" + track + ".json");
        ASSERT_TRUE(src.source) << src.error;
        laneWidth = std::max(laneWidth, src.source->laneWidth);
    }
    engine::GameObject& rig = content::AddRaceCameraRig(world());
    auto* follower = rig.GetComponent<Racing::Camera::CameraControllerFollower>();
    ASSERT_TRUE(follower);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    engine::GameObject& car = world().CreateObject("Car");
    struct Screen {
        int width, height;
    } screens[] = {{720, 720}, {405, 877}, {1280, 720}, {1680, 720}};
    float squareCarWidth[3] = {};  // the car's width on the square screen, in screen widths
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
            // On a portrait screen the car takes the same share of the width as on a square one: what the
            // rig backs away, the lens zooms in.
            const glm::vec4 l = vp * glm::vec4(carX - 1.5f, 0, 0, 1),
                            r = vp * glm::vec4(carX + 1.5f, 0, 0, 1);
            const float carWidth = std::fabs(r.x / r.w - l.x / l.w) / 2;
            if (aspect == 1) squareCarWidth[lane] = carWidth;
            if (aspect < 1) {
                EXPECT_NEAR(carWidth, squareCarWidth[lane], 0.02f * squareCarWidth[lane]);
            }
        }
    }
    engine::Input::SetScreenSize(1280, 720);
}

}  // namespace
