/*
 * Turns the engine's interface draw list into one batch of triangles and draws it with a single GL
 * call. Init bakes one font at two sizes into an atlas whose extra rows at the end are solid
 * white, so glyphs and filled shapes can share a texture, a program and a draw. Each Draw rebuilds
 * the vertex and index lists from rectangles, text runs and lines, turning y over on the way, and
 * uploads them afresh. The baked fonts are state of this file, shared by the painter and by
 * Measure, the plain function Init hands to the engine; Init must succeed before Draw is called.
 */
#include "platform/web/web_ui.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/ui/text_layout.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/shaders.h"

namespace platform::web {
namespace {

constexpr const char* kFontFile = "/data/fonts/interface.ttf";
// As in the window: small text from a small bake, large text from a large one.
constexpr float kSmallBake = 24, kLargeBake = 60, kLargeFrom = 34;
// Code points 32 to 255, so a glyph's index is its code point less 32.
constexpr int kFirst = 32, kCount = 224;      // Latin-1 from the space on
constexpr int kAtlas = 1024, kWhiteRows = 4;  // the last rows are white: filled shapes read them

struct Font {
    float bake = 0, ascent = 0;  // ascent in pixels at the bake size
    stbtt_packedchar chars[kCount];
};
struct Fonts {
    // stb_truetype reads from these bytes in place, so they must stay put while Init bakes from
    // them.
    std::vector<unsigned char> file;
    Font small, large;
    // Set once both sizes are baked; until then Measure gives 0 for any text.
    bool ready = false;
};
Fonts fonts;

// Measure and Text both choose the bake here, which keeps measured and drawn widths equal. Size 33
// stretches the 24 pixel bake by 1.375, size 34 shrinks the 60 pixel one.
const Font& FontFor(float size) {
    return size >= kLargeFrom ? fonts.large : fonts.small;
}

// The next code point of UTF-8 `text` from `i` (advanced past it); a broken byte reads as '?'.
unsigned NextCodePoint(std::string_view text, size_t& i) {
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow; -1 marks a continuation byte (0x80 to 0xBF) with
    // no lead before it.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (more < 0) return '?';
    unsigned cp = c & (0x3F >> more);
    // Each further byte adds six bits: C3 A9 starts as 3, then (3 << 6) | 0x29 gives 0xE9, "é". A
    // sequence cut off by the end of the text stops here instead of reading past it.
    for (; more > 0 && i < text.size(); --more)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

const stbtt_packedchar* Glyph(const Font& font, unsigned cp) {
    // Anything outside the baked range, a line break or U+20AC for example, takes the '?' glyph,
    // so the index below stays within the table.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return &font.chars[cp - kFirst];
}

float Measure(std::string_view text, float size) {
    if (!fonts.ready) return 0;
    const Font& font = FontFor(size);
    float width = 0;
    for (size_t i = 0; i < text.size();)
        width += Glyph(font, NextCodePoint(text, i))->xadvance;
    // Advances are in pixels of the bake: at size 12 the small bake's sum is halved (12 / 24).
    return width * size / font.bake;
}

void ColourBytes(engine::Rgba c, unsigned char* out) {
    auto channel = [](float v) {
        // Adding a half rounds to the nearest byte: 0.5 becomes 128, and 1.0 gives 255.5, cut to
        // 255. The clamp keeps the result within a byte.
        return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    out[0] = channel(c.r);
    out[1] = channel(c.g);
    out[2] = channel(c.b);
    out[3] = channel(c.a);
}

// The middle of the white rows, 1026 / 1028 of the way down: two rows from either edge, so linear
// filtering mixes in no glyph texels.
constexpr float kWhiteU = 0.5f / kAtlas, kWhiteV = (kAtlas + kWhiteRows / 2.0f) / (kAtlas + kWhiteRows);

}  // namespace

// Needs the GL context still current. A handle of 0 was never made, so a painter whose Init
// stopped early, or never ran, is destroyed the same way.
WebUiPainter::~WebUiPainter() {
    engine::ui::SetTextMeasure(nullptr);
    if (program_) glDeleteProgram(program_);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

bool WebUiPainter::Init(std::string* why) {
    program_ = gl::BuildProgram("interface", gl::shaders::kUiVertex, gl::shaders::kUiFragment, why);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uAtlas_ = glGetUniformLocation(program_, "uAtlas");

    std::ifstream in(kFontFile, std::ios::binary);
    fonts.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // A missing file leaves the vector empty, so it fails here like an unreadable font; the empty
    // test comes first because stbtt_InitFont would read the bytes.
    if (fonts.file.empty() || !stbtt_InitFont(&info, fonts.file.data(), 0)) {
        *why = std::string("cannot read the interface font ") + kFontFile;
        return false;
    }
    std::vector<unsigned char> alpha(static_cast<size_t>(kAtlas) * (kAtlas + kWhiteRows), 0);
    stbtt_pack_context pack;
    // The packer is told of the first 1024 rows only, so no glyph can land in the white ones. The
    // padding of 1 keeps neighbouring glyphs from bleeding into each other under linear filtering.
    bool packed = stbtt_PackBegin(&pack, alpha.data(), kAtlas, kAtlas, kAtlas, 1, nullptr) != 0;
    if (packed) {
        // Must come before the ranges are packed. Glyphs are baked at twice the width, which keeps
        // them smooth at fractional x positions; stbtt_GetPackedQuad allows for it.
        stbtt_PackSetOversampling(&pack, 2, 1);
        for (Font* font : {&fonts.small, &fonts.large}) {
            font->bake = font == &fonts.small ? kSmallBake : kLargeBake;
            int ascent = 0, descent = 0, gap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
            font->ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, font->bake);
            // Once one size has failed the other is not tried, and the result stays false until
            // after stbtt_PackEnd.
            packed = packed && stbtt_PackFontRange(&pack, fonts.file.data(), 0, font->bake, kFirst, kCount,
                                                   font->chars) != 0;
        }
        stbtt_PackEnd(&pack);
    }
    if (!packed) {
        *why = "cannot bake the interface font";
        return false;
    }
    std::fill(alpha.begin() + static_cast<std::ptrdiff_t>(kAtlas) * kAtlas, alpha.end(), 255);
    // The colour is white everywhere and only alpha carries the glyph's coverage, so filtering at
    // an edge fades the alpha without darkening the colour.
    std::vector<unsigned char> rgba(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i)
        rgba[i * 4 + 3] = alpha[i];
    fonts.ready = true;

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // The default minifying filter wants mipmaps, which this texture does not have; without this
    // line it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas + kWhiteRows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Both buffers are bound while the vertex array is: the attribute pointers below take the
    // array buffer bound at that moment, and the vertex array itself remembers the index buffer.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised: the shader receives bytes 0 to 255 as 0 to 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glBindVertexArray(0);
    // Installed last, so a failed Init never hands the engine a measure without fonts behind it.
    engine::ui::SetTextMeasure(&Measure);
    return true;
}

// Corners go round from (x0, y0), and the two triangles share the diagonal from the first to the
// third: with base 8 the indices are 8, 9, 10 and 8, 10, 11.
void WebUiPainter::Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        const unsigned char* c) {
    const auto base = static_cast<unsigned>(vertices_.size());
    vertices_.push_back({x0, y0, u0, v0, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y0, u1, v0, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x1, y1, u1, v1, {c[0], c[1], c[2], c[3]}});
    vertices_.push_back({x0, y1, u0, v1, {c[0], c[1], c[2], c[3]}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void WebUiPainter::RoundedRect(float x0, float y0, float x1, float y1, float radius, const unsigned char* c) {
    // Arcs may not overlap: a 100 by 20 rectangle with radius 30 gets 10, a pill. An empty
    // rectangle ends up with radius 0 and goes to the plain quad.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    if (radius < 0.5f) {
        Quad(x0, y0, x1, y1, kWhiteU, kWhiteV, kWhiteU, kWhiteV, c);
        return;
    }
    // The outline round the four corners' arcs, filled as a fan from the middle.
    const auto centre = static_cast<unsigned>(vertices_.size());
    vertices_.push_back({(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, kWhiteU, kWhiteV, {c[0], c[1], c[2], c[3]}});
    constexpr int kSteps = 6;
    // Arc centres in the order top right, top left, bottom left, bottom right, matching angles
    // that start at the right and turn anticlockwise on screen.
    const float cx[4] = {x1 - radius, x0 + radius, x0 + radius, x1 - radius};
    const float cy[4] = {y0 + radius, y0 + radius, y1 - radius, y1 - radius};
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= kSteps; ++s) {
            // Quarter turns into radians: corner 1 at step 3 is 1.5 quarters, 135 degrees, up and
            // to the left. The sine is subtracted below because y grows downwards.
            const float a = (static_cast<float>(corner) + static_cast<float>(s) / kSteps) * 1.5707964f;
            vertices_.push_back({cx[corner] + radius * std::cos(a),
                                 cy[corner] - radius * std::sin(a),
                                 kWhiteU,
                                 kWhiteV,
                                 {c[0], c[1], c[2], c[3]}});
        }
    }
    // Four corners of seven points each, 28 in all; both ends of every arc are included, so the
    // straight sides are simply the gaps between arcs.
    const auto ring = static_cast<unsigned>(vertices_.size()) - centre - 1;
    // The remainder closes the fan: the last triangle joins point 28 back to point 1.
    for (unsigned i = 0; i < ring; ++i)
        indices_.insert(indices_.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % ring});
}

void WebUiPainter::Text(const engine::ui::UiDrawItem& item, float top, const unsigned char* c) {
    const Font& font = FontFor(item.fontSize);
    const float scale = item.fontSize / font.bake;
    // The quads from stb_truetype are placed relative to the baseline, with y downwards, so the
    // ascent is added to the top of the line.
    const float baseline = top + font.ascent * scale;
    float pen = 0, ignored = 0;  // at the bake size, from the run's start
    const std::string_view text = item.text;
    for (size_t i = 0; i < text.size();) {
        const unsigned cp = NextCodePoint(text, i);
        const int index = static_cast<int>(Glyph(font, cp) - font.chars);
        stbtt_aligned_quad q;
        // Moves the pen on by the glyph's advance. The height given includes the white rows, since
        // texture coordinates are fractions of the whole 1028 row texture.
        stbtt_GetPackedQuad(font.chars, kAtlas, kAtlas + kWhiteRows, index, &pen, &ignored, &q, 0);
        // The pen has already moved, and a space has nothing to draw.
        if (cp == ' ') continue;
        Quad(item.rect.x + q.x0 * scale, baseline + q.y0 * scale, item.rect.x + q.x1 * scale,
             baseline + q.y1 * scale, q.s0, q.t0, q.s1, q.t1, c);
    }
}

// Returns the number of draw calls made; with an empty list that is 0 and no GL state is touched.
// Items are blended in list order, later ones over earlier ones.
int WebUiPainter::Draw(const engine::World& world, int width, int height) {
    engine::ui::BuildUiDrawList(world, width, height, list_);
    if (list_.items.empty()) return 0;
    vertices_.clear();
    indices_.clear();
    const auto h = static_cast<float>(height);
    unsigned char colour[4];
    for (const engine::ui::UiDrawItem& item : list_.items) {
        // Engine rectangles have y from the bottom; the interface's vertices from the top.
        const float left = item.rect.x, right = item.rect.xMax();
        // At height 720, a rectangle from y 20 to 60 runs from 660 to 700 here.
        const float top = h - item.rect.yMax(), bottom = h - item.rect.y;
        ColourBytes(item.color, colour);
        switch (item.kind) {
            case engine::ui::UiDrawItem::Kind::Rect:
                RoundedRect(left, top, right, bottom, item.rounding, colour);
                break;
            case engine::ui::UiDrawItem::Kind::Text:
                // Centres the line in its rectangle: 24 pixel text in one 40 high starts 8 below
                // the top.
                Text(item, top + (item.rect.height - item.fontSize) * 0.5f, colour);
                break;
            case engine::ui::UiDrawItem::Kind::Line: {
                // From the bottom-left corner to the top-right one, item.fontSize pixels thick.
                const float dx = right - left, dy = top - bottom;
                // The floor avoids dividing by zero when both corners coincide; the offsets are
                // then 0 and nothing shows.
                const float length = std::max(std::sqrt(dx * dx + dy * dy), 1e-3f);
                const float nx = -dy / length * item.fontSize * 0.5f, ny = dx / length * item.fontSize * 0.5f;
                const auto base = static_cast<unsigned>(vertices_.size());
                for (const auto& [x, y] :
                     {std::pair{left + nx, bottom + ny}, std::pair{right + nx, top + ny},
                      std::pair{right - nx, top - ny}, std::pair{left - nx, bottom - ny}})
                    vertices_.push_back(
                        {x, y, kWhiteU, kWhiteV, {colour[0], colour[1], colour[2], colour[3]}});
                indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                break;
            }
        }
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), h);
    glUniform1i(uAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // Bound before the index buffer below, because that binding is stored in whichever vertex
    // array is current.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(unsigned)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    return 1;
}

}  // namespace platform::web
