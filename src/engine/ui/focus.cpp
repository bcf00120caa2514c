/*
 * Keeps the focus that keys move among the buttons a pointer could click, and clicks what is
 * focused. MoveFocus and FocusNext fetch the current world's state, rebuild the list of candidates
 * from the controls shown at that moment, and store their choice through Focus. The state lives
 * with the event system, whose FocusOf drops a control that may no longer hold the focus before
 * handing the state out, so a control read from it here is visible and, if a button, interactable.
 */
#include "engine/ui/focus.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {
namespace {

struct Placed {
    Control* control;
    Rect rect;
};

// The buttons that focus can go to, in drawing order, with their screen rectangles.
std::vector<Placed> Focusable(const World& world) {
    // Holds every shown control, not just buttons, because whatever is drawn later may cover a
    // button.
    std::vector<Placed> shown;
    ForEachShownControl(world, Input::screenWidth(), Input::screenHeight(),
                        [&](const Control& c, const Rect& r, float) {
                            shown.push_back({const_cast<Control*>(&c), r});
                        });
    std::vector<Placed> out;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].control->kind() != Control::Kind::Button) continue;
        const auto* button = static_cast<const Button*>(shown[i].control);
        if (!button->interactable) continue;
        // What the pointer would meet at the button's centre: the last control drawn there that meets it.
        const Vec2 centre = shown[i].rect.centre();
        const Control* top = nullptr;
        // Starting at the button itself is enough, since earlier controls are drawn beneath it. A
        // label on top that is the button's child still resolves to the button through
        // ClickTarget; an unrelated panel on top does not, and rules the button out.
        for (size_t j = i; j < shown.size(); ++j)
            if (shown[j].control->raycastTarget && shown[j].rect.Contains(centre)) top = shown[j].control;
        if (top && detail::ClickTarget(top) == &button->gameObject()) out.push_back(shown[i]);
    }
    return out;
}

// The gap between [a0, a1] and [b0, b1]; 0 when they overlap.
float Gap(float a0, float a1, float b0, float b1) {
    // For [0, 10] and [14, 20] the differences are 4 and -20, so the gap is 4.
    return std::max({0.0f, b0 - a1, a0 - b1});
}

bool Focus(detail::FocusState& state, Control* control) {
    // Compared before the assignment below, which would otherwise hide the change. The ring turns
    // on even when the same control is focused again.
    const bool changed = state.control.get() != control;
    state.control = control;
    state.ringShown = control != nullptr;
    return changed;
}

detail::FocusState* CurrentFocus() {
    const World* world = World::Current();
    return world ? detail::FocusOf(*world) : nullptr;
}

}  // namespace

Control* FocusedControl() {
    detail::FocusState* state = CurrentFocus();
    return state ? state->control.get() : nullptr;
}

void SetFocusedControl(Control* control) {
    if (detail::FocusState* state = CurrentFocus()) Focus(*state, control);
}

bool IsFocusRingShown() {
    const detail::FocusState* state = CurrentFocus();
    return state && state->control && state->ringShown;
}

bool MoveFocus(Direction direction) {
    detail::FocusState* state = CurrentFocus();
    if (!state) return false;
    const std::vector<Placed> all = Focusable(*World::Current());
    if (all.empty()) return false;
    Control* current = state->control.get();
    if (!current) return Focus(*state, all.front().control);

    const Rect from = current->screenRect();
    const bool horizontal = direction == Direction::Left || direction == Direction::Right;
    // Screen y grows upwards, so Up counts as positive along with Right.
    const float sign = direction == Direction::Right || direction == Direction::Up ? 1.0f : -1.0f;
    const Placed* best = nullptr;
    float bestScore = 0, bestOffset = 0;
    for (const Placed& p : all) {
        if (p.control == current) continue;
        const Vec2 d = p.rect.centre() - from.centre();
        const float along = (horizontal ? d.x : d.y) * sign;
        if (along <= 0.5f) continue;  // not that way (half a pixel: rounding of centred layouts)
        const float beside = horizontal ? Gap(from.y, from.yMax(), p.rect.y, p.rect.yMax())
                                        : Gap(from.x, from.xMax(), p.rect.x, p.rect.xMax());
        // A button 100 ahead with no sideways gap scores 100 and beats one 60 ahead with a gap of
        // 30, which scores 120.
        const float score = along + 2 * beside;
        const float offset = std::abs(horizontal ? d.y : d.x);  // of two equally near, the one more in line
        if (!best || score < bestScore - 0.5f || (score < bestScore + 0.5f && offset < bestOffset)) {
            best = &p;
            bestScore = score;
            bestOffset = offset;
        }
    }
    if (best) return Focus(*state, best->control);
    state->ringShown = true;  // staying put still shows where the focus is
    return false;
}

bool FocusNext(bool backwards) {
    detail::FocusState* state = CurrentFocus();
    if (!state) return false;
    const std::vector<Placed> all = Focusable(*World::Current());
    if (all.empty()) return false;
    const Control* current = state->control.get();
    const auto at =
        std::find_if(all.begin(), all.end(), [&](const Placed& p) { return p.control == current; });
    const auto n = static_cast<std::ptrdiff_t>(all.size());
    std::ptrdiff_t next = 0;
    // A focused control outside the list, such as a covered button, is treated like no focus.
    // Going backwards adds n - 1 instead of subtracting 1, which keeps the remainder from going
    // negative: with 4 buttons, index 0 goes to 3.
    if (at == all.end())
        next = backwards ? n - 1 : 0;
    else
        next = ((at - all.begin()) + (backwards ? n - 1 : 1)) % n;
    return Focus(*state, all[static_cast<size_t>(next)].control);
}

bool ClickFocused() {
    Control* focused = FocusedControl();
    if (!focused) return false;
    // The handler may sit on a parent of the focused control. The result is true even if nothing
    // takes the click.
    if (GameObject* target = detail::ClickTarget(focused)) detail::Click(*target);
    return true;
}

}  // namespace engine::ui
