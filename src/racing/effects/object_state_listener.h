#pragma once
// Per-object notifications: any code can hear when a scene object is enabled, disabled or destroyed,
// without that object's own code knowing about it.
//
// ObjectStateExtensions::GetStateListener(obj) attaches a small listener component to `obj` (once) and
// hands out its IStateListener. Callbacks are comparable delegates (an object and a member function, or a
// free function), so that leaving can find the very joining to remove. Joining the same callback n times
// runs it n times. Nothing here allocates while events fire; joining grows a list (whose storage is reused).
#include <vector>

#include "engine/core/recycling.h"
#include "engine/scene/world.h"

namespace Racing::Utils {

// A callback with no arguments and no result that can be compared with another one.
struct StateCallback {
    void* target = nullptr;
    void (*thunk)(void*) = nullptr;

    void operator()() const { thunk(target); }
    friend bool operator==(const StateCallback&, const StateCallback&) = default;

    // `Member` of `object`; the object must outlive its joining (leave before it goes).
    template <auto Member, class T>
    static StateCallback Of(T* object) {
        return {object, [](void* t) { (static_cast<T*>(t)->*Member)(); }};
    }
    template <auto Function>
    static StateCallback Of() {
        return {nullptr, [](void*) { Function(); }};
    }
};

// The callbacks of one event, run in the order of joining.
class StateEvent {
  public:
    void Join(StateCallback callback) { callbacks_.push_back(callback); }
    // Removes the last joining of `callback`, if there is one.
    void Leave(StateCallback callback);
    void Clear() { callbacks_.clear(); }
    // Runs the callbacks joined when the raise began, in joining order. A callback may join, leave or clear
    // while it runs: a callback joined meanwhile first runs at the next raise, and the walk never reads past
    // the end of a list that shrank (a leave during a raise can make one later callback miss that raise).
    void Invoke() const;
    size_t size() const { return callbacks_.size(); }

  private:
    // A listener's lists take the storage of listeners destroyed before, so joining on a fresh clone
    // allocates nothing once a race has warmed up.
    engine::recycling::PooledVector<StateCallback> callbacks_;
};

class IStateListener {
  public:
    virtual void JoinOnEnabled(StateCallback callback) = 0;
    virtual void LeaveOnEnabled(StateCallback callback) = 0;
    virtual void JoinOnDisabled(StateCallback callback) = 0;
    virtual void LeaveOnDisabled(StateCallback callback) = 0;
    virtual void JoinOnDestroied(StateCallback callback) = 0;
    virtual void LeaveOnDestroied(StateCallback callback) = 0;
    // Drops every callback of the three events; the listener stays and later joinings work as before.
    virtual void Dispose() = 0;

  protected:
    ~IStateListener() = default;  // owned by its scene object, never deleted through this interface
};

// The listener component. It belongs to the object that carries it and goes with it. A clone of an object
// that carries one gets a listener with no callbacks: callbacks belong to whoever joined them on the
// original, never to the copy.
class ObjectStateListener final : public engine::ComponentOf<ObjectStateListener>, public IStateListener {
  public:
    ObjectStateListener() = default;
    ObjectStateListener(const ObjectStateListener&) : ObjectStateListener() {}

    StateEvent OnEnabled, OnDisabled, OnDestroied;

    void JoinOnEnabled(StateCallback callback) override { OnEnabled.Join(callback); }
    void LeaveOnEnabled(StateCallback callback) override { OnEnabled.Leave(callback); }
    void JoinOnDisabled(StateCallback callback) override { OnDisabled.Join(callback); }
    void LeaveOnDisabled(StateCallback callback) override { OnDisabled.Leave(callback); }
    void JoinOnDestroied(StateCallback callback) override { OnDestroied.Join(callback); }
    void LeaveOnDestroied(StateCallback callback) override { OnDestroied.Leave(callback); }
    void Dispose() override;

    void OnEnable() override { TryInvoke(OnEnabled); }
    void OnDisable() override { TryInvoke(OnDisabled); }
    void OnDestroy() override { TryInvoke(OnDestroied); }

  private:
    static void TryInvoke(const StateEvent& action) { action.Invoke(); }
};

class ObjectStateExtensions {
  public:
    ObjectStateExtensions() = delete;
    // The listener of `obj`, added first when the object carries none; never a second one.
    static IStateListener& GetStateListener(engine::GameObject& obj);
};

}  // namespace Racing::Utils
