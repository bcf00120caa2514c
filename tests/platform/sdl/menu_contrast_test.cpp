// Every line of text on every menu screen, drawn for real in a window at a phone's, a desktop's and a wide
// shape, stands out from what is drawn behind it by 4.5:1 (3:1 for text of 24 pixels and more): the
// background is read from the picture, as the colour that most of the line's box shows.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "content/boot.h"
#include "engine/ads/ad_service.h"
#include "engine/ui/ui_tree.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/settings_panel.h"
#include "support/menu_screens.h"
#include "window_fixture.h"

namespace {

// Opens every menu screen in turn, shoots it at three window shapes, then rebuilds the interface's
// draw list at the same size to learn where each text lies and in which colour. The text colour
// comes from the draw list and the background from the picture, so what is really painted behind a
// line counts. The two meet as a ratio of luminances, and one world and one interface serve all
// the screens.
class MenuContrast : public window_testing::WindowTest {};

#ifdef RACING_HAS_WINDOW

// Channels are 0 to 1 as sRGB stores them; each is made linear before weighting, since the weights
// hold for light and not for stored values.
double Luminance(double r, double g, double b) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

TEST_F(MenuContrast, EveryMenuTextStandsOutFromWhatIsDrawnBehindIt) {
    using Racing::UI::GameUI;
    engine::ads::SetCurrentService(nullptr);
    const auto content = content::Boot(world(), RACING_DATA_DIR);
    engine::SceneManager::LoadSceneAsync(content::kGameSceneIndex, engine::LoadSceneMode::Single);
    // The scene loads asynchronously, so frames must run before the instance is dereferenced
    // below.
    Frames(3);
    GameUI& ui = *GameUI::instance;
    const struct {
        const char* name;
        int width, height;
    } shapes[] = {{"9:19.5", 390, 844}, {"16:9", 1280, 720}, {"21:9", 1680, 720}};
    engine::ui::UiDrawList list;
    int measured = 0;
    for (const auto& s : testing_support::kEveryMenuScreen) {
        s.open(ui);
        for (const auto& shape : shapes) {
            const std::string path =
                TempPath(std::string("contrast_") + s.screen + "_" + std::to_string(shape.width));
            ASSERT_EQ(Shoot(path, 3, shape.width, shape.height), 0);
            const window_testing::Picture p = Load(path);
            // The pixels are already in memory, so the file can go; KEEP_SHOTS set to any value,
            // even an empty one, keeps it.
            if (!std::getenv("KEEP_SHOTS")) std::remove(path.c_str());
            ASSERT_EQ(p.width, shape.width);
            ASSERT_STREQ(ui.ScreenName(), s.screen);
            // Built at the picture's own size, so that the items' boxes are in its pixels.
            engine::ui::BuildUiDrawList(world(), shape.width, shape.height, list);
            for (const engine::ui::UiDrawItem& item : list.items) {
                if (item.kind != engine::ui::UiDrawItem::Kind::Text) continue;
                // The colour most of the line's box shows, to 1/32 of each channel.
                std::map<int, int> counts;
                const int x0 = std::max(0, static_cast<int>(item.rect.x));
                const int x1 = std::min(p.width - 1, static_cast<int>(item.rect.xMax()));
                const int y0 = std::max(0, static_cast<int>(item.rect.y));
                const int y1 = std::min(p.height - 1, static_cast<int>(item.rect.yMax()));
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        // Boxes count y from the bottom and picture rows from the top: in a 720
                        // high picture, y 0 reads row 719.
                        const unsigned char* c = p.at(x, p.height - 1 - y);
                        // Five bits a channel, so slight shading falls into one count: 200 becomes
                        // 25.
                        ++counts[(c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)];
                    }
                // A box wholly outside the picture gives no pixels to judge.
                if (counts.empty()) continue;
                const int key = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                    return a.second < b.second;
                                })->first;
                // Each channel returns as the middle of its step: 25 becomes 204.
                const double br = ((key >> 10 & 31) * 8 + 4) / 255.0, bg = ((key >> 5 & 31) * 8 + 4) / 255.0,
                             bb = ((key & 31) * 8 + 4) / 255.0;
                const double a = item.color.a;
                // Translucent text is judged as blended: white at alpha 0.5 over 0.2 counts as
                // 0.6.
                const double text =
                    Luminance(a * item.color.r + (1 - a) * br, a * item.color.g + (1 - a) * bg,
                              a * item.color.b + (1 - a) * bb);
                const double back = Luminance(br, bg, bb);
                const double ratio = (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05);
                const double need = item.fontSize >= 24 ? 3.0 : 4.5;
                EXPECT_GE(ratio, need) << s.screen << " at " << shape.name << ": '" << item.text << "' at "
                                       << item.fontSize << " px";
                ++measured;
            }
        }
    }
    // Without this, empty draw lists would pass unmeasured.
    EXPECT_GT(measured, 100);
}

#endif

}  // namespace
