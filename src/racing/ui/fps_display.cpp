#include "racing/ui/fps_display.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/time/fixed_step.h"

namespace Racing::Utils {

int32_t FPSDisplay::FrameRate(float seconds) {
    const float rate = 1.0f / seconds;  // in float, as the frame time is kept
    // Converting a value outside the 32-bit range is undefined in C++; such a rate shows as the smallest
    // value, explicitly.
    if (!(rate > -2147483649.0 && rate < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rate);
}

void FPSDisplay::Update() {
    // The shown frames' rate where the backend draws at a rate of its own over fixed steps, else the real
    // time since the last frame (uncapped, so a stall reads as slow as it was).
    const float shownFrame = engine::ShownFrameTime();
    avgFrameRate = FrameRate(shownFrame > 0 ? shownFrame : engine::Time::realDeltaTime());
    engine::ui::Label* label = text.get();
    if (!label) return;
    char shown[24];
    const int n = std::snprintf(shown, sizeof shown, "%d FPS", static_cast<int>(avgFrameRate));
    if (n > 0 && label->text != std::string_view(shown, static_cast<size_t>(n)))
        label->text.assign(shown, static_cast<size_t>(n));
}

}  // namespace Racing::Utils
