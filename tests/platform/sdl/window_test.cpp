// The window backend against a real window and OpenGL (software GL under Xvfb in CI): it opens, draws what
// the scene holds where it must be, and gives the same picture for the same frames.
#include <unistd.h>

#include <cstdlib>

#include "engine/render/particle_system.h"
#include "engine/render/render_queue.h"
#include "window_fixture.h"

namespace {
using window_testing::Picture;

class Window : public window_testing::WindowTest {};

#ifdef RACING_HAS_WINDOW

TEST_F(Window, OpensRunsTheAskedFramesAndDrawsInTheWorldsDrawPhase) {
    BuildRoadScene();
    int frames = 0;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 320;
    o.height = 180;
    o.frames = 5;
    o.vsync = false;
    ASSERT_EQ(platform::sdl::RunWindow(world(), o, [&] { return ++frames < 100; }), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(world().time().frameCount, 5);
    EXPECT_FLOAT_EQ(world().time().unscaledDeltaTime, 1.0f / 60.0f);  // fixed step with a frame count
    const platform::sdl::WindowFrameStats s = platform::sdl::LastFrameStats();
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 180);
    EXPECT_EQ(engine::Input::screenWidth(), 320);
    EXPECT_EQ(s.instances, 3);  // road, ground, box
    EXPECT_GE(s.drawCalls, 3);
}

TEST_F(Window, StopsWhenAfterFrameSaysSo) {
    BuildRoadScene();
    int frames = 0;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 160;
    o.height = 90;
    o.vsync = false;
    EXPECT_EQ(platform::sdl::RunWindow(world(), o, [&] { return ++frames < 3; }), 0);
    EXPECT_EQ(frames, 3);
}

TEST_F(Window, ScreenshotShowsTheRoadBelowTheSkyAndTheBoxOnTheDriversRight) {
    BuildRoadScene();
    const std::string path = TempPath("road");
    ASSERT_EQ(Shoot(path, 3), 0);
    const Picture p = Load(path);
    if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 180);

    EXPECT_TRUE(p.Is(160, 175, window_testing::kRoad)) << "bottom centre should be road";
    EXPECT_TRUE(p.Is(160, 2, window_testing::kSky)) << "top should be sky";
    EXPECT_TRUE(p.Is(10, 80, window_testing::kGround)) << "left of the road should be ground";
    int boxLeft = 0, boxRight = 0, distinct = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.Is(x, y, window_testing::kBox)) ++(x < p.width / 2 ? boxLeft : boxRight);
            if (!p.Is(x, y, window_testing::kSky, 8)) ++distinct;
        }
    }
    // A mirrored view (z not flipped for GL) would put the box on the left.
    EXPECT_EQ(boxLeft, 0);
    EXPECT_GT(boxRight, 20);
    EXPECT_GT(distinct, p.width * p.height / 4) << "the frame is mostly one flat colour";
}

TEST_F(Window, SameFramesGiveTheSamePngBytes) {
    BuildRoadScene();
    engine::GameObject& smoke = world().CreateObject("Smoke");
    smoke.transform().SetPosition({0, 1, 5});
    smoke.AddComponent<engine::ParticleSystem>().startColor = {1, 1, 1, 0.8f};
    Add("Glass", engine::meshes::Sphere(1.5f), {0.2f, 0.9f, 0.9f, 0.5f}, {-2, 1.5f, 12});
    const std::string first = TempPath("same_a"), second = TempPath("same_b");
    ASSERT_EQ(Shoot(first, 30), 0);
    // A second run of the same scene from the same start.
    world_.reset();
    world_ = std::make_unique<engine::World>();
    engine::random::InitState(12345);
    BuildRoadScene();
    engine::GameObject& smoke2 = world().CreateObject("Smoke");
    smoke2.transform().SetPosition({0, 1, 5});
    smoke2.AddComponent<engine::ParticleSystem>().startColor = {1, 1, 1, 0.8f};
    Add("Glass", engine::meshes::Sphere(1.5f), {0.2f, 0.9f, 0.9f, 0.5f}, {-2, 1.5f, 12});
    ASSERT_EQ(Shoot(second, 30), 0);
    const auto a = Bytes(first), b = Bytes(second);
    if (!std::getenv("KEEP_SHOTS")) {
        std::remove(first.c_str());
        std::remove(second.c_str());
    }
    ASSERT_GT(a.size(), 100u);
    EXPECT_TRUE(a == b) << "two runs of the same 30 frames differ";
}

