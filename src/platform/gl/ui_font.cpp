/*
 * Bakes one font file at two sizes into a single coverage atlas and measures text from the baked
 * advances. Load must succeed before measuring gives anything but 0. Text is then read as UTF-8
 * one code point at a time, each is looked up in the bake picked for the size, and the summed
 * advances are scaled to that size. One font at a time can also serve as the engine's text
 * measure.
 */
#include "platform/gl/ui_font.h"

// The implementation lives here, private to this file, in both builds.
#define STB_TRUETYPE_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/ui/text_layout.h"

namespace platform::gl {
namespace {

// Not owned: the font must stay alive until another one, or null, is installed.
const UiFont* installed = nullptr;

// Needs no null check, since it is handed to the engine only together with a non-null font.
float MeasureWithInstalled(std::string_view text, float size) {
    return installed->Measure(text, size);
}

}  // namespace

void UiFont::InstallAsTextMeasure(const UiFont* font) {
    installed = font;
    engine::ui::SetTextMeasure(font ? &MeasureWithInstalled : nullptr);
}

// Moves `i` past what it reads; `i` must be below text.size() on entry. Bytes C3 A9 give more = 1,
// so 0x03 is kept from the lead and (3 << 6) | 0x29 = 0xE9. A stray continuation byte yields '?'
// and uses up one byte.
unsigned UiFont::NextCodePoint(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    int more = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return '?';
    unsigned cp = c & (0x3Fu >> more);
    // The size check ends a sequence cut off by the end of the text.
    for (; more > 0 && i < text.size(); --more)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

const UiFont::Glyph& UiFont::GlyphOf(const Bake& bake, unsigned codePoint) {
    if (codePoint < kFirst || codePoint >= kFirst + kCount) codePoint = '?';
    return bake.glyphs[codePoint - kFirst];
}

float UiFont::Measure(std::string_view text, float size) const {
    if (!loaded()) return 0;
    const Bake& bake = BakeFor(size);
    float width = 0;
    for (size_t i = 0; i < text.size();)
        width += GlyphOf(bake, NextCodePoint(text, i)).xadvance;
    // Advances are in the bake's pixels: 40 wide at a bake of 20 becomes 30 at size 15.
    return width * size / bake.size;
}

bool UiFont::Load(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    // A file that could not be opened reads as empty, so it fails here too, before its header is
    // looked at.
    const int offset = file.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, file.data(), offset)) {
        *why = "cannot read the interface font " + path;
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Both bakes of Latin-1 fit in 1024 x 1024 texels with room to spare (half as tall is too small).
    constexpr int kAtlas = 1024;
    // Kept local until both sizes are packed, so a failure leaves atlas_ untouched.
    std::vector<unsigned char> atlas(static_cast<size_t>(kAtlas) * kAtlas, 0);
    stbtt_pack_context pack;
    bool packed = stbtt_PackBegin(&pack, atlas.data(), kAtlas, kAtlas, kAtlas, 1, nullptr) != 0;
    if (packed) {
        stbtt_PackSetOversampling(&pack, 2, 1);  // sharper at fractional pen positions along a line
        for (Bake* bake : {&small_, &large_}) {
            bake->size = bake == &small_ ? kSmallBake : kLargeBake;
            // The baseline a whole pixel of the bake below the font's ascent, so the tallest accents clear
            // the line's top.
            bake->ascent =
                std::floor(static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, bake->size) + 1);
            stbtt_packedchar chars[kCount];
            packed =
                packed && stbtt_PackFontRange(&pack, file.data(), 0, bake->size, static_cast<int>(kFirst),
                                              static_cast<int>(kCount), chars) != 0;
            for (unsigned k = 0; packed && k < kCount; ++k) {
                const stbtt_packedchar& c = chars[k];
                bake->glyphs[k] = {c.x0, c.y0, c.x1, c.y1, c.xoff, c.yoff, c.xadvance, c.xoff2, c.yoff2};
            }
        }
        stbtt_PackEnd(&pack);
    }
    if (packed) {
        atlas_ = std::move(atlas);
        atlasWidth_ = atlasHeight_ = kAtlas;
        return true;
    }
    *why = "cannot bake the interface font " + path;
    return false;
}

}  // namespace platform::gl
