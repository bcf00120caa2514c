// The menus' 3D preview: a model per car and per track, the shown car framed where the panels leave room on
// wide and portrait screens while the lifted cars stay out of view, the browsed track model in the track
// choice, and a race camera that the preview leaves alone while it follows a car.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "racing/camera/camera_controller_follower.h"
#include "racing/camera/menu_camera.h"
#include "racing/car/car_view.h"
#include "racing/ui/game_ui.h"
#include "support/menu_preview_scene.h"
#include "support/world_fixture.h"

namespace {
using engine::Vec3;
using Racing::Camera::MenuCamera;
using testing_support::ProjectThroughMainCamera;

// The box on screen (fractions from the top left) round the vertices of what the frame draws within `radius`
// of `centre`.
struct Drawn {
    int items = 0;
    // The box starts inside out, so the first vertex sets all four sides. With no items it stays
    // that way and Inside() is true for it, so a test must check `items` before it relies on
    // Inside().
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool Inside(const Racing::Camera::ScreenWindow& w) const {
        return left >= w.left && right <= w.right && top >= w.top && bottom <= w.bottom;
    }
};

// The size in pixels gives both the aspect for drawing and the choice of window: 1280 by 720 is
// about 1.78 and wide, 600 by 1300 about 0.46 and tall.
struct Screen {
    const char* name;
    int width, height;
};
constexpr Screen kWide{"16:9", 1280, 720};
constexpr Screen kPortrait{"9:19.5", 600, 1300};

// Boots the content and builds the preview in the test's world. The camera pointer is borrowed
// from that world, so a test that replaces the world must look the camera up again.
class MenuPreviewTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        content_ = content::Boot(world(), RACING_DATA_DIR);
        preview_ = testing_support::LoadMenuPreviewScene(world(), *content_);
        camera_ = world().FindObjectOfType<MenuCamera>();
        ASSERT_TRUE(camera_);
        ASSERT_FALSE(preview_.carModels.empty());
    }
    void TearDown() override {
        // The world goes first, so whatever in it refers to the content is destroyed while the
        // content still exists.
        world_.reset();
        content_.reset();
        WorldTest::TearDown();
    }

    // Builds the render queue for the main camera and keeps the items whose origin lies within
    // `radius` of `centre`, then projects all their vertices into one box. What the queue leaves
    // out is not counted, which is how a test tells that a model is out of view.
    Drawn DrawnNear(Vec3 centre, float radius, const Screen& s) {
        const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
        engine::BuildRenderQueue(world(), aspect, queue_);
        Drawn d;
        for (const auto* list : {&queue_.opaque, &queue_.blended}) {
            for (const engine::RenderItem& item : *list) {
                // Column 3 of the matrix is the item's position in the world. The distance is
                // taken to that origin, not to the vertices, so a large mesh counts whole or not
                // at all.
                if (glm::distance(Vec3(item.model[3]), centre) > radius) continue;
                ++d.items;
                for (const Vec3& v : (*item.mesh)->positions) {
                    const auto p = ProjectThroughMainCamera(Vec3(item.model * glm::vec4(v, 1)), aspect);
                    d.left = std::min(d.left, p.x);
                    d.right = std::max(d.right, p.x);
                    d.top = std::min(d.top, p.y);
                    d.bottom = std::max(d.bottom, p.y);
                }
            }
        }
        return d;
    }
    // The window that the camera's framing sets for this shape; a square screen would take the
    // tall one.
    const Racing::Camera::ScreenWindow& WindowFor(const Screen& s) const {
        return s.width > s.height ? camera_->framing.wide : camera_->framing.tall;
    }
    void FramesOn(const Screen& s, int n = 1) {
        // The size is set before the frames run, so the camera frames for this shape. DrawnNear
        // must then be given the same Screen, or its aspect would not match the framing.
        engine::Input::SetScreenSize(s.width, s.height);
        Frames(n);
    }

    std::unique_ptr<content::Content> content_;
    content::MenuPreview preview_;
    MenuCamera* camera_ = nullptr;
    engine::RenderQueue queue_;
};

// T appears only inside the body, so each call has to name it.
template <class T>
size_t CountBelow(engine::GameObject& o) {
    std::vector<T*> found;
    o.GetComponentsInChildren(found, true);
    return found.size();
}