// A software rasteriser starts clearing the next frame as soon as one is shown. The picture must be the one a
// plain clear gives, and a sky that changes colour between frames must not show the old colour.
TEST_F(Window, ClearingAheadGivesThePictureAPlainClearGives) {
    struct Case {
        const char* name;
        bool skyTurnsRed;  // after the fifth of six frames, so the last is the first in red
    };
    for (const Case c : {Case{"steady sky", false}, Case{"sky turns red", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<char> shots[2];
        bool aheadUsed[2] = {false, false};
        for (int ahead = 0; ahead < 2; ++ahead) {
            world_.reset();
            world_ = std::make_unique<engine::World>();
            BuildRoadScene();
            auto* camera = world().FindObjectOfType<engine::Camera>();
            const std::string path = TempPath(std::string("ahead_") + std::to_string(ahead));
            platform::sdl::WindowOptions o;
            o.followFocus = false;  // other windows on the test display take the focus
            o.width = 320;
            o.height = 180;
            o.frames = 6;
            o.vsync = false;
            o.screenshotPath = path;
            o.clearAhead = ahead == 1;
            int frame = 0;
            ASSERT_EQ(platform::sdl::RunWindow(world(), o,
                                               [&] {
                                                   if (++frame == 5 && c.skyTurnsRed)
                                                       camera->backgroundColor = {1, 0, 0, 1};
                                                   return true;
                                               }),
                      0);
            aheadUsed[ahead] = platform::sdl::LastFrameStats().clearedAhead;
            if (c.skyTurnsRed) {
                const Picture p = Load(path);
                EXPECT_TRUE(p.Is(160, 2, {1, 0, 0, 1})) << "the sky shows the colour it had before";
            }
            shots[ahead] = Bytes(path);
            if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
        }
        EXPECT_FALSE(aheadUsed[0]);
        ASSERT_GT(shots[0].size(), 100u);
        EXPECT_TRUE(shots[0] == shots[1]) << "clearing ahead changed the picture";
        // Under Xvfb the driver is a software rasteriser, so the last frame must have used the early clear
        // unless its sky had just changed (then it clears again, and the next frame uses the early one).
        if (!c.skyTurnsRed) {
            EXPECT_TRUE(aheadUsed[1]) << "the clear ahead was not used";
        }
    }
}

// Many copies of one mesh, each in its own colour, half of them mirrored (which winds their faces the other
// way): more than one draw can take of either winding. Each copy shows in its own colour where it stands,
// and the whole lot takes a handful of draws.
TEST_F(Window, CopiesOfOneMeshDrawTogetherEachInItsOwnColourMirroredOnesToo) {
    engine::GameObject& cam = world().CreateObject("Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.backgroundColor = window_testing::kSky;
    // Light from the camera's side: a face turned to the camera shows its colour exactly, and one turned
    // away (the inside of a copy drawn with the wrong winding) shows it at half.
    engine::GameObject& sun = world().CreateObject("Light");
    auto& light = sun.AddComponent<engine::Light>();
    light.color = {1, 1, 1, 1};
    light.intensity = 0.5f;
    auto& settings = sun.AddComponent<engine::RenderSettings>();
    settings.ambientLight = {0.5f, 0.5f, 0.5f, 1};
    settings.fog = false;

    constexpr int kColumns = 24, kRows = 16, kCopies = kColumns * kRows;  // 192 of each winding
    const engine::MeshPtr box = engine::meshes::Share(engine::meshes::Box({1.2f, 1.2f, 1.2f}));
    auto colourOf = [](int i) {
        return engine::Rgba{static_cast<float>(i % kColumns) / (kColumns - 1),
                            static_cast<float>(i / kColumns) / (kRows - 1), i % 2 ? 0.8f : 0.2f, 1};
    };
    auto place = [](int i) {
        return engine::Vec3{(static_cast<float>(i % kColumns) - (kColumns - 1) / 2.0f) * 2.2f,
                            (static_cast<float>(i / kColumns) - (kRows - 1) / 2.0f) * 2.2f, 40};
    };
    for (int i = 0; i < kCopies; ++i) {
        engine::GameObject& o = world().CreateObject("Copy");
        o.transform().SetPosition(place(i));
        if (i % 2) o.transform().SetLocalScale({-1, 1, 1});
        o.AddComponent<engine::MeshRenderer>(box, engine::MakeMaterial("Copy", colourOf(i)));
    }

    const std::string path = TempPath("copies");
    constexpr int kWidth = 640, kHeight = 360;
    ASSERT_EQ(Shoot(path, 2, kWidth, kHeight), 0);
    const platform::sdl::WindowFrameStats s = platform::sdl::LastFrameStats();
    const Picture p = Load(path);
    if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
    ASSERT_EQ(p.width, kWidth);
    EXPECT_EQ(s.instances, kCopies);
    EXPECT_LE(s.drawCalls, 4) << "copies of one mesh should take a draw per winding and full draw";

    const glm::mat4 toClip =
        engine::ViewProjection(engine::MakeRenderView(&camera, static_cast<float>(kWidth) / kHeight));
    int wrong = 0;
    for (int i = 0; i < kCopies; ++i) {
        const glm::vec4 c = toClip * glm::vec4(place(i), 1);
        const int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kWidth);
        const int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * kHeight);
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "copy " << i << " is off screen";
        if (!p.Is(x, y, colourOf(i))) {
            ++wrong;
            ADD_FAILURE() << "copy " << i << (i % 2 ? " (mirrored)" : "") << " at " << x << "," << y
                          << " shows " << int(p.at(x, y)[0]) << " " << int(p.at(x, y)[1]) << " "
                          << int(p.at(x, y)[2]);
            if (wrong > 5) break;
        }
    }
}

TEST_F(Window, AnUnwritableScreenshotIsAOneLineErrorNotACrash) {
    BuildRoadScene();
    EXPECT_EQ(Shoot("/nonexistent-folder/shot.png", 1), 1);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "cannot write /nonexistent-folder/shot.png"));
}

