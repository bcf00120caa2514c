#pragma once
// Components: the behaviours and data that scene objects carry.
//
// A component type derives from ComponentOf<Self> (or ComponentOf<Self, SomeBase>), which gives it the
// copy used by cloning and tells the world which per-frame hooks it has. It lists the references it
// holds in RemapReferences, so that a clone's references point at the clone's own parts.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/recycling.h"

namespace engine {

class GameObject;
class Transform;
class CloneMap;
class World;
class Collider;
namespace ui {
class Control;
class Canvas;
}  // namespace ui

enum HookBits : unsigned { kHookUpdate = 1, kHookLateUpdate = 2 };

class Component {
  public:
    Component() = default;
    Component(const Component&) : Component() {}  // a copy is a new component: no object, no id yet
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Components live in recycled storage (engine/core/recycling.h): a destroyed component's block goes to
    // the next component of its size. A component type may not ask for more than the fundamental alignment.
    static void* operator new(std::size_t size) { return recycling::Allocate(size); }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void* operator new(std::size_t, std::align_val_t) = delete;
    static void operator delete(void* block, std::size_t size) noexcept { recycling::Release(block, size); }

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    SlotId id() const { return id_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Hooks, called by the world in the order that engine/scene/frame.h writes down.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // First touch between a trigger volume of this object and another one.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    // Cloning: a copy of the designer settings (the copy constructor), and the remapping of held references.
    virtual std::unique_ptr<Component> CloneComponent() const = 0;
    virtual void RemapReferences(CloneMap& /*map*/) {}
    virtual unsigned HookMask() const = 0;

    // The component as an interface control or canvas, or nullptr: the interface's walks ask every component
    // of every shown object, and a virtual call is far cheaper there than a dynamic_cast.
    virtual const ui::Control* AsControl() const { return nullptr; }
    virtual const ui::Canvas* AsCanvas() const { return nullptr; }

  private:
    friend class World;
    friend class GameObject;
    GameObject* object_ = nullptr;
    SlotId id_;
    bool enabled_ = true;
    bool awake_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool queuedForStart_ = false;
    bool doomed_ = false;
};

template <class Self, class Base = Component>
class ComponentOf : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    unsigned HookMask() const override {
        unsigned mask = 0;
        if constexpr (!std::is_same_v<decltype(&Self::Update), void (Component::*)()>) mask |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&Self::LateUpdate), void (Component::*)()>)
            mask |= kHookLateUpdate;
        return mask;
    }
    Ref<Self> SelfRef() { return Ref<Self>(static_cast<Self*>(this)); }
};

}  // namespace engine
