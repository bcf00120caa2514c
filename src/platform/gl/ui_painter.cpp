/*
 * Draws the interface in two passes over the frame's data: Draw first turns the engine's list of
 * rectangles, texts and lines into one mesh, while Close groups neighbouring items of the same
 * sort into batches, then it uploads the mesh and issues one draw call a batch. List order is kept
 * throughout, so later items cover earlier ones. Init has to succeed before Draw, and both, like
 * the destructor, need the GL context current. The font serves layout as well as drawing, since
 * Init also installs it as the engine's text measure.
 */
#include "platform/gl/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/gl_program.h"
#include "platform/gl/shaders.h"

namespace platform::gl {
namespace {

void ColourBytes(engine::Rgba c, unsigned char* out) {
    auto channel = [](float v) {
        return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    out[0] = channel(c.r);
    out[1] = channel(c.g);
    out[2] = channel(c.b);
    out[3] = channel(c.a);
}

}  // namespace

UiPainter::~UiPainter() {
    // The engine must stop measuring with font_ before the member is destroyed. Init has no
    // failing exit once the font is loaded, so a loaded font is also an installed one.
    if (font_.loaded()) UiFont::InstallAsTextMeasure(nullptr);
    for (GLuint program : {textProgram_, shapeProgram_})
        if (program) glDeleteProgram(program);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

bool UiPainter::Init(std::string* why) {
    // An early return leaves what was already made in the members, and the destructor frees it;
    // ids still at zero are skipped there.
    textProgram_ = BuildProgram("interface text", shaders::kUiVertex, shaders::kUiTextFragment, why);
    if (!textProgram_) return false;
    uTextScreen_ = glGetUniformLocation(textProgram_, "uScreen");
    uAtlas_ = glGetUniformLocation(textProgram_, "uAtlas");
    shapeProgram_ = BuildProgram("interface shapes", shaders::kUiVertex, shaders::kUiShapeFragment, why);
    if (!shapeProgram_) return false;
    uShapeScreen_ = glGetUniformLocation(shapeProgram_, "uScreen");
    if (!font_.Load(fontFile_, why)) return false;

    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are packed one byte a texel. The default alignment of 4 would read them askew whenever
    // the atlas width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.atlasWidth(), font_.atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_.atlas().data());
    font_.ReleaseAtlas();  // the texture has its own copy

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The vertex array records this binding, so it has to be bound at this point. The
    // GL_ARRAY_BUFFER binding is not recorded itself; the attribute calls below pick it up.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales the bytes from 0..255 to 0..1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, rgba)));
    glBindVertexArray(0);
    UiFont::InstallAsTextMeasure(&font_);
    return true;
}

// Assigns the indices added since the last call to a batch. Two square rectangles and then a text
// of two glyphs give {shapes, 0, 12} and {text, 12, 12}. An item that added nothing, such as a
// text of spaces, makes no batch and so does not split its neighbours.
void UiPainter::Close(bool text) {
    const size_t end = mesh_.indices().size();
    if (end == batchStart_) return;
    if (!batches_.empty() && batches_.back().text == text)
        batches_.back().count += end - batchStart_;
    else
        batches_.push_back({text, batchStart_, end - batchStart_});
    batchStart_ = end;
}

int UiPainter::Draw(const engine::World& world, int width, int height) {
    engine::ui::BuildUiDrawList(world, width, height, list_);
    if (list_.items.empty()) return 0;
    mesh_.Clear();
    batches_.clear();
    batchStart_ = 0;
    const auto h = static_cast<float>(height);
    unsigned char colour[4];
    for (const engine::ui::UiDrawItem& item : list_.items) {
        // Engine rectangles have y from the bottom; the interface's vertices from the top.
        const float left = item.rect.x, right = item.rect.xMax();
        // In a frame 720 high, a box from y = 100 to yMax = 150 spans 570 to 620 here.
        const float top = h - item.rect.yMax(), bottom = h - item.rect.y;
        ColourBytes(item.color, colour);
        switch (item.kind) {
            case engine::ui::UiDrawItem::Kind::Rect:
                mesh_.Rect(left, top, right, bottom, item.rounding, colour);
                Close(false);
                break;
            case engine::ui::UiDrawItem::Kind::Text:
                // The run's box is one line high; the glyphs sit in its middle, the line's top on a whole
                // pixel so that every frame draws the same text alike.
                font_.Glyphs(item.text, item.fontSize, std::floor(left),
                             std::floor(top + (item.rect.height - item.fontSize) * 0.5f),
                             [&](const GlyphQuad& q) {
                                 mesh_.Glyph(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, colour);
                             });
                Close(true);
                break;
            case engine::ui::UiDrawItem::Kind::Line:
                // From the bottom-left corner to the top-right one, item.fontSize pixels thick.
                mesh_.Line({left, bottom}, {right, top}, item.fontSize, colour);
                Close(false);
                break;
        }
    }
    // Items can all come out empty; then no GL state is touched.
    if (batches_.empty()) return 0;

    // State set from here on is not put back: blending stays enabled and the vertex array stays
    // bound when Draw returns.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to a program, so both need the frame's size. The text program goes last and
    // stays current, which is what textInUse starts from below.
    glUseProgram(shapeProgram_);
    glUniform2f(uShapeScreen_, static_cast<float>(width), h);
    glUseProgram(textProgram_);
    glUniform2f(uTextScreen_, static_cast<float>(width), h);
    glUniform1i(uAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // New storage every frame lets the driver keep the old one for draws still under way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.vertices().size() * sizeof(UiVertex)),
                 mesh_.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.indices().size() * sizeof(unsigned)),
                 mesh_.indices().data(), GL_STREAM_DRAW);
    bool textInUse = true;
    for (const Batch& batch : batches_) {
        if (batch.text != textInUse) glUseProgram((textInUse = batch.text) ? textProgram_ : shapeProgram_);
        // The last argument is an offset in bytes into the bound index buffer: a batch starting at
        // index 12 starts at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(batch.firstIndex * sizeof(unsigned)));
    }
    return static_cast<int>(batches_.size());
}

}  // namespace platform::gl
