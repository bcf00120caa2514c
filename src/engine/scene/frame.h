#pragma once
// The order of one frame. Every backend runs World::Frame, which keeps to it:
//
//   1. Input is sampled (the backend fills engine::Input before calling Frame).
//   2. Scene loads that have finished are completed: their objects are created, then the loaded
//      notification runs. Scene unloads requested earlier are carried out here too.
//   3. Components that have been enabled and have not started yet run Start.
//   4. Trigger contacts are found and reported (systems of phase Triggers).
//   5. Every component's Update; then systems of phase AfterUpdate (routines, then tweens).
//   6. Every component's LateUpdate (cameras follow here); then systems of phase BeforeDraw, which place
//      what depends on where the cameras ended up.
//   7. The backend draws the scenes and the UI (systems of phase Draw).
//   8. Deferred destruction: objects destroyed during the frame, and delayed destructions that are due.
//
// Lifecycle of a component on a live object: Awake when it is added (or when its clone is made),
// OnEnable each time it becomes enabled on an active object, Start once before its first Update,
// OnDisable each time it stops being enabled or active, OnDestroy when its object is destroyed (after
// OnDisable). Objects of the template space (see World::CreateTemplate) run none of these hooks.
namespace engine {

enum class Phase { Triggers, AfterUpdate, BeforeDraw, Draw };

// A piece of the engine that runs once a frame in a phase (triggers, tweens, drawing).
class FrameSystem {
  public:
    virtual ~FrameSystem() = default;
    virtual void RunPhase(Phase phase) = 0;
};

}  // namespace engine
