#include "engine/ui/control.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"

namespace engine::ui {
namespace {

// The first control of an object, enabled or not (layout does not depend on what shows).
const Control* ControlOf(const GameObject& o) {
    for (const auto& c : o.components())
        if (const Control* control = c->AsControl()) return control;
    return nullptr;
}

struct Frame {
    Rect rect;
    float scale;
};

Frame ParentFrame(const GameObject& object, int w, int h);

// The rectangle that the children of `object` are laid out in: its control's, or what it got itself.
Frame ChildFrame(const GameObject& object, int w, int h) {
    const Frame own = ParentFrame(object, w, h);
    if (const Control* c = ControlOf(object)) return {c->Layout(own.rect, own.scale), own.scale};
    return own;
}

// The rectangle that the controls of `object` are laid out in, and the scale there.
Frame ParentFrame(const GameObject& object, int w, int h) {
    const Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
    for (const auto& c : object.components())
        if (const Canvas* canvas = c->AsCanvas()) return {screen, canvas->ScaleFactor(w, h)};
    const Transform* parent = object.transform().parent();
    if (!parent) return {screen, 1.0f};
    return ChildFrame(parent->gameObject(), w, h);
}

}  // namespace

void Control::PlaceAt(Vec2 pivot, Vec2 size, Vec2 offset) {
    anchorMin = anchorMax = pivot;
    offsetMin = offset - pivot * size;
    offsetMax = offsetMin + size;
}

void Control::Stretch(Vec2 min, Vec2 max, float margin) {
    anchorMin = min;
    anchorMax = max;
    offsetMin = Vec2(margin);
    offsetMax = Vec2(-margin);
}

Rect Control::Layout(const Rect& parent, float scale) const {
    const float x0 = parent.x + anchorMin.x * parent.width + offsetMin.x * scale;
    const float y0 = parent.y + anchorMin.y * parent.height + offsetMin.y * scale;
    const float x1 = parent.x + anchorMax.x * parent.width + offsetMax.x * scale;
    const float y1 = parent.y + anchorMax.y * parent.height + offsetMax.y * scale;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Control::ScreenRect(int w, int h) const {
    const Frame f = ParentFrame(gameObject(), w, h);
    return Layout(f.rect, f.scale);
}

Rect Control::screenRect() const {
    return ScreenRect(Input::screenWidth(), Input::screenHeight());
}

float Control::ScaleFactor(int w, int h) const {
    return ParentFrame(gameObject(), w, h).scale;
}

float Canvas::ScaleFactor(int w, int h) const {
    if (referenceWidth <= 0 || referenceHeight <= 0 || w <= 0 || h <= 0) return 1.0f;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float lw = std::log2(static_cast<float>(w) / referenceWidth);
    const float lh = std::log2(static_cast<float>(h) / referenceHeight);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::OnEnable() {
    EnabledList<Canvas>::Add(this);
    detail::AttachEvents(gameObject().world());
}

void Canvas::OnDisable() {
    EnabledList<Canvas>::Remove(this);
    detail::DetachEvents(gameObject().world());
}

void EnabledCanvases(const World& world, std::vector<const Canvas*>& out) {
    out.clear();
    for (const Canvas* c : EnabledList<Canvas>::All())
        if (EnabledList<Canvas>::InWorld(c, world)) out.push_back(c);
    // By sorting order; ties keep a fixed order (component slots), the same run after run.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->id().index < b->id().index;
    });
}

}  // namespace engine::ui
