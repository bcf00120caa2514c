#include "engine/ui/event_system.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_tree.h"

namespace engine::ui {
namespace {

class WorldEvents;
WorldEvents* running = nullptr;  // the state whose step runs now

// The interface state of one world, and its once-a-frame step.
class WorldEvents final : public FrameSystem {
  public:
    explicit WorldEvents(World& w) : world(w) {}
    void RunPhase(Phase phase) override {
        if (phase != Phase::Triggers) return;
        running = this;
        Step();
        running = nullptr;
    }
    void Step();

    World& world;
    int canvases = 0;
    Ref<GameObject> pressed;
    Ref<Control> selected;
    bool deselectNextFrame = false;
    detail::FocusState focus;
};

std::vector<std::unique_ptr<WorldEvents>>& All() {
    static std::vector<std::unique_ptr<WorldEvents>> all;
    return all;
}

// States whose last canvas went while their own step ran (a click that closes the interface): they leave the
// world at once but are freed only outside that step.
std::vector<std::unique_ptr<WorldEvents>>& Retired() {
    static std::vector<std::unique_ptr<WorldEvents>> retired;
    return retired;
}

WorldEvents* Find(const World* world) {
    for (auto& e : All())
        if (&e->world == world) return e.get();
    return nullptr;
}

WorldEvents* Current() {
    return Find(World::Current());
}

Control* HitTest(const World& world, Vec2 p) {
    const Control* hit = nullptr;
    ForEachShownControl(world, Input::screenWidth(), Input::screenHeight(),
                        [&](const Control& c, const Rect& r, float) {
                            if (c.raycastTarget && r.Contains(p)) hit = &c;
                        });
    return const_cast<Control*>(hit);
}

bool TakesClicks(const GameObject& o) {
    return std::any_of(o.components().begin(), o.components().end(),
                       [](const auto& c) { return dynamic_cast<PointerClickHandler*>(c.get()) != nullptr; });
}

bool MayKeepFocus(const Control& c) {
    return c.IsVisible() && (c.kind() != Control::Kind::Button || static_cast<const Button&>(c).interactable);
}

void WorldEvents::Step() {
    detail::FocusOf(world);  // drops a focus that went, even on frames when nobody asks
    if (deselectNextFrame) selected.reset();
    deselectNextFrame = false;
    if (Control* s = selected.get(); s && !s->IsVisible()) selected.reset();
    if (Input::GetMouseButtonDown()) {
        GameObject* target = detail::ClickTarget(HitTest(world, Input::mousePosition()));
        pressed = target;
        Button* button = target ? target->GetComponent<Button>() : nullptr;
        if (button && button->interactable) {
            selected = button;
            focus = {button, false};  // the pointer moves the focus without showing the ring
        } else if (selected) {
            // A press away from the selection ends it, but only from the next frame: while a control is
            // selected the game ignores the pointer, this press included.
            deselectNextFrame = true;
        }
    }
    if (Input::GetMouseButtonUp()) {
        GameObject* was = pressed.get();
        pressed.reset();
        if (was && detail::ClickTarget(HitTest(world, Input::mousePosition())) == was) detail::Click(*was);
    }
}

}  // namespace

bool IsPointerOverUI() {
    if (SelectedControl()) return true;
    return ControlAt(Input::mousePosition()) != nullptr;
}

Control* ControlAt(Vec2 screenPoint) {
    const World* world = World::Current();
    return world && Find(world) ? HitTest(*world, screenPoint) : nullptr;
}

Control* SelectedControl() {
    WorldEvents* e = Current();
    if (!e) return nullptr;
    Control* s = e->selected.get();
    return s && s->IsVisible() ? s : nullptr;
}

void SetSelectedControl(Control* control) {
    if (WorldEvents* e = Current()) e->selected = control;
}

bool IsHeldDown(const GameObject& object) {
    const WorldEvents* e = Find(&object.world());
    if (!e || e->pressed.get() != &object || !Input::GetMouseButton()) return false;
    return detail::ClickTarget(HitTest(object.world(), Input::mousePosition())) == &object;
}

namespace detail {

FocusState* FocusOf(const World& world) {
    WorldEvents* e = Find(&world);
    if (!e) return nullptr;
    if (const Control* c = e->focus.control.get(); c && !MayKeepFocus(*c)) e->focus = {};
    return &e->focus;
}

GameObject* ClickTarget(const Control* control) {
    for (Transform* t = control ? &control->transform() : nullptr; t; t = t->parent())
        if (TakesClicks(t->gameObject())) return &t->gameObject();
    return nullptr;
}

void Click(GameObject& object) {
    // Handlers may change the object's components: collect them first, and check each is still there.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : object.components())
        if (dynamic_cast<PointerClickHandler*>(c.get())) handlers.emplace_back(c.get());
    for (const Ref<Component>& h : handlers) {
        Component* c = h.get();
        if (c && c->isActiveAndEnabled()) dynamic_cast<PointerClickHandler*>(c)->OnPointerClick();
    }
}

void AttachEvents(World& world) {
    if (!running) Retired().clear();
    WorldEvents* e = Find(&world);
    if (!e) {
        All().push_back(std::make_unique<WorldEvents>(world));
        e = All().back().get();
        world.AddSystem(Phase::Triggers, e);
    }
    ++e->canvases;
}

void DetachEvents(World& world) {
    if (!running) Retired().clear();
    WorldEvents* e = Find(&world);
    if (!e || --e->canvases > 0) return;
    world.RemoveSystem(e);
    auto it = std::find_if(All().begin(), All().end(), [e](const auto& p) { return p.get() == e; });
    if (e == running) Retired().push_back(std::move(*it));
    All().erase(it);
}

}  // namespace detail
}  // namespace engine::ui
