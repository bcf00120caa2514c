#pragma once
// The pointer and the user interface: what the pointer is over, which control is selected, and clicks.
//
// Once a frame, before any component's Update (with the trigger phase), the press and release of the primary
// pointer (engine::Input) are matched against the controls of every enabled canvas: a press on a control
// that meets the pointer remembers the nearest object at or above it that takes clicks and selects it if it
// is an interactable button; a press anywhere else clears the selection from the next frame on (so that
// press, too, counts as over the interface); a release over that same object clicks it. The canvases set this
// up by themselves; a world without one has no interface. The focus that keys move is in focus.h.
#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Control;

// Implemented by components that answer clicks on their object (Button, link handlers).
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick() = 0;
};

// True when the pointer is over a shown control that meets the pointer, or while any control is selected.
bool IsPointerOverUI();
// The control at `screenPoint` that meets the pointer (the last drawn there), or nullptr.
Control* ControlAt(Vec2 screenPoint);
// The selected control, or nullptr; a selected control that stops showing is no longer selected.
Control* SelectedControl();
void SetSelectedControl(Control* control);
// Whether `object` was pressed and the pointer is still held over it (buttons draw pressed then).
bool IsHeldDown(const GameObject& object);

namespace detail {
// The focus of one world's interface (see focus.h).
struct FocusState {
    Ref<Control> control;
    bool ringShown = false;
};
// The focus of `world`, with a control that no longer may hold it already dropped; nullptr when the world
// has no interface.
FocusState* FocusOf(const World& world);
// The nearest object at or above the control's that takes clicks, if any.
GameObject* ClickTarget(const Control* control);
// Runs the click handlers of `object`, as a press and release of the pointer over it do.
void Click(GameObject& object);
// Called by canvases as they are enabled and disabled: the first registers the frame step with the world,
// the last removes it.
void AttachEvents(World& world);
void DetachEvents(World& world);
}  // namespace detail

}  // namespace engine::ui
