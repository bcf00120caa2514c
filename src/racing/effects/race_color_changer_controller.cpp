/*
 * Keeps a flat list of materials, each with the id of its owning object, and drives them by one
 * tween at a time. A step draws a colour, notes what each material shows and blends between the
 * two; its completion starts the next. Registration also joins the owner's destruction event,
 * which takes its entries out again, and the controller's own destruction undoes those joinings.
 */
#include "racing/effects/race_color_changer_controller.h"

#include <algorithm>

#include "engine/core/random.h"

namespace Racing::Utils {

void RaceColorChangerController::RemoveHandler::Run() {
    // After the first run the object is gone from the registry; the later runs find nothing to remove.
    owner->RemoveGameObject(object);
    // An object with three matching materials runs this three times, taking `joinings` from 3 to
    // 0. The record is freed only at the last run, since reusing it earlier would let the
    // remaining runs act for another object.
    if (--joinings == 0) engine::recycling::AppendWithRoom(owner->freeHandlers_, this);
}

void RaceColorChangerController::AddGameObject(engine::GameObject& go) {
    if (!data) return;
    renderers_.clear();
    go.GetComponentsInChildren<engine::MeshRenderer>(renderers_);
    RemoveHandler* handler = nullptr;
    for (engine::MeshRenderer* renderer : renderers_) {
        for (const engine::MaterialPtr& material : renderer->materials()) {
            const MaterialParamInfo* entry = data->Match(*material);
            if (!entry) continue;
            // A match has the parameter, so its place is found here once rather than by name every frame.
            const int index = material->ColorIndex(entry->paramName);
            // The start colour is still blank and `inStep` false, so a running blend passes this
            // entry over until the next step reads its colour.
            engine::recycling::AppendWithRoom(
                entries_, Entry{go.id(), {material, &entry->paramName, index}, {}, false});
            // A record is taken at the first match only, so an object without one leaves no
            // joining behind.
            if (!handler) {
                if (freeHandlers_.empty()) {
                    // Growing a deque at its end leaves its elements where they are; the joined
                    // callbacks and the free list hold pointers to them.
                    handlers_.emplace_back();
                    engine::recycling::AppendWithRoom(freeHandlers_, &handlers_.back());
                }
                handler = freeHandlers_.back();
                freeHandlers_.pop_back();
                *handler = {this, go.id(), 0};
            }
            ++handler->joinings;
            ObjectStateExtensions::GetStateListener(go).JoinOnDestroied(
                StateCallback::Of<&RemoveHandler::Run>(handler));
        }
    }
    // Clearing the flag first means one start only; later registrations don't launch a second
    // tween beside the running one.
    if (handler && waitingForFirst_) {
        waitingForFirst_ = false;
        ChangeColor();
    }
}

size_t RaceColorChangerController::RegisteredCount() const {
    size_t n = 0;
    // Counts runs of equal ids: A, A, B gives 2. This relies on one call appending an object's
    // entries side by side.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (i == 0 || !(entries_[i].object == entries_[i - 1].object)) ++n;
    return n;
}

bool RaceColorChangerController::IsRegistered(engine::SlotId go) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.object == go; });
}

void RaceColorChangerController::RemoveGameObject(engine::SlotId go) {
    std::erase_if(entries_, [&](const Entry& e) { return e.object == go; });
}

void RaceColorChangerController::Start() {
    started_ = true;
    // ChangeColor uses `data` unchecked. The waiting flag is set only past this test, so a start
    // from AddGameObject is covered too.
    if (!data || !data->CanCycle()) return;
    if (entries_.empty()) {
        waitingForFirst_ = true;
        return;
    }
    ChangeColor();
}

void RaceColorChangerController::ChangeColor() {
    const std::vector<engine::Rgba>& colors = data->Colors();
    // The same colour may be drawn twice running; such a step leaves the materials that were in
    // the last one as they are.
    stepColor_ = colors[static_cast<size_t>(engine::random::Range(0, static_cast<int>(colors.size())))];
    step_ = {};
    if (entries_.empty()) return;  // nothing to blend: no step ends, and the cycle is over
    for (Entry& e : entries_) {
        e.from = e.info.material->ColorAt(e.info.paramIndex);
        e.inStep = true;
    }
    ++stepsStarted_;
    engine::Tweener& tweens = engine::Tweens();
    step_ = tweens.Value(gameObject(), 0.0f, 1.0f, data->ChangeTime(), [this](float t) { Blend(t); });
    tweens.SetEase(step_, engine::Ease::InOutSine)
        .OnComplete(
            step_, [this] { StepDone(); }, this);
}

void RaceColorChangerController::Blend(float t) {
    // Blends from the stored start, not from the colour now shown, so the result depends on `t`
    // and not on how many frames came before.
    for (const Entry& e : entries_)
        if (e.inStep) e.info.material->SetColorAt(e.info.paramIndex, BlendColor(e.from, stepColor_, t));
}

void RaceColorChangerController::StopChanging() {
    if (step_) engine::Tweens().Cancel(step_);
    step_ = {};
}

void RaceColorChangerController::StepDone() {
    StopChanging();
    ChangeColor();
}

void RaceColorChangerController::OnDestroy() {
    StopChanging();
    // Objects that outlive the controller must not call into it afterwards.
    for (RemoveHandler& h : handlers_) {
        // At 0 the record has no joining left to undo.
        if (h.joinings == 0) continue;
        // A doomed object's listener may still fire later in this frame's destruction: leave it too.
        if (engine::GameObject* go = engine::ResolveObject(h.object))
            for (const auto& c : go->components())
                if (auto* listener = dynamic_cast<ObjectStateListener*>(c.get()))
                    for (; h.joinings > 0; --h.joinings)
                        listener->LeaveOnDestroied(StateCallback::Of<&RemoveHandler::Run>(&h));
        // Also reached when the object no longer resolves and there is no listener to leave.
        h.joinings = 0;
    }
    entries_.clear();
}

}  // namespace Racing::Utils
