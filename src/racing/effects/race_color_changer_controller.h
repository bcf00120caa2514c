#pragma once
// One shared colour cycle for many scene objects: in each step every registered object's taking-part
// materials blend, over the data's changeTime, from the colour they show to one colour drawn from the
// palette; the next step follows at once, without end.
//
// Who registers: the level, its main road parts at its start, and each decoration whose rule asks for colour
// changes. A registered object leaves the registry as soon as it is destroyed (through its state listener).
// An object registered during a step joins at the next one. A step that finds the registry empty ends the
// cycle for good; only a controller that has not yet found anything at its start waits for the first
// registration, so the level and the controller may start in either order.
//
// One step is one tween on the controller's own object, completing only while the controller lives: the
// blend reaches every material through this controller, so a destroyed object never leaves a tween behind.
// Registering and the steps allocate nothing once the registry's storage has grown.
#include <deque>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/tween/tween.h"
#include "racing/effects/object_state_listener.h"
#include "racing/effects/race_color_changer_data.h"

namespace Racing::Utils {

// One blending target: a renderer's own material copy and its parameter (named in the shared data).
struct MaterialParamInfoCommon {
    engine::MaterialPtr material;
    const std::string* paramName = nullptr;
    int paramIndex = -1;  // its place in the material's colours, found once at registration
};

class RaceColorChangerController : public engine::ComponentOf<RaceColorChangerController> {
  public:
    RaceColorChangerController() = default;
    RaceColorChangerController(const RaceColorChangerController& other) : data(other.data) {}

    // Designer setting.
    RaceColorChangerDataPtr data;

    // Registers the renderers' materials of `go` and its active descendants that take part; an object with
    // none is not registered. Registering twice appends the materials twice (both blend to the same colour).
    void AddGameObject(engine::GameObject& go);

    // The registered objects and their entries, in registration order (for tests and tools).
    size_t RegisteredCount() const;
    size_t EntryCount() const { return entries_.size(); }
    bool IsRegistered(engine::SlotId go) const;
    bool IsCycling() const { return static_cast<bool>(step_); }
    int StepsStarted() const { return stepsStarted_; }

    void Start() override;
    void OnDestroy() override;

  private:
    struct Entry {
        engine::SlotId object;
        MaterialParamInfoCommon info;
        engine::Rgba from;
        bool inStep = false;  // joined before the running step began
    };
    // The handler that one AddGameObject call joins to the object's OnDestroied, once per material.
    struct RemoveHandler {
        RaceColorChangerController* owner = nullptr;
        engine::SlotId object;
        int joinings = 0;  // runs still to come; the record is free at 0
        void Run();
    };

    void RemoveGameObject(engine::SlotId go);
    void ChangeColor();
    void StopChanging();
    void Blend(float t);
    void StepDone();

    // In kept blocks (engine/core/recycling.h): a controller comes with every race's level, and its lists
    // grow into the storage the last one left.
    engine::recycling::PooledVector<Entry> entries_;
    std::deque<RemoveHandler, engine::recycling::BlockAllocator<RemoveHandler>> handlers_;
    engine::recycling::PooledVector<RemoveHandler*> freeHandlers_;
    engine::recycling::PooledVector<engine::MeshRenderer*> renderers_;  // scratch of AddGameObject
    engine::TweenId step_;
    engine::Rgba stepColor_;
    bool started_ = false;
    bool waitingForFirst_ = false;
    int stepsStarted_ = 0;
};

}  // namespace Racing::Utils
