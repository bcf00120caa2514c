#pragma once
// A real window under the test display (Xvfb with software GL in CI), and a small scene to draw in it: a grey
// road ribbon running ahead, a red box to the right of it, green ground, flat light so colours come out
// exact.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "support/world_fixture.h"

#ifdef RACING_HAS_WINDOW
#include <stb_image.h>

#include "platform/sdl/window.h"
#endif

namespace window_testing {

inline constexpr engine::Rgba kRoad{0.25f, 0.25f, 0.75f, 1};
inline constexpr engine::Rgba kBox{0.9f, 0.1f, 0.1f, 1};
inline constexpr engine::Rgba kGround{0.1f, 0.6f, 0.1f, 1};
inline constexpr engine::Rgba kSky{0.9f, 0.9f, 0.5f, 1};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool Is(int x, int y, engine::Rgba c, int tolerance = 2) const {
        const unsigned char* p = at(x, y);
        const float want[3] = {c.r * 255, c.g * 255, c.b * 255};
        for (int k = 0; k < 3; ++k)
            if (std::abs(static_cast<float>(p[k]) - want[k]) > static_cast<float>(tolerance)) return false;
        return true;
    }
};

class WindowTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
#ifndef RACING_HAS_WINDOW
        GTEST_SKIP() << "built without the window backend";
#else
        std::string why;
        if (!platform::sdl::DisplayAvailable(&why)) GTEST_SKIP() << "no display: " << why;
#endif
    }

    // Camera 3 up and 8 behind the origin looking ahead (+z) and a little down; the road runs from z = -10 to
    // 300 across x = -4..4; the box stands at x = 7, z = 20: to the driver's right.
    void BuildRoadScene() {
        engine::GameObject& cam = world().CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 3, -8});
        cam.transform().SetRotation(engine::LookRotation({0, -0.25f, 1}));
        auto& camera = cam.AddComponent<engine::Camera>();
        camera.backgroundColor = kSky;
        camera.fieldOfView = 60;

        engine::GameObject& sun = world().CreateObject("Light");
        auto& light = sun.AddComponent<engine::Light>();
        light.intensity = 0;  // ambient only: every face shows its material colour exactly
        auto& settings = sun.AddComponent<engine::RenderSettings>();
        settings.ambientLight = {1, 1, 1, 1};
        settings.fog = false;

        std::vector<engine::meshes::RibbonSection> road;
        for (int i = 0; i <= 31; ++i) {
            const float z = -10.0f + static_cast<float>(i) * 10.0f;
            road.push_back({{-4, 0, z}, {4, 0, z}, {0, 1, 0}});
        }
        Add("Road", engine::meshes::Ribbon(road), kRoad, {0, 0.01f, 0});
        Add("Ground", engine::meshes::Plane(2000, 2000), kGround, {0, 0, 0});
        Add("Box", engine::meshes::Box({2, 2, 2}), kBox, {7, 1, 20});
    }

    engine::MeshRenderer& Add(const std::string& name, engine::Mesh mesh, engine::Rgba color,
                              engine::Vec3 at) {
        engine::GameObject& o = world().CreateObject(name);
        o.transform().SetPosition(at);
        return o.AddComponent<engine::MeshRenderer>(engine::meshes::Share(std::move(mesh)),
                                                    engine::MakeMaterial(name, color));
    }

    static std::string TempPath(const std::string& name) {
        return std::string(RACING_BINARY_DIR) + "/" + name + "_" + std::to_string(::getpid()) + ".png";
    }
    static std::vector<char> Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
#ifdef RACING_HAS_WINDOW
    static Picture Load(const std::string& path) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
        if (data) {
            p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
            stbi_image_free(data);
        }
        return p;
    }
    // Runs `frames` frames in a fresh window and saves the last one; the exit code.
    int Shoot(const std::string& path, int frames, int width = 320, int height = 180) {
        platform::sdl::WindowOptions o;
        o.followFocus = false;  // other windows on the test display take the focus
        o.width = width;
        o.height = height;
        o.frames = frames;
        o.vsync = false;
        o.screenshotPath = path;
        return platform::sdl::RunWindow(world(), o, [] { return true; });
    }
#endif
};

}  // namespace window_testing
