/*
 * Owns the objects, runs their component hooks and drives the frame. Objects and components get
 * ids made of a slot index and a serial, and freed slots are used again with a new serial.
 * Activity changes, parenting and cloning come together in UpdateActiveInHierarchy, which runs
 * Awake, OnEnable and OnDisable; enabling queues a component for RunStarts, which puts it on the
 * per-frame lists. Destroy only marks and queues, and components are freed in DestroyQueuedNow,
 * after their last hooks. Exceptions from hooks are caught and logged, so a throwing one does not
 * stop the rest.
 */
#include "engine/scene/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/recycling.h"
#include "engine/log/log.h"

namespace engine {

World* World::current_ = nullptr;
uint64_t World::activityStamp_ = 0;

namespace {
// One serial counter for every world of the process (see handle.h).
uint32_t NextSerial() {
    static uint32_t serial = 0;
    // Serial 0 marks a free slot, so the counter skips it when it wraps: after 4294967295 comes 1.
    if (++serial == 0) serial = 1;
    return serial;
}

std::string& TeardownListeners() {
    static std::string text;
    return text;
}

std::string TypeName(const Component& c) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(c).name();
    std::free(name);
    return out;
}
}  // namespace

GameObject* ResolveObject(SlotId id) {
    World* w = World::Current();
    return w ? w->ResolveObject(id) : nullptr;
}

Component* ResolveComponent(SlotId id) {
    World* w = World::Current();
    return w ? w->ResolveComponent(id) : nullptr;
}

World::World() {
    current_ = this;
    ++activityStamp_;
    // The lists a frame fills start with room for a busy race; past that they grow fourfold
    // (recycling::AppendWithRoom), so a race rarely outgrows what the races before it needed.
    constexpr size_t kRoom = 256;
    for (auto* list : {&startQueue_, &startWork_, &updateList_, &lateUpdateList_})
        list->reserve(kRoom);
    destroyQueue_.reserve(kRoom);
    delayed_.reserve(kRoom);
    freeObjects_.reserve(kRoom);
    freeComponents_.reserve(kRoom);
}

World::~World() {
    // Every live object is destroyed with its hooks; then templates go, which run none.
    for (ObjectSlot& s : objects_)
        if (GameObject* o = Live(s); o && !o->transform().parent()) Destroy(o);
    DestroyQueuedNow();
    for (ObjectSlot& s : objects_) {
        // Retired objects stay poisoned in their slots, and the destructor would touch that
        // memory, so the poison is lifted first.
        if (s.object) recycling::Unpoison(s.object.get(), sizeof(GameObject));
        s.object.reset();
    }
    // Asked after the objects are gone, so their OnDisable and OnDestroy have had their chance to
    // stop listening. The text is kept in a static, outliving this world, until the next teardown
    // overwrites it.
    TeardownListeners() = EventBase::Listening();
    if (!TeardownListeners().empty()) {
        log::Error("World", "still listening after teardown: " + TeardownListeners());
        EventBase::ResetAll();
    }
    // A newer world may already be the current one (made before this one was dropped); it stays current.
    if (current_ == this) current_ = nullptr;
    ++activityStamp_;
}

const std::string& World::LastTeardownListeners() {
    return TeardownListeners();
}

// Takes the slot freed last, or adds one at the end. A slot that still holds a retired object
// revives it in place instead of allocating a new one; the poison has to go before Revive writes
// to it.
GameObject& World::NewObject(recycling::SharedText name, SceneHandle scene) {
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        recycling::AppendWithRoom(objects_, ObjectSlot{});
    }
    ObjectSlot& slot = objects_[index];
    if (slot.object) {
        recycling::Unpoison(slot.object.get(), sizeof(GameObject));
        slot.object->Revive(std::move(name));
    } else {
        slot.object.reset(new GameObject(*this, std::move(name)));
    }
    // A new serial gives this object an id that differs from those of the slot's earlier objects:
    // {5, 12} may be followed by {5, 40}.
    slot.serial = NextSerial();
    slot.object->id_ = {index, slot.serial};
    slot.object->scene_ = scene;
    ++liveObjects_;
    return *slot.object;
}

GameObject& World::CreateObject(std::string name) {
    return NewObject(recycling::Share(std::move(name)), scenes_.active);
}

