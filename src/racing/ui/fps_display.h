#pragma once
// A label with the last frame's rate, from the real time since the frame before (a pause does not change
// it, nor does the cap the frame time has for the game's clocks: a stall of 1.5 s shows 0), cut toward
// zero: "50 FPS" for 0.02 s. A frame of no time at all (an infinite rate) shows the smallest 32-bit integer,
// as the rate's conversion has always shown it.
#include <cstdint>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"

namespace Racing::Utils {

class FPSDisplay : public engine::ComponentOf<FPSDisplay> {
  public:
    engine::Ref<engine::ui::Label> text;  // setting
    int32_t avgFrameRate = 0;             // the last frame's rate

    // The rate of a frame of `seconds`, cut toward zero; out of the 32-bit range (or not a number) it is the
    // smallest 32-bit integer.
    static int32_t FrameRate(float seconds);

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(text); }
};

}  // namespace Racing::Utils