TEST_F(MenuPreviewTest, HasAModelPerCarAndPerTrackThatOnlyDraws) {
    ASSERT_EQ(preview_.carModels.size(), content_->carTemplates.size());
    for (size_t i = 0; i < preview_.carModels.size(); ++i) {
        SCOPED_TRACE(i);
        engine::GameObject& model = *preview_.carModels[i];
        EXPECT_TRUE(model.transform().IsChildOf(&preview_.carPreviewerRoot->transform()));
        // The same number of renderers as the template shows that no visible part was lost when
        // the view, colliders and particles were left out.
        EXPECT_EQ(CountBelow<engine::MeshRenderer>(model),
                  CountBelow<engine::MeshRenderer>(*content_->carTemplates[i]));
        EXPECT_EQ(CountBelow<Racing::CarView>(model), 0u);
        EXPECT_EQ(CountBelow<engine::Collider>(model), 0u);
        EXPECT_EQ(CountBelow<engine::ParticleSystem>(model), 0u);
    }
    ASSERT_EQ(preview_.trackModels.size(), content_->tracks.size());
    for (size_t i = 0; i < preview_.trackModels.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(preview_.trackModels[i]);
        engine::GameObject& model = *preview_.trackModels[i];
        EXPECT_FALSE(model.transform().IsChildOf(&preview_.carPreviewerRoot->transform()))
            << "the track choice hides the car preview";
        const auto* road = model.GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(road && road->mesh);
        const engine::Bounds b = road->mesh->bounds();
        // The longer side of the road's bounds on the ground plane, height left out: a road 6 by 4
        // units measures 6 and passes.
        const float across = std::max(b.max.x - b.min.x, b.max.z - b.min.z);
        EXPECT_GT(across, 3.0f);
        EXPECT_LT(across, 12.0f) << "a table-top model, a few units across";
        EXPECT_LT(road->mesh->triangleCount(), 3000u);
    }
    // Every model stands far beyond the race camera's far plane from any track.
    const float far = engine::Camera::main()->farClipPlane;
    // The distance is taken from the car stand to every centre checkpoint. With a far plane of
    // 500, for example, each checkpoint would have to be more than 1500 units away.
    for (const content::TrackEntry& t : content_->tracks)
        for (const Racing::Checkpoint& c : t.data->checkpointsCenter)
            ASSERT_GT(glm::distance(c.position, preview_.carPlace->transform().position()), far + 1000);
}

TEST_F(MenuPreviewTest, ARefusedLevelLeavesItsTrackWithoutAModel) {
    content::Content partial;
    partial.carTemplates = content_->carTemplates;
    partial.tracks = content_->tracks;
    ASSERT_GE(partial.tracks.size(), 2u);
    // Only the copy loses its level; the fixture's content keeps its own. The preview must still
    // give track 1 an empty slot, so that the models after it keep the index of their track.
    partial.tracks[1].data.reset();
    const content::MenuPreview p = content::BuildMenuPreview(world(), partial);
    ASSERT_EQ(p.trackModels.size(), partial.tracks.size());
    for (size_t i = 0; i < p.trackModels.size(); ++i)
        EXPECT_EQ(static_cast<bool>(p.trackModels[i]), i != 1) << i;
}

TEST_F(MenuPreviewTest, TheShownCarIsFramedWhereThePanelsLeaveRoomAndTheLiftedOnesAreOutOfView) {
    for (const Screen& s : {kWide, kPortrait}) {
        for (size_t shown = 0; shown < preview_.carModels.size(); ++shown) {
            SCOPED_TRACE(testing::Message() << s.name << ", car " << shown);
            testing_support::ShowCar(preview_, shown);
            FramesOn(s);
            EXPECT_EQ(camera_->subject(), MenuCamera::Subject::Car);
            for (size_t i = 0; i < preview_.carModels.size(); ++i) {
                // Each car is looked for round its own position, so the shown car's parts are not
                // counted for a lifted one.
                const Drawn d = DrawnNear(preview_.carModels[i]->transform().position(), 4, s);
                if (i != shown) {
                    EXPECT_EQ(d.items, 0) << "car " << i << " 1000 units up is in view";
                    continue;
                }
                // This has to stop the test before Inside(), which an empty box would pass.
                ASSERT_GT(d.items, 0);
                const auto& w = WindowFor(s);
                EXPECT_TRUE(d.Inside(w)) << d.left << " " << d.top << " " << d.right << " " << d.bottom;
                // Only the tighter direction has to be filled, since a car's shape rarely matches
                // the window's. In a window 0.5 wide and 0.4 high, a car 0.4 by 0.1 fills 0.8 and
                // 0.25; the larger, 0.8, passes.
                EXPECT_GT(std::max((d.right - d.left) / (w.right - w.left),
                                   (d.bottom - d.top) / (w.bottom - w.top)),
                          0.6f)
                    << "the car is a speck in its window";
            }
        }
    }
}

