#pragma once
// Draws the user interface controls of the world on top of the scene.
#include <string>

#include "engine/scene/world.h"
#include "platform/sdl/gl.h"

namespace platform::sdl {

class UiRenderer {
  public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    bool Init(std::string* why);
    // Draws the controls of `world` on a frame of width x height pixels; returns the draw calls made.
    int Draw(const engine::World& world, int width, int height);

  private:
    bool ready_ = false;
};

}  // namespace platform::sdl