GameObject& World::CreateObject(std::string name, SceneHandle scene) {
    return NewObject(recycling::Share(std::move(name)), scene);
}

GameObject& World::CreateTemplate(std::string name) {
    return NewObject(recycling::Share(std::move(name)), kTemplateSpace);
}

void World::RegisterComponent(Component& c) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        recycling::AppendWithRoom(components_, ComponentSlot{});
    }
    components_[index] = {&c, NextSerial()};
    c.id_ = {index, components_[index].serial};
}

void World::OnAttached(GameObject& object, Component& c) {
    RegisterComponent(c);
    if (object.IsTemplate() || !object.activeInHierarchy()) return;
    // Set before the hook, so that an Awake which switches its own component off and on does not
    // run Awake again.
    c.awake_ = true;
    RunHook(c, &Component::Awake, "Awake");
    if (c.enabled_ && !c.doomed_) CallEnable(c);
}

void World::CallEnable(Component& c) {
    // The flag pairs the hooks: OnEnable and OnDisable take turns, however many paths ask for
    // them.
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    RunHook(c, &Component::OnEnable, "OnEnable");
    // queuedForStart_ keeps a component that is switched off and on before its Start from standing
    // in the queue twice.
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        recycling::AppendWithRoom(startQueue_, &c);
    }
}

void World::CallDisable(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    RunHook(c, &Component::OnDisable, "OnDisable");
}

void World::OnComponentEnabledChanged(Component& c) {
    GameObject& o = c.gameObject();
    if (o.IsTemplate() || !o.activeInHierarchy() || c.doomed_) return;
    if (c.enabled_) {
        if (!c.awake_) {
            c.awake_ = true;
            RunHook(c, &Component::Awake, "Awake");
        }
        CallEnable(c);
    } else {
        CallDisable(c);
    }
}

void World::CollectActivity(GameObject& o, bool parentActive, std::vector<GameObject*>& changed) {
    const bool now = parentActive && o.activeSelf_;
    // What lies below depends on this object's state and its own flags, so an unchanged object
    // ends the walk: under a parent switched on, a child whose own flag is off stays inactive and
    // its subtree is left out.
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (Transform* child : o.transform_.children_)
        CollectActivity(child->gameObject(), now, changed);
}

void World::UpdateActiveInHierarchy(GameObject& root, bool parentActive) {
    // First every object of the subtree takes its new state, then the hooks run in tree order, so that a
    // component woken here already sees its whole subtree active. Hooks may change activity again, so each
    // nesting level has its own scratch list (kept, so that switching objects on and off never allocates).
    if (activityDepth_ == activityScratch_.size()) activityScratch_.emplace_back();
    std::vector<GameObject*>& changed = activityScratch_[activityDepth_++];
    changed.clear();
    CollectActivity(root, parentActive, changed);
    for (size_t k = 0; k < changed.size(); ++k) {
        GameObject& o = *changed[k];
        if (o.IsTemplate() || o.doomed_ || !ResolveObject(o.id_)) continue;
        const bool now = o.activeInHierarchy_;
        // Indexing, not iterating: a hook may add a component to this object.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.doomed_) continue;
            // Both are tested because a hook may switch the object off midway; the nested call
            // then runs the OnDisable hooks, and the components left here are not woken.
            if (now && o.activeInHierarchy_) {
                if (!c.awake_) {
                    c.awake_ = true;
                    RunHook(c, &Component::Awake, "Awake");
                }
                if (c.enabled_ && o.activeInHierarchy_) CallEnable(c);
            } else if (!now) {
                CallDisable(c);
            }
        }
    }
    changed.clear();
    --activityDepth_;
}

void World::OnSetActive(GameObject& o, bool wasActive) {
    ++activityStamp_;
    const Transform* p = o.transform_.parent();
    const bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
    // CollectActivity looks for a difference from the state before the change: an active object
    // moved under an inactive parent goes from true to false, and its components get OnDisable.
    o.activeInHierarchy_ = wasActive;
    UpdateActiveInHierarchy(o, parentActive);
}

void World::SetSceneRecursive(GameObject& o, SceneHandle scene) {
    o.scene_ = scene;
    for (Transform* c : o.transform_.children_)
        SetSceneRecursive(c->gameObject(), scene);
}

