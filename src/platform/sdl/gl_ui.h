#pragma once
// Draws the user interface of the world (engine/ui) over the scene, with Dear ImGui's draw lists and font
// atlas and our own small GL program. ImGui only draws here: it is fed no input, as layout and hit testing
// belong to the engine. Text uses DejaVu Sans when the system has it, else ImGui's own font; the matching
// text measure is installed in the engine while this renderer lives, so links are found where they show.
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/world.h"
#include "engine/ui/ui_tree.h"
#include "platform/gl/gl.h"
#include "platform/gl/ui_painter.h"

struct ImGuiContext;
struct ImDrawList;

namespace platform::sdl {

// Cuts a convex polygon (its corners in order round it) into triangles, each time cutting off the corner
// whose cut is shortest, and puts the corner numbers of the n - 2 triangles in `out`, three by three (`ring`
// is scratch). The cuts stay short and spread out; a fan from one corner instead sends every cut across the
// whole shape, and a software rasteriser shades the pixels along each cut once for every triangle that meets
// them.
void TriangulateWithShortCuts(std::span<const glm::vec2> corners, std::vector<int>& out,
                              std::vector<int>& ring);

class UiRenderer final : public gl::UiPainter {
  public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer() override;

    // Needs the GL context current. False with `why` set when the program or the font atlas cannot be made.
    bool Init(std::string* why) override;
    // Draws the controls of `world` on a frame of width x height pixels; returns the draw calls made.
    int Draw(const engine::World& world, int width, int height) override;
    // The font file in use, or "" for ImGui's built-in font.
    const std::string& fontPath() const { return fontPath_; }

  private:
    void RecutConvexFill(ImDrawList& draw, int firstIndex, int firstVertex);

    ImGuiContext* context_ = nullptr;
    std::vector<glm::vec2> corners_;  // scratch for RecutConvexFill
    std::vector<int> cut_, ring_;
    engine::ui::UiDrawList list_;
    std::string fontPath_;
    GLuint program_ = 0, solidProgram_ = 0, atlas_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint uScreen_ = -1, uAtlas_ = -1, uSolidScreen_ = -1;
};

}  // namespace platform::sdl
