/*
 * Changes the state of objects and components and leaves the hooks that follow to the world. A
 * setter stores its value first and then calls the world, which reads the new state back from the
 * object. Retire empties a destroyed object in its slot, and Revive starts its next life there.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/world.h"

namespace engine {

namespace {
const recycling::SharedText& Untagged() {
    static const recycling::SharedText text = recycling::Share("Untagged");
    return text;
}
}  // namespace

GameObject::GameObject(World& world, std::string name)
    : GameObject(world, recycling::Share(std::move(name))) {}

GameObject::GameObject(World& world, recycling::SharedText name)
    : world_(&world), name_(std::move(name)), tag_(Untagged()), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
    name_ = recycling::Share(std::move(name));
    cloneName_.reset();
}

const recycling::SharedText& GameObject::CloneName() const {
    // Made when first asked for and kept until the name changes: "Coin" gives "Coin(Clone)", which
    // later clones share.
    if (!cloneName_) cloneName_ = recycling::Share(*name_ + "(Clone)");
    return cloneName_;
}

void GameObject::Revive(recycling::SharedText name) {
    name_ = std::move(name);
    tag_ = Untagged();
    cloneName_.reset();
    activeSelf_ = true;
    activeInHierarchy_ = true;
    doomed_ = false;
    scene_ = kTemplateSpace;
    transform_.Reset();
}

void GameObject::Retire() {
    // Destroying the list's components first, then letting go of the lists' blocks.
    components_.clear();
    ComponentList().swap(components_);
    transform_.Reset();
    name_.reset();
    tag_.reset();
    cloneName_.reset();
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Under an inactive parent this is false before and after the change, and no hook runs.
    const bool wasActive = activeInHierarchy_;
    activeSelf_ = active;
    world_->OnSetActive(*this, wasActive);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The world's call may run Awake, which needs the owner set and the component listed.
    ref.object_ = this;
    components_.push_back(std::move(c));
    world_->OnAttached(*this, ref);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (object_) object_->world().OnComponentEnabledChanged(*this);
}

}  // namespace engine
