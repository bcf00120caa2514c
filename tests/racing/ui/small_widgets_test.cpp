// The frame-rate label and the clickable links of a rich label, with the addresses the game may open.
#include <limits>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/ui/controls.h"
#include "racing/ui/fps_display.h"
#include "racing/ui/object_hyperlinks.h"
#include "support/world_fixture.h"

namespace {

using Racing::Utils::FPSDisplay;

// The rate is one over the frame's seconds with the fraction dropped, not rounded: 0.016 s gives
// 62.5 and reads 62, and 2 s gives 0.5 and reads 0. A frame of 0 s has no finite rate, and 1e-12 s
// gives 1e12, beyond what int32_t holds; both must come out as the smallest integer.
TEST(FPSDisplay, CutsTheRateTowardZeroAndShowsAFrameOfNoTimeAsTheSmallestInteger) {
    const struct {
        float seconds;
        int32_t rate;
    } cases[] = {{0.02f, 50},
                 {0.03f, 33},
                 {0.016f, 62},
                 {2.0f, 0},
                 {0, std::numeric_limits<int32_t>::min()},
                 {1e-12f, std::numeric_limits<int32_t>::min()},
                 {-0.5f, -2}};
    for (const auto& c : cases)
        EXPECT_EQ(FPSDisplay::FrameRate(c.seconds), c.rate) << c.seconds;
}

// Swaps the desktop's URL opener for one that records each address, so a test can check what a
// click would have opened without starting a browser.
class WidgetsTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The list is static and outlives each test's fixture object, so addresses from an earlier
        // test would otherwise still be in it.
        opened.clear();
        engine::Application::SetUrlOpener([](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::Application::SetUrlOpener(nullptr);
        WorldTest::TearDown();
    }
    // Static so that the opener's lambda can reach it without capturing the fixture.
    static inline std::vector<std::string> opened;
};

TEST_F(WidgetsTest, TheLabelShowsTheLastFramesRealRateAlsoWhilePaused) {
    engine::GameObject& o = world().CreateObject("FPS");
    auto& label = o.AddComponent<engine::ui::Label>();
    o.AddConfigured<FPSDisplay>([&](FPSDisplay& d) { d.text = &label; });
    // With game time stopped, a rate taken from scaled time could not give the values below; they
    // follow from the real frame lengths passed to Frames.
    engine::Time::SetTimeScale(0);
    Frames(2, 0.02f);
    EXPECT_EQ(label.text, "50 FPS");
    Frames(1, 0.03f);
    EXPECT_EQ(label.text, "33 FPS");
    // Stalls longer than the game's clocks let a frame be: the label tells the time as it was.
    for (const auto& [seconds, shown] : {std::pair{0.5f, "2 FPS"}, {1.0f, "1 FPS"}, {1.5f, "0 FPS"}}) {
        Frames(1, seconds);
        EXPECT_EQ(label.text, shown) << seconds;
    }
}

TEST_F(WidgetsTest, OnlyAClickOnALinkOpensItsAddressAndOnlyWebAndMailAddressesOpen) {
    engine::GameObject& canvas = world().CreateObject("UI");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::GameObject& o = world().CreateObject("Text");
    o.transform().SetParent(&canvas.transform(), false);
    auto& label = o.AddComponent<engine::ui::RichLabel>();
    label.alignment = engine::ui::TextAlignment::MiddleLeft;
    // FindIntersectingLink numbers the links in text order, 0 for the https one and 1 for the
    // script one, and gives -1 over plain text.
    label.text = "<link=https://a.example>first</link> plain words <link=javascript:alert(1)>second</link>";
    label.PlaceAt({0, 0.5f}, {1200, 60}, {20, 0});
    auto& links = o.AddComponent<Racing::Utils::ObjectHyperlinks>();
    Frames(1);

    // Walk along the line: where each link lies, and plain text between them.
    const engine::ui::Rect r = label.screenRect();
    // -1 means not found yet; the assertions after the scan stop the test before it clicks at such
    // a position.
    float first = -1, between = -1, second = -1;
    for (float x = r.x; x < r.xMax(); x += 2) {
        const int at = label.FindIntersectingLink({x, r.centre().y});
        if (at == 0 && first < 0) first = x;
        // The left margin also reads -1, so plain text counts only once the first link was met,
        // more than 40 units past its start and before the second link.
        if (at == -1 && first >= 0 && second < 0 && between < 0 && x > first + 40) between = x;
        if (at == 1 && second < 0) second = x;
    }
    ASSERT_GE(first, 0);
    ASSERT_GE(between, 0);
    ASSERT_GE(second, 0);
    // OnPointerClick takes no position, so the pointer has to be moved before it is called.
    auto clickAt = [&](float x) {
        engine::Input::PointerMoved({x, r.centre().y});
        engine::Input::BeginFrame();
        links.OnPointerClick();
    };
    clickAt(between);
    EXPECT_TRUE(opened.empty()) << "plain text between links opens nothing";
    clickAt(first);
    EXPECT_EQ(opened, std::vector<std::string>{"https://a.example"});
    clickAt(second);
    // The count is still 1 from the first link's click, since the list is not cleared between
    // clicks.
    EXPECT_EQ(opened.size(), 1u) << "a script address is not handed to the desktop";
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "only http, https and mailto"));
}

TEST(OpenURL, HandsOnOnlyWebAndMailAddresses) {
    // Static storage lets the lambda use the list without a capture.
    static std::vector<std::string> seen;
    seen.clear();
    engine::Application::SetUrlOpener([](const std::string& url) {
        seen.push_back(url);
        return true;
    });
    engine::log::SetEchoLevel(engine::LogLevel::Error);
    // The scheme matches in either case, and it must match whole and from the first character:
    // "httpx" and "-https" are refused although they contain "http".
    const struct {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://a.example/x?y=1", true}, {"HTTP://A.EXAMPLE", true},     {"mailto:me@a.example", true},
        {"file:///etc/passwd", false},     {"javascript:alert(1)", false}, {"", false},
        {"httpx://a.example", false},      {"-https://a.example", false},  {"ftp://a.example", false}};
    for (const auto& c : cases) {
        seen.clear();
        EXPECT_EQ(engine::Application::OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(seen.size(), c.opens ? 1u : 0u) << c.url;
    }
    // The opener and the echo level are set through static calls and would carry over into later
    // tests, so both are put back here.
    engine::Application::SetUrlOpener(nullptr);
    engine::log::SetEchoLevel(engine::LogLevel::Info);
}

}  // namespace
