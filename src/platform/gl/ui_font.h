#pragma once
// The interface's font: a TrueType file (DejaVu Sans in both builds) baked with stb_truetype into one alpha
// atlas at two sizes, and the text measure that goes with it. The window and the browser both lay out,
// measure and draw text with this one font, so a control's hit area is where its text shows in either.
//
// Needs no GL: the atlas is plain bytes, handed to the painter to upload.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gl {

// Where one glyph's box lies, pixels with y downward from the line's top, and the part of the atlas it reads.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class UiFont {
  public:
    // Latin-1 from the space on; any other code point (and a broken UTF-8 byte) draws and measures as '?'.
    static constexpr unsigned kFirst = 32, kCount = 224;

    // Reads and bakes `path`. False with `why` set when the file cannot be read or baked.
    bool Load(const std::string& path, std::string* why);
    bool loaded() const { return atlasWidth_ > 0; }

    // Width in pixels of one line of UTF-8 `text` at `size` pixels; 0 until loaded.
    float Measure(std::string_view text, float size) const;
    // Calls `glyph(const GlyphQuad&)` for each glyph of `text` that shows (spaces do not), placed for a line
    // `size` pixels high whose left end is at `x` and whose top is at `top` (y downward).
    template <class Emit>
    void Glyphs(std::string_view text, float size, float x, float top, Emit&& glyph) const;

    // One byte of coverage a texel, rows from the top; empty once released.
    const std::vector<unsigned char>& atlas() const { return atlas_; }
    // Frees the atlas's bytes (a megabyte) once they have been uploaded; measuring and placing glyphs
    // still work.
    void ReleaseAtlas() { std::vector<unsigned char>().swap(atlas_); }
    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }

    // Makes `font` the engine's text measure (nullptr: back to the engine's plain one).
    static void InstallAsTextMeasure(const UiFont* font);

  private:
    // A baked glyph, as stb_truetype packs it: its atlas box in texels, its offsets from the pen at the
    // baseline and its advance, in pixels of the bake's size.
    struct Glyph {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    struct Bake {
        float size = 0, ascent = 0;  // ascent in pixels at the bake's size
        std::array<Glyph, kCount> glyphs{};
    };
    // Small text from a small bake stays sharp, large text from a large one.
    static constexpr float kSmallBake = 24, kLargeBake = 60, kLargeFrom = 34;

    const Bake& BakeFor(float size) const { return size >= kLargeFrom ? large_ : small_; }
    static const Glyph& GlyphOf(const Bake& bake, unsigned codePoint);
    static unsigned NextCodePoint(std::string_view text, size_t& i);

    Bake small_, large_;
    std::vector<unsigned char> atlas_;
    int atlasWidth_ = 0, atlasHeight_ = 0;
};

template <class Emit>
void UiFont::Glyphs(std::string_view text, float size, float x, float top, Emit&& glyph) const {
    if (!loaded()) return;
    const Bake& bake = BakeFor(size);
    const float scale = size / bake.size;
    const float baseline = top + bake.ascent * scale;
    const float du = 1.0f / static_cast<float>(atlasWidth_), dv = 1.0f / static_cast<float>(atlasHeight_);
    float pen = 0;  // at the bake's size, from the line's left end
    for (size_t i = 0; i < text.size();) {
        const unsigned cp = NextCodePoint(text, i);
        const Glyph& g = GlyphOf(bake, cp);
        if (cp != ' ')
            glyph(GlyphQuad{x + (pen + g.xoff) * scale, baseline + g.yoff * scale,
                            x + (pen + g.xoff2) * scale, baseline + g.yoff2 * scale, g.x0 * du, g.y0 * dv,
                            g.x1 * du, g.y1 * dv});
        pen += g.xadvance;
    }
}

}  // namespace platform::gl
