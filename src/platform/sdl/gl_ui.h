#pragma once
// Draws the user interface of the world (engine/ui) over the scene, with Dear ImGui's draw lists and font
// atlas and our own small GL program. ImGui only draws here: it is fed no input, as layout and hit testing
// belong to the engine. Text uses DejaVu Sans when the system has it, else ImGui's own font; the matching
// text measure is installed in the engine while this renderer lives, so links are found where they show.
#include <string>

#include "engine/scene/world.h"
#include "engine/ui/ui_tree.h"
#include "platform/sdl/gl.h"

struct ImGuiContext;

namespace platform::sdl {

class UiRenderer {
  public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // Needs the GL context current. False with `why` set when the program or the font atlas cannot be made.
    bool Init(std::string* why);
    // Draws the controls of `world` on a frame of width x height pixels; returns the draw calls made.
    int Draw(const engine::World& world, int width, int height);
    // The font file in use, or "" for ImGui's built-in font.
    const std::string& fontPath() const { return fontPath_; }

  private:
    ImGuiContext* context_ = nullptr;
    engine::ui::UiDrawList list_;
    std::string fontPath_;
    GLuint program_ = 0, solidProgram_ = 0, atlas_ = 0, vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
    GLint uScreen_ = -1, uAtlas_ = -1, uSolidScreen_ = -1;
};

}  // namespace platform::sdl