TEST_F(Window, ABadSizeIsRefusedWithAMessage) {
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    o.width = 0;
    EXPECT_EQ(platform::sdl::RunWindow(world(), o, nullptr), 1);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "window size 0x720"));
}

// SDL's stand-in drivers report a screen but show nothing: they are no display, and say which they are.
TEST(WindowWithoutDisplay, SdlsOffscreenAndDummyDriversAreNoDisplay) {
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    for (const char* driver : {"offscreen", "dummy"}) {
        setenv("SDL_VIDEODRIVER", driver, 1);
        std::string why;
        EXPECT_FALSE(platform::sdl::DisplayAvailable(&why)) << driver;
        EXPECT_NE(why.find(std::string("its ") + driver + " driver"), std::string::npos) << why;
    }
    if (oldDriver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

// Without a reachable display both the check and the window say so in one line and return.
TEST(WindowWithoutDisplay, SaysWhyAndDoesNotCrash) {
    const char* old = std::getenv("DISPLAY");
    const std::string saved = old ? old : "";
    const char* oldDriver = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = oldDriver ? oldDriver : "";
    setenv("DISPLAY", ":9999", 1);  // no server there
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string why;
    const bool available = platform::sdl::DisplayAvailable(&why);
    engine::log::Clear();
    engine::World world;
    platform::sdl::WindowOptions o;
    o.followFocus = false;  // other windows on the test display take the focus
    const int code = platform::sdl::RunWindow(world, o, nullptr);
    if (old)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (oldDriver)
        setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");

    EXPECT_FALSE(available);
    EXPECT_NE(why.find("SDL video cannot start"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Error, "SDL video cannot start"));
}

#endif

}  // namespace
