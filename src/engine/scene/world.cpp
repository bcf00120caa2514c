#include "engine/scene/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <typeinfo>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene/scene_state.h"

namespace engine {

World* World::current_ = nullptr;

namespace {
// One serial counter for every world of the process (see handle.h).
uint32_t NextSerial() {
    static uint32_t serial = 0;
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

World::World() : scenes_(std::make_unique<SceneState>()) {
    current_ = this;
    // Before any scene is loaded, objects go into an untitled scene, as in an empty editor.
    scenes_->loaded.push_back({scenes_->nextHandle++, -1, "Untitled", true});
    scenes_->active = scenes_->loaded.back().handle;
}

World::~World() {
    // Every live object is destroyed with its hooks; then templates go, which run none.
    for (ObjectSlot& s : objects_)
        if (s.object && !s.object->transform().parent()) Destroy(s.object.get());
    DestroyQueuedNow();
    for (ObjectSlot& s : objects_)
        s.object.reset();
    TeardownListeners() = EventBase::Listening();
    if (!TeardownListeners().empty()) {
        log::Error("World", "still listening after teardown: " + TeardownListeners());
        EventBase::ResetAll();
    }
    // A newer world may already be the current one (made before this one was dropped); it stays current.
    if (current_ == this) current_ = nullptr;
}

const std::string& World::LastTeardownListeners() {
    return TeardownListeners();
}

GameObject* World::ResolveObject(SlotId id) const {
    if (id.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[id.index];
    return s.serial == id.serial ? s.object.get() : nullptr;
}

Component* World::ResolveComponent(SlotId id) const {
    if (id.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[id.index];
    return s.serial == id.serial ? s.component : nullptr;
}

GameObject& World::NewObject(std::string name, SceneHandle scene) {
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& slot = objects_[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name));
    slot.serial = NextSerial();
    slot.object->id_ = {index, slot.serial};
    slot.object->scene_ = scene;
    ++liveObjects_;
    return *slot.object;
}

GameObject& World::CreateObject(std::string name) {
    return NewObject(std::move(name), scenes_->active);
}

GameObject& World::CreateObject(std::string name, SceneHandle scene) {
    return NewObject(std::move(name), scene);
}

GameObject& World::CreateTemplate(std::string name) {
    return NewObject(std::move(name), kTemplateSpace);
}

void World::RegisterComponent(Component& c) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        components_.emplace_back();
    }
    components_[index] = {&c, NextSerial()};
    c.id_ = {index, components_[index].serial};
}

void World::OnAttached(GameObject& object, Component& c) {
    RegisterComponent(c);
    if (object.IsTemplate() || !object.activeInHierarchy()) return;
    c.awake_ = true;
    RunHook(c, &Component::Awake, "Awake");
    if (c.enabled_ && !c.doomed_) CallEnable(c);
}

void World::CallEnable(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    RunHook(c, &Component::OnEnable, "OnEnable");
    if (!c.started_ && !c.queuedForStart_) {
        c.queuedForStart_ = true;
        startQueue_.push_back(&c);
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
    const Transform* p = o.transform_.parent();
    const bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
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
    if (p && p->gameObject().scene_ != o.scene_) SetSceneRecursive(o, p->gameObject().scene_);
    OnSetActive(o, wasActive);
}

GameObject& World::CloneTree(const GameObject& original, CloneMap& map, SceneHandle scene,
                             Transform* parent) {
    GameObject& copy = NewObject(original.name_, scene);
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
    map.Add(original.id_, copy.id_);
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
        CloneTree(child->gameObject(), map, scene, &copy.transform_);
    return copy;
}

void World::WakeTree(GameObject& o) {
    const Transform* p = o.transform_.parent();
    UpdateActiveInHierarchy(o, p ? p->gameObject().activeInHierarchy() : true);
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    CloneMap map;
    const SceneHandle scene = parent ? parent->gameObject().scene_ : scenes_->active;
    GameObject& copy = CloneTree(original, map, scene, parent);
    copy.name_ = original.name_ + "(Clone)";
    std::vector<GameObject*> tree;
    tree.push_back(&copy);
    for (size_t i = 0; i < tree.size(); ++i) {
        for (const auto& c : tree[i]->components_)
            c->RemapReferences(map);
        for (Transform* child : tree[i]->transform_.children_)
            tree.push_back(&child->gameObject());
    }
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
    if (delay > 0) {
        delayed_.push_back({object->id_, delay});
        return;
    }
    MarkDoomed(*object);
    destroyQueue_.push_back(object->id_);
}

void World::DestroyQueuedNow() {
    // Hooks may destroy further objects: the queue is walked by index while it grows.
    std::vector<GameObject*> doomedTree;
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* root = ResolveObject(destroyQueue_[i]);
        if (!root) continue;
        MarkDoomed(*root);
        doomedTree.clear();
        doomedTree.push_back(root);
        for (size_t k = 0; k < doomedTree.size(); ++k)
            for (Transform* child : doomedTree[k]->transform_.children_)
                doomedTree.push_back(&child->gameObject());
        if (!root->IsTemplate()) {
            for (GameObject* o : doomedTree)
                for (size_t c = 0; c < o->components_.size(); ++c)
                    CallDisable(*o->components_[c]);
            for (GameObject* o : doomedTree)
                for (size_t c = 0; c < o->components_.size(); ++c)
                    if (o->components_[c]->awake_)
                        RunHook(*o->components_[c], &Component::OnDestroy, "OnDestroy");
        }
        if (Transform* p = root->transform_.parent_) std::erase(p->children_, &root->transform_);
        root->transform_.parent_ = nullptr;
        std::erase_if(updateList_, [](Component* c) { return c->doomed_; });
        std::erase_if(lateUpdateList_, [](Component* c) { return c->doomed_; });
        std::erase_if(startQueue_, [](Component* c) { return c->doomed_; });
        for (GameObject* o : doomedTree) {
            for (auto& c : o->components_) {
                components_[c->id_.index] = {};
                freeComponents_.push_back(c->id_.index);
            }
            const uint32_t index = o->id_.index;
            objects_[index].serial = 0;
            freeObjects_.push_back(index);
            --liveObjects_;
        }
        // Children are owned by their own slots; release them leaf first.
        for (auto it = doomedTree.rbegin(); it != doomedTree.rend(); ++it) {
            (*it)->transform_.children_.clear();
            objects_[(*it)->id_.index].object.reset();
        }
    }
    destroyQueue_.clear();
    anyDoomed_ = false;
}

void World::ProcessDestruction() {
    for (size_t i = 0; i < delayed_.size();) {
        DelayedDestroy& d = delayed_[i];
        d.remaining -= time_.deltaTime;
        if (d.remaining <= 0) {
            if (GameObject* o = ResolveObject(d.object)) Destroy(o);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    if (!destroyQueue_.empty()) DestroyQueuedNow();
}

void World::DestroyScene(SceneHandle scene) {
    for (ObjectSlot& s : objects_)
        if (s.object && s.object->scene_ == scene && !s.object->transform_.parent()) Destroy(s.object.get());
    DestroyQueuedNow();
}

void World::RunHook(Component& c, void (Component::*hook)(), const char* hookName) {
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        log::Error("Engine",
                   TypeName(c) + "." + hookName + " on '" + c.gameObject().name() + "': " + e.what());
    } catch (...) {
        log::Error("Engine",
                   TypeName(c) + "." + hookName + " on '" + c.gameObject().name() + "': unknown error");
    }
}

template <class F>
void World::Guarded(const std::string& what, F&& f) {
    // Like a component's hook: an error ends this piece of work, is logged, and the frame goes on.
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("Engine", what + ": " + e.what());
    } catch (...) {
        log::Error("Engine", what + ": unknown error");
    }
}

void World::RunStarts() {
    startWork_.swap(startQueue_);
    for (Component* c : startWork_) {
        c->queuedForStart_ = false;
        if (c->doomed_ || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        RunHook(*c, &Component::Start, "Start");
        const unsigned hooks = c->HookMask();
        if (hooks & kHookUpdate) updateList_.push_back(c);
        if (hooks & kHookLateUpdate) lateUpdateList_.push_back(c);
    }
    startWork_.clear();
}

void World::AddSystem(Phase phase, FrameSystem* system) {
    systems_.push_back({phase, system});
}

void World::RemoveSystem(FrameSystem* system) {
    // Removal during a phase leaves a gap that the walk skips, so no other system misses its turn.
    for (SystemEntry& e : systems_)
        if (e.system == system) e.system = nullptr;
    if (runningSystems_ == 0)
        std::erase_if(systems_, [](const SystemEntry& e) { return e.system == nullptr; });
}

bool World::HasSystemIn(Phase phase) const {
    return std::any_of(systems_.begin(), systems_.end(),
                       [&](const SystemEntry& e) { return e.system && e.phase == phase; });
}

void World::RunSystems(Phase phase) {
    ++runningSystems_;
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].system && systems_[i].phase == phase) systems_[i].system->RunPhase(phase);
    if (--runningSystems_ == 0)
        std::erase_if(systems_, [](const SystemEntry& e) { return e.system == nullptr; });
}

void World::Frame(float unscaledDeltaTime) {
    TimeState& t = time_;
    t.unscaledDeltaTime = std::clamp(unscaledDeltaTime, 0.0f, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    ++t.frameCount;

    ProcessSceneRequests();
    RunStarts();
    RunSystems(Phase::Triggers);
    // The lists only grow in RunStarts and only shrink in ProcessDestruction, so walking by index is safe.
    for (size_t i = 0; i < updateList_.size(); ++i) {
        Component* c = updateList_[i];
        if (!c->doomed_ && c->isActiveAndEnabled()) RunHook(*c, &Component::Update, "Update");
    }
    RunSystems(Phase::AfterUpdate);
    for (size_t i = 0; i < lateUpdateList_.size(); ++i) {
        Component* c = lateUpdateList_[i];
        if (!c->doomed_ && c->isActiveAndEnabled()) RunHook(*c, &Component::LateUpdate, "LateUpdate");
    }
    RunSystems(Phase::BeforeDraw);
    RunSystems(Phase::Draw);
    ProcessDestruction();
}

// ---- Time ----

namespace Time {
namespace {
const TimeState& T() {
    static const TimeState none;
    return World::Current() ? World::Current()->time() : none;
}
}  // namespace
float deltaTime() {
    return T().deltaTime;
}
float unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float time() {
    return T().time;
}
float unscaledTime() {
    return T().unscaledTime;
}
float timeScale() {
    return T().timeScale;
}
void SetTimeScale(float scale) {
    if (World::Current()) World::Current()->time().timeScale = scale < 0 ? 0 : scale;
}
long frameCount() {
    return T().frameCount;
}
}  // namespace Time

// ---- Scenes ----

void World::ProcessSceneRequests() {
    SceneState& s = *scenes_;
    if (s.requests.empty()) return;
    std::vector<SceneState::Request> requests;
    requests.swap(s.requests);
    for (SceneState::Request& r : requests) {
        if (r.unload) {
            auto it = std::find_if(s.loaded.begin(), s.loaded.end(),
                                   [&](const Scene& sc) { return sc.handle == r.handle; });
            if (it != s.loaded.end()) {
                const SceneHandle h = it->handle;
                s.loaded.erase(it);
                DestroyScene(h);
                if (s.active == h) s.active = s.loaded.empty() ? kTemplateSpace : s.loaded.front().handle;
            }
            r.op->isDone = true;
            r.op->progress = 1;
            continue;
        }
        const SceneState::Entry& entry = s.registry.at(static_cast<size_t>(r.registryIndex));
        if (r.mode == LoadSceneMode::Single) {
            std::vector<Scene> old;
            old.swap(s.loaded);
            for (const Scene& sc : old)
                DestroyScene(sc.handle);
        }
        Scene scene{s.nextHandle++, entry.buildIndex, entry.name, true};
        s.loaded.push_back(scene);
        const SceneHandle previousActive = s.active;
        s.active = scene.handle;
        Guarded("building scene '" + entry.name + "'", [&] { entry.builder(*this, scene.handle); });
        if (r.mode == LoadSceneMode::Additive) {
            const bool stillThere = std::any_of(s.loaded.begin(), s.loaded.end(),
                                                [&](const Scene& sc) { return sc.handle == previousActive; });
            s.active = stillThere ? previousActive : scene.handle;
        }
        r.op->isDone = true;
        r.op->progress = 1;
        Guarded("the loaded notification of '" + entry.name + "'",
                [&] { SceneManager::sceneLoaded.Raise(scene, r.mode); });
    }
}

namespace SceneManager {
using SceneState = World::SceneState;

Event<Scene, LoadSceneMode> sceneLoaded("SceneManager.sceneLoaded");

namespace {
SceneState* S() {
    return World::Current() ? &World::Current()->scenes() : nullptr;
}

std::shared_ptr<AsyncOperation> Request(int registryIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    SceneState* s = S();
    if (!s || registryIndex < 0) return op;
    s->requests.push_back({false, registryIndex, mode, kTemplateSpace, op});
    return op;
}
}  // namespace

void RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    SceneState* s = S();
    if (!s) return;
    std::erase_if(s->registry, [&](const SceneState::Entry& e) { return e.buildIndex == buildIndex; });
    s->registry.push_back({buildIndex, std::move(name), std::move(builder)});
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneState* s = S();
    if (!s) return std::make_shared<AsyncOperation>();
    for (size_t i = 0; i < s->registry.size(); ++i)
        if (s->registry[i].buildIndex == buildIndex) return Request(static_cast<int>(i), mode);
    log::Error("SceneManager", "no scene with build index " + std::to_string(buildIndex));
    return std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneState* s = S();
    if (!s) return std::make_shared<AsyncOperation>();
    for (size_t i = 0; i < s->registry.size(); ++i)
        if (s->registry[i].name == name) return Request(static_cast<int>(i), mode);
    log::Error("SceneManager", "no scene named '" + std::string(name) + "'");
    return std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex) {
    SceneState* s = S();
    if (!s) return nullptr;
    for (const Scene& sc : s->loaded) {
        if (sc.buildIndex != buildIndex) continue;
        const bool pending =
            std::any_of(s->requests.begin(), s->requests.end(),
                        [&](const SceneState::Request& r) { return r.unload && r.handle == sc.handle; });
        if (pending) continue;
        auto op = std::make_shared<AsyncOperation>();
        s->requests.push_back({true, -1, LoadSceneMode::Single, sc.handle, op});
        return op;
    }
    return nullptr;
}

Scene GetSceneByBuildIndex(int buildIndex) {
    if (SceneState* s = S())
        for (const Scene& sc : s->loaded)
            if (sc.buildIndex == buildIndex) return sc;
    return Scene{kTemplateSpace, buildIndex, "", false};
}

Scene GetActiveScene() {
    if (SceneState* s = S())
        for (const Scene& sc : s->loaded)
            if (sc.handle == s->active) return sc;
    return Scene{};
}

bool SetActiveScene(const Scene& scene) {
    SceneState* s = S();
    if (!s) return false;
    for (const Scene& sc : s->loaded)
        if (sc.handle == scene.handle) {
            s->active = sc.handle;
            return true;
        }
    return false;
}

int sceneCount() {
    SceneState* s = S();
    return s ? static_cast<int>(s->loaded.size()) : 0;
}

}  // namespace SceneManager
}  // namespace engine
