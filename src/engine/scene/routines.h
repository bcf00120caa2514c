#pragma once
// Resumable per-frame routines: a step that runs once when the routine starts and then once a frame (in the
// AfterUpdate phase, before the tweens) until it says it is done or its owner is destroyed.
//
//   engine::StartRoutine(*this, [this] { return Poll(); });   // true: run again next frame; false: done
#include <functional>
#include <vector>

#include "engine/scene/world.h"

namespace engine {

class Routines : public FrameSystem {
  public:
    explicit Routines(World& world) : world_(&world) {}
    void RunPhase(Phase phase) override;

    // Runs `step` now; keeps it if it returns true. A routine of a destroyed owner never runs again.
    void Start(Component& owner, std::function<bool()> step);
    size_t RunningCount() const { return running_.size(); }

  private:
    struct Routine {
        Ref<Component> owner;
        std::function<bool()> step;
        long startedIn;  // the frame whose step it has already had
    };
    World* world_;
    std::vector<Routine> running_, starting_;
    bool inPhase_ = false;
};

// Starts a routine in the current world.
void StartRoutine(Component& owner, std::function<bool()> step);

}  // namespace engine