void World::OnParentChanged(GameObject& o, bool wasActive) {
    const Transform* p = o.transform_.parent();
    // A child takes its parent's scene; an object moved to the root keeps the scene it was in.
    if (p && p->gameObject().scene_ != o.scene_) SetSceneRecursive(o, p->gameObject().scene_);
    OnSetActive(o, wasActive);
}

GameObject& World::CloneTree(const GameObject& original, CloneMap& map, SceneHandle scene, Transform* parent,
                             bool isRoot) {
    GameObject& copy = NewObject(isRoot ? original.CloneName() : original.name_, scene);
    copy.tag_ = original.tag_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = false;  // woken once the whole tree exists
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    if (parent) {
        copy.transform_.parent_ = parent;
        parent->children_.push_back(&copy.transform_);
    }
    copy.transform_.Moved();
    // The map pairs the original's id with the copy's; Instantiate hands it to RemapReferences
    // once the whole tree is made.
    map.Add(original.id_, copy.id_);
    copy.components_.reserve(original.components_.size());
    copy.transform_.children_.reserve(original.transform_.children_.size());
    for (const auto& c : original.components_) {
        if (c->doomed_) continue;
        std::unique_ptr<Component> cc = c->CloneComponent();
        cc->enabled_ = c->enabled_;
        cc->object_ = &copy;
        Component& ref = *cc;
        copy.components_.push_back(std::move(cc));
        // Registered without hooks: the tree is woken after the remap.
        RegisterComponent(ref);
        map.Add(c->id_, ref.id_);
    }
    for (const Transform* child : original.transform_.children_)
        CloneTree(child->gameObject(), map, scene, &copy.transform_, false);
    return copy;
}

void World::WakeTree(GameObject& o) {
    const Transform* p = o.transform_.parent();
    UpdateActiveInHierarchy(o, p ? p->gameObject().activeInHierarchy() : true);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    CloneMap map;
    // The scratch is swapped out for the work and swapped back before the hooks run, so an
    // Instantiate called from an Awake finds it free and with its room.
    map.Swap(cloneScratch_);
    map.Clear();
    std::vector<GameObject*> tree;
    tree.swap(treeScratch_);
    tree.clear();
    const SceneHandle scene = parent ? parent->gameObject().scene_ : scenes_.active;
    GameObject& copy = CloneTree(original, map, scene, parent, true);
    tree.push_back(&copy);
    for (size_t i = 0; i < tree.size(); ++i) {
        // The remap waits for the whole tree, since a component may refer to an object cloned
        // after it.
        for (const auto& c : tree[i]->components_)
            c->RemapReferences(map);
        for (Transform* child : tree[i]->transform_.children_)
            tree.push_back(&child->gameObject());
    }
    cloneScratch_.Swap(map);
    treeScratch_.swap(tree);
    if (scene != kTemplateSpace)
        WakeTree(copy);
    else
        UpdateActiveInHierarchy(copy, true);
    return copy;
}

GameObject& World::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject& copy = Instantiate(original, parent);
    copy.transform_.SetPositionAndRotation(position, rotation);
    return copy;
}