TEST_F(MenuPreviewTest, TheTrackChoiceShowsTheBrowsedTrackInItsOwnSkyAndNoCar) {
    // Track 0's place serves for every track: the models share one stage, and the count of two
    // items below shows that the others are not drawn with the browsed one.
    const Vec3 stage = preview_.trackModels[0]->transform().position();
    std::vector<engine::Rgba> skies;
    for (const Screen& s : {kWide, kPortrait}) {
        for (size_t shown = 0; shown < preview_.trackModels.size(); ++shown) {
            SCOPED_TRACE(testing::Message() << s.name << ", track " << shown);
            testing_support::ShowTrackChoice(preview_, shown);
            FramesOn(s);
            EXPECT_EQ(camera_->subject(), MenuCamera::Subject::Track);
            const Drawn d = DrawnNear(stage, 8, s);
            EXPECT_EQ(d.items, 2) << "the road and the ground disc of one model";
            EXPECT_TRUE(d.Inside(WindowFor(s)))
                << d.left << " " << d.top << " " << d.right << " " << d.bottom;
            // A radius of 1500 takes in the cars lifted 1000 units as well as the stand. It also
            // requires the track's stage, which is being drawn, to lie farther away than that.
            EXPECT_EQ(DrawnNear(preview_.carPlace->transform().position(), 1500, s).items, 0);
            const engine::Lighting light = engine::CurrentLighting(world());
            EXPECT_TRUE(light.overrideSky);
            // Skies are gathered in the wide pass only, so the list holds one per track in
            // browsing order.
            if (s.name == kWide.name) skies.push_back(light.sky);
        }
    }
    for (size_t i = 1; i < skies.size(); ++i)
        EXPECT_NE(skies[i], skies[i - 1]) << "tracks " << i - 1 << " and " << i << " share a sky";
}

// The game scene as built for the player: its menus move and switch the preview's models, and the camera
// follows what they show.
TEST_F(MenuPreviewTest, InTheGameSceneTheMenusShowTheirChoiceThroughThePreview) {
    // SetUp has already put a preview in the old world. From here the fixture's `camera_` and
    // `preview_` belong to a world that is gone, so the test finds its own camera and UI in the
    // new scene.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    content_ = content::Boot(world(), RACING_DATA_DIR);
    engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex);
    // The scene is loaded asynchronously, so frames have to pass before its UI and camera can be
    // found.
    FramesOn(kWide, 2);
    auto* ui = Racing::UI::GameUI::instance.get();
    auto* camera = world().FindObjectOfType<MenuCamera>();
    ASSERT_TRUE(ui && camera);
    ASSERT_TRUE(ui->carPlace);
    const Vec3 place = ui->carPlace->transform().position();
    // Whose parts the frame draws on the car stand.
    auto carOnStand = [&]() -> int {
        // The answer is -1 when no model stands at the place, and also when one does but nothing
        // is drawn there, so a hidden car does not count as shown.
        int shown = -1;
        for (size_t i = 0; i < ui->carInfos.size(); ++i) {
            engine::GameObject* model = ui->carInfos[i].model.get();
            if (model && glm::distance(model->transform().position(), place) < 0.01f)
                shown = static_cast<int>(i);
        }
        return DrawnNear(place, 4, kWide).items > 0 ? shown : -1;
    };

    EXPECT_EQ(camera->subject(), MenuCamera::Subject::Car) << "the main menu shows the car";
    EXPECT_EQ(carOnStand(), 0);
    ui->OnGarage();
    // Three steps forward from car 0 pass through 1 and 2 and wrap to 0.
    for (int expected : {1, 2, 0}) {
        ui->OnNextCar(true);
        FramesOn(kWide);
        EXPECT_EQ(carOnStand(), expected);
    }
    ui->OnSelectTrack();
    for (int browsed : {0, 1}) {
        // The first pass checks the track that the choice opens on, without a step; the second
        // moves on to track 1.
        if (browsed) ui->OnNextTrack(true);
        FramesOn(kWide);
        EXPECT_EQ(camera->subject(), MenuCamera::Subject::Track);
        engine::GameObject* model = ui->trackInfos[static_cast<size_t>(browsed)].model.get();
        ASSERT_TRUE(model && model->activeInHierarchy()) << "track " << browsed;
        EXPECT_EQ(DrawnNear(model->transform().position(), 8, kWide).items, 2) << "track " << browsed;
    }
}

