/*
 * Records the engine's interface items into ImGui's foreground draw list, then uploads the
 * finished lists and draws them with two GL programs: one samples the font atlas, the other fills
 * plain shapes. The two font pointers are shared by Draw and by the text measure handed to the
 * engine, so text is measured with the font that draws it. Init has to succeed before Draw is
 * given anything to show. Rounded rectangles get their triangles rearranged in ImGui's index
 * buffer straight after ImGui has written them.
 */
#include "platform/sdl/gl_ui.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "engine/ui/text_layout.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/shaders.h"

namespace platform::sdl {
using gl::BuildProgram;
namespace shaders = gl::shaders;
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Two bakes of the font: small text from the small one stays sharp, large text from the large one.
constexpr float kSmallBake = 24, kLargeBake = 60, kLargeFrom = 34;

// File-wide because the measure given to the engine is a plain function with no renderer to ask.
// Both fonts belong to the ImGui context's atlas and die with it, so the destructor nulls them.
ImFont* smallFont = nullptr;
ImFont* largeFont = nullptr;

// Size 20 takes the small bake and size 34 already the large one. Without a large bake every size
// uses the small one; the result is null while no font is loaded.
ImFont* FontFor(float size) {
    return size >= kLargeFrom && largeFont ? largeFont : smallFont;
}

// The end pointer is passed because a string_view need not end in a zero. FLT_MAX and 0 mean no
// width limit and no wrapping, so the result is the width of the unbroken text.
float MeasureWithFont(std::string_view text, float size) {
    ImFont* font = FontFor(size);
    if (!font) return 0;
    return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
}

// The "texture" of filled shapes' draw commands: none (the GL name 0 is never the atlas).
const ImTextureID kShapes = ImTextureID{};

// Out-of-range channels are clamped first, as a value above 255 would spill into the neighbouring
// channel's bits. Adding 0.5 rounds to nearest: 0.5 becomes 128.
ImU32 Colour(engine::Rgba c) {
    auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

}  // namespace

// Each pass emits one triangle and drops one corner from the ring, so the work grows with the
// square of the corner count. Fewer than three corners leave `out` empty. For the unit square 0,
// 1, 2, 3 all cuts tie, so corner 0 goes first: the triangles are 3 0 1 and then 3 1 2.
void TriangulateWithShortCuts(std::span<const glm::vec2> corners, std::vector<int>& out,
                              std::vector<int>& ring) {
    out.clear();
    ring.clear();
    for (size_t i = 0; i < corners.size(); ++i)
        ring.push_back(static_cast<int>(i));
    while (ring.size() >= 3) {
        // The corner whose neighbours lie closest together: cutting it off makes the shortest cut.
        const size_t count = ring.size();
        size_t best = 0;
        float bestLength = FLT_MAX;
        for (size_t i = 0; i < count; ++i) {
            // Adding count before subtracting 1 keeps the unsigned index from wrapping below zero
            // at i = 0.
            const glm::vec2 cut = corners[static_cast<size_t>(ring[(i + count - 1) % count])] -
                                  corners[static_cast<size_t>(ring[(i + 1) % count])];
            // Squared lengths order the same way as lengths, so no root is needed. The strict
            // comparison lets the first of equal cuts win, which keeps the result repeatable.
            if (const float length = cut.x * cut.x + cut.y * cut.y; length < bestLength) {
                bestLength = length;
                best = i;
            }
        }
        // Previous, corner, next keeps the polygon's own winding. With three corners left this
        // emits the last triangle, and the erase then ends the loop.
        out.insert(out.end(), {ring[(best + count - 1) % count], ring[best], ring[(best + 1) % count]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

// Has to run directly after the fill, with the buffer sizes taken just before it, since everything
// from there to the buffers' ends is taken to be that one shape. Anything that does not match the
// expected layout is left as ImGui made it.
void UiRenderer::RecutConvexFill(ImDrawList& draw, int firstIndex, int firstVertex) {
    // ImGui fills an anti-aliased convex shape with its n inner corners (every other vertex from the first)
    // joined in a fan from the first corner, 3 (n - 2) indices, and then a fringe round it, 6 n more. Only
    // the fan is cut again: the same corners, the same shape, the same pixels.
    const int vertices = draw.VtxBuffer.Size - firstVertex;
    const int indices = draw.IdxBuffer.Size - firstIndex;
    if (!(draw.Flags & ImDrawListFlags_AntiAliasedFill) || vertices % 2 != 0) return;
    const int n = vertices / 2;
    // Eight corners, for example, give 16 vertices and 18 + 48 = 66 indices. Below four corners
    // there is only one way to cut.
    if (n < 4 || indices != 3 * (n - 2) + 6 * n) return;
    ImDrawIdx* fan = draw.IdxBuffer.Data + firstIndex;
    // ImGui's own number for the first inner corner serves as the base, so the new indices follow
    // whatever numbering the list uses.
    const unsigned inner = fan[0];
    if (fan[1] != inner + 2 || fan[2] != inner + 4) return;  // not the layout described above
    corners_.clear();
    for (int k = 0; k < n; ++k) {
        const ImVec2 p = draw.VtxBuffer[firstVertex + 2 * k].pos;
        corners_.emplace_back(p.x, p.y);
    }
    TriangulateWithShortCuts(corners_, cut_, ring_);
    // Corner k has index inner + 2k. The new cut has exactly 3 (n - 2) entries, as the old fan
    // had, so the fringe's indices behind it stay untouched.
    for (size_t i = 0; i < cut_.size(); ++i)
        fan[i] = static_cast<ImDrawIdx>(inner + 2 * static_cast<unsigned>(cut_[i]));
}

// The measure is withdrawn before the context goes, because it reads fonts that the context owns.
// The GL context must still be current here. The zero checks cover an Init that stopped part way.
UiRenderer::~UiRenderer() {
    if (context_) {
        engine::ui::SetTextMeasure(nullptr);
        ImGui::DestroyContext(context_);
        smallFont = largeFont = nullptr;
    }
    for (GLuint program : {program_, solidProgram_})
        if (program) glDeleteProgram(program);
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

// On failure, whatever was already made stays in the members for the destructor to free. `why`
// must not be null.
bool UiRenderer::Init(std::string* why) {
    program_ = BuildProgram("interface", shaders::kUiVertex, shaders::kUiFragment, why);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uAtlas_ = glGetUniformLocation(program_, "uAtlas");
    solidProgram_ = BuildProgram("interface shapes", shaders::kUiVertex, shaders::kUiSolidFragment, why);
    if (!solidProgram_) return false;
    uSolidScreen_ = glGetUniformLocation(solidProgram_, "uScreen");

    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of ImGui's own is saved or read
    io.LogFilename = nullptr;
    std::error_code ec;
    // The error_code overload turns a failed lookup into a plain false instead of an exception.
    if (std::filesystem::is_regular_file(kFontFile, ec)) {
        ImFontConfig config;
        config.OversampleH = 2;
        // Both bakes land in one atlas texture, so text of different sizes needs no texture
        // change. If only the large bake fails, FontFor falls back to the small one.
        smallFont = io.Fonts->AddFontFromFileTTF(kFontFile, kSmallBake, &config);
        largeFont = smallFont ? io.Fonts->AddFontFromFileTTF(kFontFile, kLargeBake, &config) : nullptr;
        if (smallFont) fontPath_ = kFontFile;
    }
    // Reached when the file is absent and also when it could not be loaded; fontPath_ then stays
    // empty.
    if (!smallFont) {
        io.Fonts->Clear();
        smallFont = io.Fonts->AddFontDefault();
        largeFont = nullptr;
    }
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // This builds the atlas. The pixels remain ImGui's and last until ClearTexData, so they must
    // be uploaded before that call.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels || w <= 0 || h <= 0) {
        *why = "cannot bake the interface font";
        return false;
    }
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui copies this id into its draw commands, and Draw turns it back into the GL name to
    // bind.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlas_)));
    // GL holds its own copy by now; the glyph metrics needed for measuring and layout are kept.
    io.Fonts->ClearTexData();

    glGenVertexArrays(1, &vao_);
    // The vertex array remembers the attribute layout, the vertex buffer behind it and the index
    // buffer, so Draw only has to refill those same two buffers.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four colour bytes, normalised so that the shader sees 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    // Installed last, once the fonts are baked and measuring can give real widths.
    engine::ui::SetTextMeasure(&MeasureWithFont);
    return true;
}

// An empty list returns before ImGui or GL is touched. Otherwise blending is left on and depth
// testing and face culling off, so a later pass that needs other settings must set them itself.
int UiRenderer::Draw(const engine::World& world, int width, int height) {
    engine::ui::BuildUiDrawList(world, width, height, list_);
    if (list_.items.empty()) return 0;

    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.0f / 60.0f;  // ImGui animates nothing we use; a fixed value keeps frames identical
    ImGui::NewFrame();
    // The foreground list needs no ImGui window and is clipped to the whole display.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const auto h = static_cast<float>(height);
    for (const engine::ui::UiDrawItem& item : list_.items) {
        // Engine rectangles have y from the bottom; ImGui's from the top.
        const ImVec2 topLeft(item.rect.x, h - item.rect.yMax());
        // With a height of 720, a box from y 20 up to 70 runs from 650 down to 700 here.
        const ImVec2 bottomRight(item.rect.xMax(), h - item.rect.y);
        const ImU32 colour = Colour(item.color);
        switch (item.kind) {
            case engine::ui::UiDrawItem::Kind::Rect:
                // Filled shapes go in commands of their own, drawn without the atlas.
                draw->PushTextureID(kShapes);
                {
                    // Noted before the fill, so that RecutConvexFill knows where this shape's data
                    // begins.
                    const int firstIndex = draw->IdxBuffer.Size, firstVertex = draw->VtxBuffer.Size;
                    draw->AddRectFilled(topLeft, bottomRight, colour, item.rounding);
                    if (item.rounding > 0) RecutConvexFill(*draw, firstIndex, firstVertex);
                }
                draw->PopTextureID();
                break;
            case engine::ui::UiDrawItem::Kind::Text: {
                // The run's box is one line high; the glyphs sit in its middle.
                const float pad = (item.rect.height - item.fontSize) * 0.5f;
                // A 30 pixel box with size 20 text gets a pad of 5 above the text.
                draw->AddText(FontFor(item.fontSize), item.fontSize, ImVec2(topLeft.x, topLeft.y + pad),
                              colour, item.text.data(), item.text.data() + item.text.size());
                break;
            }
            case engine::ui::UiDrawItem::Kind::Line:
                // The line runs from the box's bottom left to its top right corner, and the item's
                // fontSize is its thickness. It stays in an atlas command because ImGui can draw
                // smooth lines from the atlas.
                draw->AddLine(ImVec2(topLeft.x, bottomRight.y), ImVec2(bottomRight.x, topLeft.y), colour,
                              item.fontSize);
                break;
        }
    }
    ImGui::Render();
    const ImDrawData* data = ImGui::GetDrawData();

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    // Uniforms belong to a program, so both get the screen size now and the loop can switch
    // between them freely.
    glUseProgram(solidProgram_);
    glUniform2f(uSolidScreen_, static_cast<float>(width), h);
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), h);
    glUniform1i(uAtlas_, 0);
    glActiveTexture(GL_TEXTURE0);
    GLuint inUse = program_;
    glBindVertexArray(vao_);
    int calls = 0;
    // ImGui's build settings decide whether indices are 16 or 32 bits wide.
    constexpr GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const ImVec4 clip = cmd.ClipRect;
            // A negative width or height would be a GL error in glScissor.
            if (clip.z <= clip.x || clip.w <= clip.y) continue;
            // GL counts the scissor box from the bottom: at height 720, a clip from y 100 to 300
            // starts at 420 and is 200 high.
            glScissor(static_cast<GLint>(clip.x), static_cast<GLint>(h - clip.w),
                      static_cast<GLsizei>(clip.z - clip.x), static_cast<GLsizei>(clip.w - clip.y));
            const bool shapes = cmd.GetTexID() == kShapes;
            if (const GLuint wanted = shapes ? solidProgram_ : program_; wanted != inUse)
                glUseProgram(inUse = wanted);
            if (!shapes)
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            // Without a vertex offset flag ImGui keeps every list's offsets at 0 (as GLES 3.0 needs).
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.IdxOffset) * sizeof(ImDrawIdx)));
            ++calls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    return calls;
}

}  // namespace platform::sdl
