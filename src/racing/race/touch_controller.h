#pragma once
// Taps on the screen halves, as a class-wide event.
#include "engine/core/event.h"

namespace Racing {

class TouchController {
  public:
    // A tap began on one half of the screen: true for the right half, false for the left half.
    static inline engine::Event<bool> OnTouch{"TouchController.OnTouch"};
};

}  // namespace Racing
