#pragma once
// What draws the user interface over the scene. Each backend brings its own (the window's draws with Dear
// ImGui's draw lists, the browser's with its own font atlas), and the renderer calls it last in a frame, with
// depth testing and culling off.
#include <string>

#include "engine/scene/world.h"

namespace platform::gl {

class UiPainter {
  public:
    virtual ~UiPainter() = default;
    // Needs the GL context current. False with `why` set when its programs or font cannot be made.
    virtual bool Init(std::string* why) = 0;
    // Draws the controls of `world` on a frame of width x height pixels; returns the draw calls made.
    virtual int Draw(const engine::World& world, int width, int height) = 0;
};

}  // namespace platform::gl
