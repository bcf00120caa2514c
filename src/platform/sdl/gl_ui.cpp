#include "platform/sdl/gl_ui.h"

namespace platform::sdl {

UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init(std::string*) {
    ready_ = true;
    return true;
}

int UiRenderer::Draw(const engine::World&, int, int) {
    return 0;
}

}  // namespace platform::sdl