bool World::LaterDue(const DelayedDestroy& a, const DelayedDestroy& b) {
    // The standard heap keeps its greatest element in front, so ordering by later makes the front
    // the earliest due. With equal times the lower order, the one asked first, comes out first.
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

void World::MarkDoomed(GameObject& o) {
    o.doomed_ = true;
    for (auto& c : o.components_)
        c->doomed_ = true;
    for (Transform* child : o.transform_.children_)
        MarkDoomed(child->gameObject());
    anyDoomed_ = true;
}

void World::Destroy(GameObject* object, float delay) {
    if (!object || object->doomed_) return;
    // A delayed object is not marked: it lives on as usual and can still be destroyed sooner. With
    // the clock at 10 and a delay of 2 it falls due at 12; a delay of 0 or less marks and queues
    // it right away.
    if (delay > 0) {
        recycling::AppendWithRoom(delayed_,
                                  DelayedDestroy{object->id_, destroyClock_ + delay, delayedAsked_++});
        std::push_heap(delayed_.begin(), delayed_.end(), LaterDue);
        return;
    }
    MarkDoomed(*object);
    recycling::AppendWithRoom(destroyQueue_, object->id_);
}

void World::DestroyQueuedNow() {
    // Hooks may destroy further objects: the queue is walked by index while it grows.
    std::vector<GameObject*> doomedTree;
    doomedTree.swap(treeScratch_);
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* root = ResolveObject(destroyQueue_[i]);
        if (!root) continue;
        // Marked again to catch children and components added to the tree since Destroy was
        // called.
        MarkDoomed(*root);
        doomedTree.clear();
        doomedTree.push_back(root);
        // Parents are listed ahead of their children, which is what lets the reverse walk below
        // free leaves first.
        for (size_t k = 0; k < doomedTree.size(); ++k)
            for (Transform* child : doomedTree[k]->transform_.children_)
                doomedTree.push_back(&child->gameObject());
        if (!root->IsTemplate()) {
            // The whole tree gets OnDisable before the first OnDestroy, and the objects keep their
            // slots while these hooks run. OnDestroy is kept for components that had their Awake.
            for (GameObject* o : doomedTree)
                for (size_t c = 0; c < o->components_.size(); ++c)
                    CallDisable(*o->components_[c]);
            for (GameObject* o : doomedTree)
                for (size_t c = 0; c < o->components_.size(); ++c)
                    if (o->components_[c]->awake_)
                        RunHook(*o->components_[c], &Component::OnDestroy, "OnDestroy");
        }
        ++activityStamp_;
        if (Transform* p = root->transform_.parent_) std::erase(p->children_, &root->transform_);
        root->transform_.parent_ = nullptr;
        root->transform_.Moved();
        // These lists hold bare pointers, so doomed components must leave them before Retire frees
        // the components.
        std::erase_if(updateList_, [](Component* c) { return c->doomed_; });
        std::erase_if(lateUpdateList_, [](Component* c) { return c->doomed_; });
        std::erase_if(startQueue_, [](Component* c) { return c->doomed_; });
        for (GameObject* o : doomedTree) {
            for (auto& c : o->components_) {
                components_[c->id_.index] = {};
                recycling::AppendWithRoom(freeComponents_, c->id_.index);
            }
            const uint32_t index = o->id_.index;
            // Serial 0 no longer matches the id given out for this object, though the object
            // itself stays in the slot.
            objects_[index].serial = 0;
            recycling::AppendWithRoom(freeObjects_, index);
            --liveObjects_;
        }
        // Children are owned by their own slots; their components go leaf first. Each object stays in its
        // slot, poisoned, for the next object made there.
        for (auto it = doomedTree.rbegin(); it != doomedTree.rend(); ++it) {
            (*it)->Retire();
            recycling::Poison(*it, sizeof(GameObject));
        }
    }
    doomedTree.clear();
    treeScratch_.swap(doomedTree);
    destroyQueue_.clear();
    anyDoomed_ = false;
}

void World::ProcessDestruction() {
    // Due entries come off the heap earliest first. Those whose object still resolves are queued
    // and destroyed in this same call; the others are dropped.
    while (!delayed_.empty() && delayed_.front().due <= destroyClock_) {
        std::pop_heap(delayed_.begin(), delayed_.end(), LaterDue);
        const SlotId due = delayed_.back().object;
        delayed_.pop_back();
        if (GameObject* o = ResolveObject(due)) Destroy(o);
    }
    if (!destroyQueue_.empty()) DestroyQueuedNow();
}

void World::DestroyScene(SceneHandle scene) {
    // Destroying the roots takes their children too. Destroy only marks and queues here, so no
    // hook can change objects_ during the walk. The call after the loop empties the whole queue,
    // including what was queued before.
    for (ObjectSlot& s : objects_)
        if (GameObject* o = Live(s); o && o->scene_ == scene && !o->transform_.parent()) Destroy(o);
    DestroyQueuedNow();
}

void World::RunHook(Component& c, void (Component::*hook)(), const char* hookName) {
    try {
        (c.*hook)();
    } catch (...) {
        HookFailed(c, hookName);
    }
}

