#pragma once
// The object pool: clones of templates made once and then recycled, so that road objects that come and
// go all race long are not cloned and destroyed again and again.
//
// A pool belongs to one template and is named after it (the template object's name). Idle clones are
// deactivated and parked below their pool's wrapper object, itself below the PoolManager's object; a clone
// that is taken is activated, detached to the scene root and placed; a clone given back is deactivated and
// parked again. The pool owns its idle clones and the wrappers. A clone handed out belongs to the caller
// until it comes back; the caller may parent it under its own objects and destroy it with them, and the
// pool then merely forgets it at the next Clear.
//
// Misuse and exhaustion are raised to the caller as PoolError; no caller handles them, so the error ends
// the calling component's step and the engine logs it.
//
// Cost: after a pool has held a clone once, taking it and giving it back allocate nothing: the lists keep
// their capacity, and the nodes of the in-use map are recycled.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/world.h"

namespace Racing::Utils {

class PoolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class PoolManager : public engine::ComponentOf<PoolManager> {
  public:
    // The pool of the scene, set when its component wakes (never cleared; reads as none once it is gone).
    static inline engine::Ref<PoolManager> instance;

    struct PoolConfig {
        engine::Ref<engine::GameObject> Prefab;  // the template the pool clones
        int InitialCount = 2;                    // clones made when the pool is created
        int MaximumCount =
            100;  // limit on clones handed out at one time, checked when a take finds none idle

        engine::GameObject* Wrapper() const { return wrapper.get(); }
        void SetWrapper(engine::GameObject* w) { wrapper = w; }
        int ItemsInUse() const { return itemsInUse; }
        void SetItemsInUse(int count) { itemsInUse = count; }

      private:
        engine::Ref<engine::GameObject> wrapper;  // parent of the pool's idle clones
        int itemsInUse = 0;                       // this pool's clones handed out now
    };

    // A refill of one pool. The pointers point into the pool's own entries of `storage` and
    // `poolConfigsByName`, which never move while the pool exists.
    struct PoolFillRequest {
        std::vector<engine::Ref<engine::GameObject>>* VacantObjects = nullptr;  // where new clones go
        PoolConfig* Config = nullptr;                                           // the pool to refill
        int ToFillCount = 0;  // 1 for the refill of a take, 3 for a recorded request; not consulted
    };

    PoolManager();
    // A copied PoolManager (a clone of its object) starts with no pools of its own.
    PoolManager(const PoolManager&) : PoolManager() {}

    // Creates the pool of `prefab` with `initialCount` idle clones, unless a pool of its name exists
    // (that pool keeps its counts and its template). Throws PoolError for a clone passed as a template.
    void InitPoolingPrefab(engine::GameObject& prefab, int initialCount);

    // Takes a clone of `prefab` (creating its pool with 10 clones first if it has none), active, at the
    // scene root, at the world origin with no rotation or at the given world pose. Throws PoolError when
    // the pool has MaximumCount clones handed out and none idle.
    engine::GameObject& GetFromPool(engine::GameObject& prefab);
    engine::GameObject& GetFromPool(engine::GameObject& prefab, engine::Vec3 position, engine::Quat rotation);
    // The same for a component of a template: pools its object and returns the clone's T.
    template <class T>
    T* GetFromPool(T& prefabComponent) {
        return GetFromPool(prefabComponent.gameObject()).template GetComponent<T>();
    }
    template <class T>
    T* GetFromPool(T& prefabComponent, engine::Vec3 position, engine::Quat rotation) {
        return GetFromPool(prefabComponent.gameObject(), position, rotation).template GetComponent<T>();
    }

    // Gives a clone back: true when it was handed out (now parked) or is already parked below the pool;
    // false, changing nothing, for anything else or for none.
    bool ReturnToPool(engine::GameObject* obj);
    bool ReturnToPool(const engine::Component& objComponent) {
        return ReturnToPool(&objComponent.gameObject());
    }

    // The template of a clone that is handed out; nullptr for anything else (an idle clone included).
    engine::GameObject* PrefabOf(const engine::GameObject* obj) const;

    // Forgets every pool: destroys the wrappers with their idle clones (at the end of the frame) and
    // forgets the clones handed out, which their owners destroy.
    void Clear();

    // Read-only views, for the game's own checks and its tests.
    const std::vector<engine::Ref<engine::GameObject>>* IdleClones(const std::string& poolName) const;
    const PoolConfig* ConfigOf(const std::string& poolName) const;
    const PoolFillRequest* FillRequestOf(const std::string& poolName) const;
    size_t ItemsInUseCount() const { return itemsInUse.size(); }
    // Entries of the map of handed-out clones kept for the clones alive, in use or spare: as many as the most
    // clones alive at once, however many races have made and cleared theirs.
    size_t KeptEntries() const { return spareInUseNodes_.size() + itemsInUse.size(); }
    size_t PoolCount() const { return storage.size(); }
    // Clones this pool has made in its life (filling and growing its pools).
    long ClonesMade() const { return clonesMade_; }

    void Awake() override { instance = SelfRef(); }

  private:
    using ObjectKey = uint64_t;  // a scene object by identity: its slot index and serial
    static ObjectKey KeyOf(const engine::GameObject& obj);

    engine::GameObject& GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position,
                                               engine::Quat rotation);
    void InitCustomConfig(PoolConfig config);
    engine::GameObject& InitObject(PoolConfig& config);
    int CompleteRequest(PoolFillRequest request);

    std::unordered_map<std::string, std::vector<engine::Ref<engine::GameObject>>> storage;
    long clonesMade_ = 0;
    long clonesAlive_ = 0;  // clones made since the last Clear; each has an entry, in use or spare
    // The value is the pool's name, pointing at its key in `storage` (stable while the pool exists).
    std::unordered_map<ObjectKey, const std::string*> itemsInUse;
    std::unordered_map<std::string, PoolConfig> poolConfigsByName;
    std::unordered_map<std::string, PoolFillRequest> fillRequests;
    std::vector<decltype(fillRequests)::node_type> spareRequestNodes_;
    static constexpr size_t kPoolNameRoom = 64;

    // Nodes of `itemsInUse` kept from give-backs, so that the next take reuses one instead of allocating.
    std::vector<decltype(itemsInUse)::node_type> spareInUseNodes_;
};

}  // namespace Racing::Utils
