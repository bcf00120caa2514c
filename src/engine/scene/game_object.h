#pragma once
// A scene object: a name, a tag, an active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/recycling.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class World;

// Which loaded scene an object belongs to; kTemplateSpace holds templates, which run no hooks.
using SceneHandle = int;
inline constexpr SceneHandle kTemplateSpace = 0;

class GameObject {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return *name_; }
    void SetName(std::string name);
    const std::string& tag() const { return *tag_; }
    void SetTag(std::string tag) { tag_ = recycling::Share(std::move(tag)); }
    bool CompareTag(std::string_view tag) const { return *tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    SceneHandle scene() const { return scene_; }
    bool IsTemplate() const { return scene_ == kTemplateSpace; }
    // Destroy has been called; the object goes at the end of the frame.
    bool IsDoomed() const { return doomed_; }
    SlotId id() const { return id_; }
    Ref<GameObject> ref() { return Ref<GameObject>(this); }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a T whose designer settings `configure` fills in before its Awake runs, as a template's would be.
    template <class T, class F>
    T& AddConfigured(F&& configure) {
        auto c = std::make_unique<T>();
        configure(*c);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) return t;
        return nullptr;
    }
    // The first T on this object or below it, depth first; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Appends to `out` (a vector of T* with any allocator).
    template <class T, class A>
    void GetComponentsInChildren(std::vector<T*, A>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->doomed_) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    using ComponentList = recycling::PooledVector<std::unique_ptr<Component>>;
    const ComponentList& components() const { return components_; }

  private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> c);
    GameObject(World& world, recycling::SharedText name);
    // A destroyed object's next life: an object like a newly made one, named `name`.
    void Revive(recycling::SharedText name);
    // Lets go of the components and lists of an object that has been destroyed.
    void Retire();
    // The name of this object's clones: its own followed by "(Clone)", made once.
    const recycling::SharedText& CloneName() const;

    World* world_;
    SlotId id_;
    // Names and tags are shared texts: a clone shares its original's, so cloning copies no text.
    recycling::SharedText name_;
    recycling::SharedText tag_;
    mutable recycling::SharedText cloneName_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool doomed_ = false;
    SceneHandle scene_ = kTemplateSpace;
    Transform transform_;
    ComponentList components_;
};

// Inline: read for every listed component every frame.
inline Transform& Component::transform() const {
    return object_->transform();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

}  // namespace engine
