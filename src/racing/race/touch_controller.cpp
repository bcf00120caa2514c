#include "racing/race/touch_controller.h"

#include "engine/input/input.h"

namespace Racing {

engine::Vec2 LaneTapPoint(bool rightHalf) {
    const int w = engine::Input::screenWidth(), h = engine::Input::screenHeight();
    return {static_cast<float>(rightHalf ? w - w / 4 : w / 4), static_cast<float>(h / 2)};
}

void TouchController::Update() {
    // The press first: finding what lies under the pointer walks the interface.
    if (!engine::Input::GetMouseButtonDown(0)) return;
    if (engine::Input::IsPointerOverUI()) return;
    const float x = engine::Input::mousePosition().x;
    const float h = static_cast<float>(engine::Input::screenWidth() / 2);  // whole pixels, remainder dropped
    // At width 1081 h is 540, and a press at exactly 540 raises nothing.
    if (x > h) OnTouch.Raise(true);
    if (x < h) OnTouch.Raise(false);
}

void SwipeController::Update() {
    // Only a pointer that is down, or went down or up this frame, is asked about: finding what lies under it
    // walks the interface, and an idle pointer raises nothing whatever it hovers over.
    const bool active = engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0) ||
                        engine::Input::GetMouseButtonUp(0);
    if (active && engine::Input::IsPointerOverUI()) {
        isPrevPressed = true;
        return;
    }
    const engine::Vec2 p = engine::Input::mousePosition();
    if (isPrevPressed) {
        isPrevPressed = false;
    } else {
        if (engine::Input::GetMouseButtonDown(0)) {
            currentX = p.x;
            currentY = p.y;
            OnStart.Raise(currentX, currentY);
        }
        if (engine::Input::GetMouseButtonUp(0)) OnRelease.Raise(currentX, currentY);
        if (!engine::Input::GetMouseButton(0)) return;
        OnSwipe.Raise(p.x - currentX, p.y - currentY);
    }
    currentX = p.x;
    currentY = p.y;
}

}  // namespace Racing