// The race camera's path through a race start (its fly-in) and 2 s of following a moving car, in a world
// with or without the preview, after a few frames of menus.
std::vector<Vec3> RaceCameraPath(std::unique_ptr<engine::World>& world, bool withPreview,
                                 std::vector<int>* previewItems = nullptr) {
    world.reset();
    world = std::make_unique<engine::World>();
    auto content = content::Boot(*world, RACING_DATA_DIR);
    const content::MenuPreview preview = testing_support::LoadMenuPreviewScene(*world, *content, withPreview);
    engine::Input::SetScreenSize(1280, 720);
    auto frame = [&] {
        // Fixed steps of a sixtieth of a second give the runs with and without the preview the
        // same times, so that their paths can be compared exactly.
        engine::Input::BeginFrame();
        world->Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    engine::GameObject& car = world->CreateObject("Car");
    auto* rig = Racing::Camera::CameraControllerFollower::instance.get();
    rig->SetTarget(car.transform());
    std::vector<Vec3> path;
    engine::RenderQueue queue;
    for (int i = 0; i < 120; ++i) {
        // Half a unit a frame is 30 units a second; the last of the 120 frames has the car at
        // 59.5.
        car.transform().SetPosition({0, 0, 0.5f * static_cast<float>(i)});
        frame();
        // Two entries a frame, position and then facing, so 240 in all; entry 7 is the facing of
        // frame 3.
        path.push_back(engine::Camera::main()->transform().position());
        path.push_back(engine::Camera::main()->transform().forward());
        if (previewItems) {
            engine::BuildRenderQueue(*world, 16.0f / 9.0f, queue);
            // The whole queue is counted, without a radius. The car here is a bare object with
            // nothing to draw, so anything in the queue comes from the scene around it.
            previewItems->push_back(static_cast<int>(queue.opaque.size() + queue.blended.size()));
        }
    }
    if (withPreview) {
        // Back to the main menu: the preview takes the camera again.
        EXPECT_FALSE(engine::CurrentLighting(*world).overrideSky) << "the menus' sky shows during the race";
        // Without a target the follower gives up the camera, and one frame is enough for the
        // preview to take it back along with its sky.
        rig->Untarget();
        frame();
        EXPECT_EQ(world->FindObjectOfType<MenuCamera>()->subject(), MenuCamera::Subject::Car);
        EXPECT_TRUE(engine::CurrentLighting(*world).overrideSky);
    }
    // The world built here has to go before the local content does at the return. The caller is
    // left with a new, empty one.
    world.reset();
    world = std::make_unique<engine::World>();
    return path;
}

TEST_F(MenuPreviewTest, LeavesTheRaceCameraAloneWhileItFollowsACar) {
    std::vector<int> previewItems;
    const std::vector<Vec3> with = RaceCameraPath(world_, true, &previewItems);
    const std::vector<Vec3> without = RaceCameraPath(world_, false);
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i)
        ASSERT_EQ(with[i], without[i]) << "frame " << i / 2 << (i % 2 ? " facing" : " position");
    for (size_t i = 0; i < previewItems.size(); ++i)
        ASSERT_EQ(previewItems[i], 0) << "the race camera sees the preview in frame " << i;
}

}  // namespace