void World::HookFailed(Component& c, const char* hookName) {
    try {
        // Rethrows the exception being handled to learn its type, so this may be called from a
        // catch block only; elsewhere the bare throw would end the program.
        throw;
    } catch (const std::exception& e) {
        log::Error("Engine",
                   TypeName(c) + "." + hookName + " on '" + c.gameObject().name() + "': " + e.what());
    } catch (...) {
        log::Error("Engine",
                   TypeName(c) + "." + hookName + " on '" + c.gameObject().name() + "': unknown error");
    }
}

void World::RunStarts() {
    // Swapping fixes this frame's work: a component enabled during a Start goes into the other
    // queue and starts next frame.
    startWork_.swap(startQueue_);
    for (Component* c : startWork_) {
        c->queuedForStart_ = false;
        // One that is switched off by now is dropped from the queue; enabling it again queues it
        // anew, as queuedForStart_ is cleared.
        if (c->doomed_ || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        RunHook(*c, &Component::Start, "Start");
        const unsigned hooks = c->HookMask();
        // Listed once, after Start, and kept there while disabled; Frame skips it until it is
        // active again.
        if (hooks & kHookUpdate) recycling::AppendWithRoom(updateList_, c);
        if (hooks & kHookLateUpdate) recycling::AppendWithRoom(lateUpdateList_, c);
    }
    startWork_.clear();
}

void World::AddSystem(Phase phase, FrameSystem* system) {
    systems_[static_cast<size_t>(phase)].push_back(system);
}

void World::RemoveSystem(FrameSystem* system) {
    // Removal during a phase leaves a gap that the walk skips, so no other system misses its turn.
    for (std::vector<FrameSystem*>& list : systems_)
        for (FrameSystem*& s : list)
            if (s == system) {
                s = nullptr;
                systemGaps_ = true;
            }
    // Outside a phase the gaps close at once; during one, closing them would shift entries under
    // the index of the walk.
    if (runningSystems_ == 0) CloseSystemGaps();
}

void World::CloseSystemGaps() {
    if (!systemGaps_) return;
    for (std::vector<FrameSystem*>& list : systems_)
        std::erase(list, nullptr);
    systemGaps_ = false;
}

bool World::HasSystemIn(Phase phase) const {
    const std::vector<FrameSystem*>& list = systems_[static_cast<size_t>(phase)];
    return std::any_of(list.begin(), list.end(), [](const FrameSystem* s) { return s != nullptr; });
}

void World::RunSystems(Phase phase) {
    ++runningSystems_;
    // By index: a system added to this phase during the walk takes its turn in it.
    const std::vector<FrameSystem*>& list = systems_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < list.size(); ++i)
        if (FrameSystem* s = list[i]) s->RunPhase(phase);
    if (--runningSystems_ == 0) CloseSystemGaps();
}

void World::Frame(float unscaledDeltaTime) {
    time_.Advance(unscaledDeltaTime);
    // The delayed destructions' clock takes the frame's time as the frame begins: one asked during the
    // frame counts from its end, one asked between frames counts the whole of the next.
    destroyClock_ += time_.deltaTime;
    // Comes before RunStarts, so that components of a scene built now get their Start before this
    // frame's updates.
    scenes_.ProcessRequests(*this);
    RunStarts();
    RunSystems(Phase::Triggers);
    // The lists only grow in RunStarts and only shrink in ProcessDestruction, so walking by index is safe.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        // Checked at its turn, since an earlier Update may have destroyed or switched off this
        // component.
        if (c->doomed_ || !c->isActiveAndEnabled()) continue;
        // Called directly rather than through RunHook: the two steps every frame run for every listed
        // component.
        try {
            c->Update();
        } catch (...) {
            HookFailed(*c, "Update");
        }
    }
    RunSystems(Phase::AfterUpdate);
    for (size_t i = 0; i < lateUpdateList_.size(); ++i) {
        Component* c = lateUpdateList_[i];
        if (c->doomed_ || !c->isActiveAndEnabled()) continue;
        try {
            c->LateUpdate();
        } catch (...) {
            HookFailed(*c, "LateUpdate");
        }
    }
    RunSystems(Phase::BeforeDraw);
    RunSystems(Phase::Draw);
    // Comes last, so that components destroyed by an Update or LateUpdate are not freed while the
    // lists above are being walked.
    ProcessDestruction();
}

}  // namespace engine
