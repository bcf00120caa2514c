// Every screen at every text size fits every shape from a 9:19.5 phone to a 21:9 desktop: each line of text
// lies on the screen and over no other line.
#include <memory>
#include <string>
#include <vector>

#include "content/boot.h"
#include "engine/ads/ad_service.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/text_scale.h"
#include "engine/ui/ui_tree.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/settings_panel.h"
#include "support/game_fixture.h"
#include "support/menu_screens.h"

namespace {

using Racing::UI::GameUI;

class MenuLayoutTest : public testing_support::GameTest {};

bool Overlap(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    constexpr float kSlack = 1;  // touching lines of one block share an edge
    return a.x + kSlack < b.xMax() && b.x + kSlack < a.xMax() && a.y + kSlack < b.yMax() &&
           b.y + kSlack < a.yMax();
}

TEST_F(MenuLayoutTest, EveryTextSizeFitsEveryShapeWithoutOverlap) {
    const struct {
        const char* name;
        int width, height;
    } shapes[] = {{"9:19.5", 400, 866}, {"9:16", 720, 1280}, {"16:9", 1280, 720}, {"21:9", 1680, 720}};
    GameUI& ui = *GameUI::instance;
    engine::ui::UiDrawList list;
    for (const auto& s : testing_support::kEveryMenuScreen) {
        s.open(ui);
        Frames(1);
        ASSERT_STREQ(ui.ScreenName(), s.screen);
        for (const float scale : {1.0f, 1.3f, 1.6f}) {
            engine::ui::SetTextScale(scale);
            for (const auto& shape : shapes) {
                engine::ui::BuildUiDrawList(world(), shape.width, shape.height, list);
                // The lines the player reads: those drawn after the last backdrop over the whole screen (a
                // panel over the race display, a confirmation over its panel).
                std::vector<const engine::ui::UiDrawItem*> texts;
                for (const auto& item : list.items) {
                    const engine::ui::Rect& r = item.rect;
                    if (item.kind == engine::ui::UiDrawItem::Kind::Rect && r.x <= 0.5f && r.y <= 0.5f &&
                        r.xMax() >= static_cast<float>(shape.width) - 0.5f &&
                        r.yMax() >= static_cast<float>(shape.height) - 0.5f)
                        texts.clear();
                    else if (item.kind == engine::ui::UiDrawItem::Kind::Text)
                        texts.push_back(&item);
                }
                const std::string where = std::string(s.screen) + " at " + shape.name + ", text " +
                                          std::to_string(static_cast<int>(scale * 100)) + " %: ";
                for (size_t i = 0; i < texts.size(); ++i) {
                    const engine::ui::Rect& r = texts[i]->rect;
                    EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f &&
                                r.xMax() <= static_cast<float>(shape.width) + 0.5f &&
                                r.yMax() <= static_cast<float>(shape.height) + 0.5f)
                        << where << "'" << texts[i]->text << "' runs off the screen";
                    for (size_t j = i + 1; j < texts.size(); ++j)
                        EXPECT_FALSE(Overlap(r, texts[j]->rect))
                            << where << "'" << texts[i]->text << "' overlaps '" << texts[j]->text << "'";
                }
            }
        }
        engine::ui::SetTextScale(1);
    }
}

}  // namespace
