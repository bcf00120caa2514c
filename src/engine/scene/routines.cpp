#include "engine/scene/routines.h"

#include <algorithm>

namespace engine {

void Routines::Start(Component& owner, std::function<bool()> step) {
    if (!step || !step()) return;
    // Started during the walk (a routine's step starting another): it joins from the next frame.
    (inPhase_ ? starting_ : running_)
        .push_back({Ref<Component>(&owner), std::move(step), world_->time().frameCount});
}

void Routines::RunPhase(Phase phase) {
    if (phase != Phase::AfterUpdate) return;
    inPhase_ = true;
    const long frame = world_->time().frameCount;
    for (Routine& r : running_) {
        if (r.startedIn == frame) continue;  // its first step ran when it started, in this frame
        const Component* owner = r.owner.get();
        if (!owner || !r.step || !r.step()) r.step = nullptr;
    }
    inPhase_ = false;
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Routine& r) { return !r.step; }),
                   running_.end());
    for (Routine& r : starting_)
        running_.push_back(std::move(r));
    starting_.clear();
}

void StartRoutine(Component& owner, std::function<bool()> step) {
    owner.gameObject().world().GetSystem<Routines>(Phase::AfterUpdate).Start(owner, std::move(step));
}

}  // namespace engine
