// The interface font as both builds bake it: widths from the font's advances, the glyphs placed on the line
// where the measure says, characters it lacks shown as '?', and the engine measuring with it while installed.
#ifdef RACING_HAS_WINDOW
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text_layout.h"
#include "platform/gl/ui_font.h"

namespace {

using platform::gl::GlyphQuad;
using platform::gl::UiFont;

const UiFont& DejaVu() {
    static const UiFont font = [] {
        UiFont f;
        std::string why;
        EXPECT_TRUE(f.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &why)) << why;
        return f;
    }();
    return font;
}

TEST(UiFont, WidthsFollowTheGlyphsAndAnythingOutsideLatin1ReadsAsAQuestionMark) {
    const UiFont& font = DejaVu();
    ASSERT_TRUE(font.loaded());
    EXPECT_GT(font.Measure("WWW", 20), 1.5f * font.Measure("iii", 20));
    EXPECT_FLOAT_EQ(font.Measure("", 20), 0);
    // Within one bake a width grows with the size; the large bake takes over at 34 pixels.
    for (const float size : {12.0f, 20.0f, 40.0f, 60.0f})
        EXPECT_NEAR(font.Measure("GO", 2 * size), 2 * font.Measure("GO", size),
                    size >= 17 && size < 34 ? 1.0f : 0.01f)
            << size;
    struct Case {
        const char* text;
        const char* readsAs;
    } cases[] = {
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // é is Latin-1: a glyph of its own
        {"\xe2\x82\xac", "?"},           // the euro sign is not
        {"\xf0\x9f\x8f\x81", "?"},       // nor a chequered flag of four bytes
        {"a\xffz", "a?z"},               // a byte no UTF-8 starts with
        {"ab\xc3", "ab?"},               // a sequence cut short at the end
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(font.Measure(c.text, 20), font.Measure(c.readsAs, 20)) << c.readsAs;
    EXPECT_NE(font.Measure("caf\xc3\xa9", 20), font.Measure("caf?", 20));
}

TEST(UiFont, GlyphsSitOnTheLineTheMeasureSpans) {
    const UiFont& font = DejaVu();
    for (const float size : {18.0f, 48.0f}) {
        int glyphs = 0;
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        font.Glyphs("Lap 2 ", size, 100, 50, [&](const GlyphQuad& q) {
            ++glyphs;
            left = std::min(left, q.x0);
            right = std::max(right, q.x1);
            top = std::min(top, q.y0);
            bottom = std::max(bottom, q.y1);
            EXPECT_TRUE(q.u0 < q.u1 && q.v0 < q.v1 && q.u1 <= 1 && q.v1 <= 1) << "outside the atlas";
        });
        EXPECT_EQ(glyphs, 4) << "spaces draw nothing";
        EXPECT_NEAR(left, 100, 0.15f * size);
        EXPECT_LT(right, 100 + font.Measure("Lap 2", size) + 0.1f * size);
        EXPECT_GT(right, 100 + font.Measure("Lap ", size));
        EXPECT_GE(top, 50) << size;
        EXPECT_LE(bottom, 50 + size * 1.2f) << size;  // no descender in "Lap 2" but the p's
    }
}

// The painter frees the atlas's bytes once the texture holds them; text must measure and place as before.
TEST(UiFont, ReleasingTheAtlasKeepsEveryMeasureAndPlacement) {
    UiFont font;
    std::string why;
    ASSERT_TRUE(font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", &why)) << why;
    auto quads = [&](float size) {
        std::vector<GlyphQuad> out;
        font.Glyphs("Nitro 3", size, 10, 20, [&](const GlyphQuad& q) { out.push_back(q); });
        return out;
    };
    const auto small = quads(20), large = quads(48);
    const float width = font.Measure("Nitro 3", 48);
    font.ReleaseAtlas();
    EXPECT_TRUE(font.atlas().empty());
    EXPECT_TRUE(font.loaded());
    EXPECT_FLOAT_EQ(font.Measure("Nitro 3", 48), width);
    for (const auto& [before, size] : {std::pair{small, 20.0f}, std::pair{large, 48.0f}}) {
        const std::vector<GlyphQuad> after = quads(size);
        ASSERT_EQ(after.size(), before.size()) << size;
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(std::memcmp(&after[i], &before[i], sizeof(GlyphQuad)), 0) << size << " glyph " << i;
    }
}

TEST(UiFont, TheEngineMeasuresWithTheInstalledFontAndWithoutItAfter) {
    const float plain = engine::ui::MeasureText("WWW", 20);
    UiFont::InstallAsTextMeasure(&DejaVu());
    EXPECT_FLOAT_EQ(engine::ui::MeasureText("WWW", 20), DejaVu().Measure("WWW", 20));
    UiFont::InstallAsTextMeasure(nullptr);
    EXPECT_FLOAT_EQ(engine::ui::MeasureText("WWW", 20), plain);
}

TEST(UiFont, AFileThatIsNoFontIsRefusedByName) {
    for (const char* path : {"/nonexistent/font.ttf", RACING_SOURCE_DIR "/README.md"}) {
        UiFont font;
        std::string why;
        EXPECT_FALSE(font.Load(path, &why)) << path;
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_FALSE(font.loaded());
        EXPECT_FLOAT_EQ(font.Measure("abc", 20), 0);
    }
}

}  // namespace
#endif
