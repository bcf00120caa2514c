#pragma once
// Taps and drags of the primary pointer, as class-wide events. Both components ignore the pointer while it
// is over the user interface. Screen positions are pixels, x from the left and y from the bottom edge.
#include "engine/core/event.h"
#include "engine/math/math.h"
#include "engine/scene/world.h"

namespace Racing {

// Where a lane tap presses on the current screen: a quarter in from the right edge for the right half, from
// the left edge for the left half, at mid height. Well clear of the middle, where a tap counts for neither;
// every fed tap (the autoplay driver's, a kept run's, a menu script's) presses here, so all take the
// player's path through TouchController.
engine::Vec2 LaneTapPoint(bool rightHalf);

class TouchController : public engine::ComponentOf<TouchController> {
  public:
    // A tap began on one half of the screen: true for the right half, false for the left half.
    static inline engine::Event<bool> OnTouch{"TouchController.OnTouch"};
    void Update() override;
};

class SwipeController : public engine::ComponentOf<SwipeController> {
  public:
    static inline engine::Event<float, float> OnSwipe{"SwipeController.OnSwipe"};  // motion since last frame
    static inline engine::Event<float, float> OnStart{"SwipeController.OnStart"};  // press position
    static inline engine::Event<float, float> OnRelease{
        "SwipeController.OnRelease"};  // last remembered position
    void Update() override;

    float currentX = 0, currentY = 0;
    bool isPrevPressed = false;  // a pointer down was over the interface in the previous frame
};

}  // namespace Racing
