#pragma once
// The world: every scene object, its loaded scenes (engine/scene/scene_manager.h), its clock
// (engine/time/time.h), and the frame loop (engine/scene/frame.h).
//
// There is one current world at a time: the one made last (tests make a fresh one each). Handles,
// class-wide accessors such as Time and SceneManager, and singletons resolve against it.
//
// A destroyed object is gone for every caller at the end of its frame (handles read as none, finds skip it);
// its storage stays in its slot for the next object made there, and its components' storage goes back to
// the kept blocks (engine/core/recycling.h), so cloning and destroying all race long allocates nothing.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/clone_map.h"
#include "engine/scene/frame.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

namespace engine {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current_; }

    // A new object at the scene root of the active scene (or of `scene`).
    GameObject& CreateObject(std::string name);
    GameObject& CreateObject(std::string name, SceneHandle scene);
    // A new object in the template space: kept outside every scene, it runs no hooks and only serves
    // as the original of clones.
    GameObject& CreateTemplate(std::string name);

    // Deep-copies `original` and its subtree. The copy's root is named after the original followed by
    // "(Clone)"; references that point inside the original are remapped to the copy's own parts. The copy
    // goes below `parent` (keeping its local pose) or, without one, to the root of the active scene.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    // Destroys the object and its subtree at the end of this frame, or `delay` seconds of scaled time from
    // now. Destroying what is already gone or doomed does nothing.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Ref<GameObject> object, float delay = 0) { Destroy(object.get(), delay); }

    // One frame of `unscaledDeltaTime` real seconds, in the order of engine/scene/frame.h.
    void Frame(float unscaledDeltaTime);

    void AddSystem(Phase phase, FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // Whether any system runs in `phase` (a backend that draws has one in Phase::Draw).
    bool HasSystemIn(Phase phase) const;
    // The world's own system of type T (triggers, tweens), made and registered on first use.
    template <class T>
    T& GetSystem(Phase phase) {
        for (const auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        ownedSystems_.push_back(std::move(made));
        AddSystem(phase, &ref);
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& s : ownedSystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }

    size_t ObjectCount() const { return liveObjects_; }
    // Every object that carries a T, in creation order of the slots (not for per-frame use).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    // What the last world's teardown found still listening to class-wide events ("" when nothing).
    static const std::string& LastTeardownListeners();

    // A number that changes whenever any object's own active flag changes, any object is destroyed or the
    // current world changes: a reader that resolved handles and read active flags may keep what it found
    // for as long as this number and its handles stay the same.
    static uint64_t ActivityStamp() { return activityStamp_; }

    // Internal: used by handles, objects, components and the scene manager.
    GameObject* ResolveObject(SlotId id) const;
    Component* ResolveComponent(SlotId id) const;
    void OnAttached(GameObject& object, Component& component);
    void OnParentChanged(GameObject& object, bool wasActive);
    void OnSetActive(GameObject& object, bool wasActive);
    void OnComponentEnabledChanged(Component& component);
    SceneList& scenes() { return scenes_; }

  private:
    GameObject& NewObject(recycling::SharedText name, SceneHandle scene);
    void RegisterComponent(Component& c);
    // The copy of `original` and its subtree; the root's copy (isRoot) is named as a clone.
    GameObject& CloneTree(const GameObject& original, CloneMap& map, SceneHandle scene, Transform* parent,
                          bool isRoot);
    void WakeTree(GameObject& object);
    void UpdateActiveInHierarchy(GameObject& object, bool parentActive);
    void CollectActivity(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    void CallEnable(Component& c);
    void CallDisable(Component& c);
    void RunStarts();
    void RunHook(Component& c, void (Component::*hook)(), const char* hookName);
    // Logs the exception in flight that a hook of `c` threw; called from a catch block only.
    static void HookFailed(Component& c, const char* hookName);
    void RunSystems(Phase phase);
    void ProcessDestruction();
    void DestroyQueuedNow();
    void MarkDoomed(GameObject& object);
    void DestroyScene(SceneHandle scene);
    void SetSceneRecursive(GameObject& object, SceneHandle scene);
    friend class SceneList;  // destroys the objects of a scene it unloads

    static World* current_;
    static uint64_t activityStamp_;

    // A slot whose serial is 0 is free; it keeps the object that lived in it last (poisoned under
    // AddressSanitizer), and the next object made in that slot is that object revived.
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        uint32_t serial = 0;
    };
    static GameObject* Live(const ObjectSlot& s) { return s.serial ? s.object.get() : nullptr; }
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t serial = 0;
    };
    std::vector<ObjectSlot> objects_;
    std::vector<uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<uint32_t> freeComponents_;
    size_t liveObjects_ = 0;

    std::vector<Component*> startQueue_, startWork_;
    std::vector<Component*> updateList_, lateUpdateList_;
    std::vector<SlotId> destroyQueue_;
    // Destructions after a delay, as a heap by when they fall due on destroyClock_ (the scaled time of the
    // frames begun so far), so that a frame looks only at those that are due.
    struct DelayedDestroy {
        SlotId object;
        double due;
        uint64_t order;  // of the asking: equal times fall due in that order
    };
    std::vector<DelayedDestroy> delayed_;
    static bool LaterDue(const DelayedDestroy& a, const DelayedDestroy& b);  // the heap's order
    double destroyClock_ = 0;
    uint64_t delayedAsked_ = 0;
    // Scratch kept between clones and destructions, so that they allocate nothing once grown. Each user
    // swaps it out for the time it works, so a clone made from a hook inside another one stays correct.
    CloneMap cloneScratch_;
    std::vector<GameObject*> treeScratch_;
    bool anyDoomed_ = false;
    // One list per nesting of activity changes; a deque, so that a deeper one added from a hook leaves the
    // lists of the changes still being walked where they are.
    std::deque<std::vector<GameObject*>> activityScratch_;
    size_t activityDepth_ = 0;
    // The systems of each phase (by the phase's number), in the order they were added: a phase's walk
    // looks at its own alone.
    static constexpr size_t kPhases = static_cast<size_t>(Phase::Draw) + 1;
    std::vector<FrameSystem*> systems_[kPhases];
    std::vector<std::unique_ptr<FrameSystem>> ownedSystems_;
    int runningSystems_ = 0;   // RunSystems nesting; removals wait for the walk to end
    bool systemGaps_ = false;  // a list of systems_ holds removed entries (nullptr)
    void CloseSystemGaps();

    TimeState time_;
    SceneList scenes_;
};

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const ObjectSlot& s : objects_) {
        const GameObject* o = Live(s);
        if (!o || o->IsTemplate() || o->IsDoomed()) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
Ref<T>::Ref(T* target) {
    if (target) id_ = target->id();
}

template <class T>
T* Ref<T>::get() const {
    // Inline: handles are resolved many times a frame.
    const World* w = World::Current();
    if (!id_ || !w) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return w->ResolveObject(id_);
    } else {
        return static_cast<T*>(w->ResolveComponent(id_));
    }
}

inline GameObject* World::ResolveObject(SlotId id) const {
    if (id.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[id.index];
    return s.serial == id.serial ? s.object.get() : nullptr;
}

inline Component* World::ResolveComponent(SlotId id) const {
    if (id.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[id.index];
    return s.serial == id.serial ? s.component : nullptr;
}

}  // namespace engine
