// The menus' preview drawn for real: the shown car stands out of the menus' sky where the camera frames it,
// on a wide and on a portrait window, and the sky fills the corners.
#include <cstdio>
#include <cstdlib>

#include "racing/camera/menu_camera.h"
#include "support/menu_preview_scene.h"
#include "window_fixture.h"

namespace {

class MenuPreviewWindow : public window_testing::WindowTest {};

#ifdef RACING_HAS_WINDOW

TEST_F(MenuPreviewWindow, TheShownCarStandsOutOfTheSkyWhereItIsFramed) {
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case c : {Case{"wide", 320, 180}, Case{"portrait", 180, 390}}) {
        SCOPED_TRACE(c.name);
        world_.reset();
        world_ = std::make_unique<engine::World>();
        const auto content = content::Boot(world(), RACING_DATA_DIR);
        const content::MenuPreview preview = testing_support::LoadMenuPreviewScene(world(), *content);
        testing_support::ShowCar(preview, 1);
        const std::string path = TempPath(std::string("menu_preview_") + c.name);
        ASSERT_EQ(Shoot(path, 3, c.width, c.height), 0);
        const window_testing::Picture p = Load(path);
        if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
        ASSERT_EQ(p.width, c.width);
        ASSERT_EQ(p.height, c.height);

        const engine::Rgba sky = world().FindObjectOfType<Racing::Camera::MenuCamera>()->carSky;
        EXPECT_TRUE(p.Is(1, 1, sky)) << "the top left corner shows the menus' sky";
        EXPECT_TRUE(p.Is(c.width - 2, 1, sky)) << "the top right corner shows the menus' sky";
        // Around the middle of the car's body, nearly every pixel is the car's, not the sky.
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const auto at = testing_support::ProjectThroughMainCamera(
            preview.carPlace->transform().position() + 0.7f * engine::kUp, aspect);
        const int cx = static_cast<int>(at.x * static_cast<float>(c.width));
        const int cy = static_cast<int>(at.y * static_cast<float>(c.height));
        ASSERT_TRUE(cx >= 4 && cx < c.width - 4 && cy >= 4 && cy < c.height - 4) << cx << ", " << cy;
        int car = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x)
                if (!p.Is(x, y, sky, 12)) ++car;
        EXPECT_GE(car, 45) << "of 49 pixels round " << cx << ", " << cy << " differ from the sky";
    }
}

#endif

}  // namespace
