#pragma once
// The focused control: the one that keys or a gamepad act on, apart from the pointer.
//
// The focus is not the pointer's selection: it never counts as the pointer being over the interface, so a
// focused pause button does not swallow taps on the road. The engine decides no keys: the game calls these
// functions from its own key map (arrows to MoveFocus, Tab to FocusNext, Enter to ClickFocused, say).
//
// Focus can go to a button that the player could click: shown, interactable, and the control that the
// pointer meets at its centre belongs to it (not covered by another control that meets the pointer). A
// focused control that stops showing or becomes non-interactable (hidden, disabled, destroyed) loses the
// focus for good; it does not come back when the control shows again. A press of the pointer on a button
// moves the focus there quietly, without the ring; the focus that the game moves shows the ring (see
// BuildUiDrawList).
//
// Everything acts on the current world's interface; a world without an enabled canvas has no focus.
namespace engine::ui {

class Control;

enum class Direction { Up, Down, Left, Right };

// The focused control, or nullptr.
Control* FocusedControl();
// Focuses `control` (any shown control; nullptr clears the focus) and shows the ring.
void SetFocusedControl(Control* control);
// Whether the ring shows around the focused control: the game moved the focus there, not the pointer.
bool IsFocusRingShown();
// Moves the focus to the nearest focusable button whose centre lies in `direction` from the focused one's,
// by screen geometry: distance along the direction, with a button off to the side counting twice its gap
// beside the focused one. With nothing focused, focuses the first focusable button in drawing order. True
// when the focus changed (it stays put when no button lies that way).
bool MoveFocus(Direction direction);
// The next (or previous) focusable button in drawing order, wrapping round at the ends; with nothing
// focused, the first (or last). True when the focus changed.
bool FocusNext(bool backwards = false);
// Clicks the focused control as a pointer click would (its object's click handlers, and the button only if
// interactable). True when there was a focused control to click.
bool ClickFocused();

}  // namespace engine::ui
