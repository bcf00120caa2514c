#pragma once
// Weak handles: an index into the world's slot table plus the serial of the occupant it was made for.
//
// A handle reads as none once its target is destroyed. Serials come from one counter shared by every
// world of the process, so a handle kept from an earlier world (a test's, say) never finds a new object.
#include <cstddef>
#include <cstdint>

namespace engine {

struct SlotId {
    uint32_t index = 0;
    uint32_t serial = 0;  // 0 is never issued: a default SlotId is none
    explicit operator bool() const { return serial != 0; }
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

class GameObject;
class Component;

// Resolves slot ids in the current world; defined in world.cpp.
GameObject* ResolveObject(SlotId id);
Component* ResolveComponent(SlotId id);

// A weak reference to a scene object or to a component of type T.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // NOLINT(google-explicit-constructor): handles are made from pointers all the time
    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    SlotId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    static Ref FromId(SlotId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

  private:
    SlotId id_;
};

}  // namespace engine
