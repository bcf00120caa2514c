/*
 * Queues scene loads and unloads and carries them out in batches. The SceneManager functions find
 * the current world's list, turn a build index or name into a registry position or a scene handle,
 * and push a request that shares an operation with the caller. ProcessRequests later destroys or
 * builds the scenes and marks the operation done. SetActiveScene is the exception: it takes effect
 * at once. With no current world the functions return an empty result.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <exception>

#include "engine/log/log.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
// Like a component's hook: an error ends this piece of work, is logged, and the frame goes on.
template <class F>
void Guarded(const std::string& what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        log::Error("Engine", what + ": " + e.what());
    } catch (...) {
        log::Error("Engine", what + ": unknown error");
    }
}
}  // namespace

SceneList::SceneList() {
    // Before any scene is loaded, objects go into an untitled scene, as in an empty editor.
    loaded.push_back({nextHandle++, -1, "Untitled", true});
    active = loaded.back().handle;
}

void SceneList::ProcessRequests(World& world) {
    if (requests.empty()) return;
    std::vector<Request> work;
    // Taking the batch out first lets a builder or handler push new requests without invalidating
    // the vector being walked.
    work.swap(requests);
    for (Request& r : work) {
        if (r.unload) {
            auto it = std::find_if(loaded.begin(), loaded.end(),
                                   [&](const Scene& sc) { return sc.handle == r.handle; });
            // The scene may be gone already, for instance replaced by a Single load earlier in
            // this batch; the operation is still marked done.
            if (it != loaded.end()) {
                // Copied because the erase below invalidates the iterator.
                const SceneHandle h = it->handle;
                loaded.erase(it);
                world.DestroyScene(h);
                if (active == h) active = loaded.empty() ? kTemplateSpace : loaded.front().handle;
            }
            r.op->isDone = true;
            r.op->progress = 1;
            continue;
        }
        const Entry& entry = registry.at(static_cast<size_t>(r.registryIndex));
        if (r.mode == LoadSceneMode::Single) {
            std::vector<Scene> old;
            // Emptied before the destruction starts, so code that runs during it finds no old
            // scene still listed as loaded.
            old.swap(loaded);
            for (const Scene& sc : old)
                world.DestroyScene(sc.handle);
        }
        // Handles count up and are not reused, so an old Scene copy cannot match a later scene.
        Scene scene{nextHandle++, entry.buildIndex, entry.name, true};
        loaded.push_back(scene);
        // With scene 1 active, an additive load of scene 2 makes 2 active while its builder runs,
        // then goes back to 1. A Single load leaves 2 active.
        const SceneHandle previousActive = active;
        active = scene.handle;
        // If the builder throws, the scene stays loaded with the objects made so far, and the load
        // still counts as done.
        Guarded("building scene '" + entry.name + "'", [&] { entry.builder(world, scene.handle); });
        if (r.mode == LoadSceneMode::Additive) {
            const bool stillThere = std::any_of(loaded.begin(), loaded.end(),
                                                [&](const Scene& sc) { return sc.handle == previousActive; });
            // The previous scene is missing when every scene had been unloaded and active was
            // kTemplateSpace; the new scene then stays active.
            active = stillThere ? previousActive : scene.handle;
        }
        // Set before the notification, so handlers already see the operation finished.
        r.op->isDone = true;
        r.op->progress = 1;
        Guarded("the loaded notification of '" + entry.name + "'",
                [&] { SceneManager::sceneLoaded.Raise(scene, r.mode); });
    }
}

namespace SceneManager {

// One event for the whole program, whereas the scene lists belong to a world.
Event<Scene, LoadSceneMode> sceneLoaded("SceneManager.sceneLoaded");

namespace {
SceneList* S() {
    return World::Current() ? &World::Current()->scenes() : nullptr;
}

std::shared_ptr<AsyncOperation> Request(int registryIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    SceneList* s = S();
    if (!s || registryIndex < 0) return op;
    s->requests.push_back({false, registryIndex, mode, kTemplateSpace, op});
    return op;
}
}  // namespace

void RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    SceneList* s = S();
    if (!s) return;
    // Registering a build index again replaces its earlier entry.
    std::erase_if(s->registry, [&](const SceneList::Entry& e) { return e.buildIndex == buildIndex; });
    s->registry.push_back({buildIndex, std::move(name), std::move(builder)});
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneList* s = S();
    if (!s) return std::make_shared<AsyncOperation>();
    for (size_t i = 0; i < s->registry.size(); ++i)
        if (s->registry[i].buildIndex == buildIndex) return Request(static_cast<int>(i), mode);
    log::Error("SceneManager", "no scene with build index " + std::to_string(buildIndex));
    return std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    SceneList* s = S();
    if (!s) return std::make_shared<AsyncOperation>();
    for (size_t i = 0; i < s->registry.size(); ++i)
        if (s->registry[i].name == name) return Request(static_cast<int>(i), mode);
    log::Error("SceneManager", "no scene named '" + std::string(name) + "'");
    return std::make_shared<AsyncOperation>();
}

std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex) {
    SceneList* s = S();
    if (!s) return nullptr;
    for (const Scene& sc : s->loaded) {
        if (sc.buildIndex != buildIndex) continue;
        const bool pending =
            std::any_of(s->requests.begin(), s->requests.end(),
                        [&](const SceneList::Request& r) { return r.unload && r.handle == sc.handle; });
        // A scene already queued for unloading is passed over. With two loaded copies of index 3,
        // two calls queue one each and a third returns nullptr.
        if (pending) continue;
        auto op = std::make_shared<AsyncOperation>();
        s->requests.push_back({true, -1, LoadSceneMode::Single, sc.handle, op});
        return op;
    }
    return nullptr;
}

Scene GetSceneByBuildIndex(int buildIndex) {
    if (SceneList* s = S())
        for (const Scene& sc : s->loaded)
            if (sc.buildIndex == buildIndex) return sc;
    // Keeps the index asked for, while the handle and isLoaded say that nothing was found.
    return Scene{kTemplateSpace, buildIndex, "", false};
}

Scene GetActiveScene() {
    if (SceneList* s = S())
        for (const Scene& sc : s->loaded)
            if (sc.handle == s->active) return sc;
    return Scene{};
}

// Only the handle is compared, so a copy whose other fields are out of date still works.
bool SetActiveScene(const Scene& scene) {
    SceneList* s = S();
    if (!s) return false;
    for (const Scene& sc : s->loaded)
        if (sc.handle == scene.handle) {
            s->active = sc.handle;
            return true;
        }
    return false;
}

int sceneCount() {
    SceneList* s = S();
    return s ? static_cast<int>(s->loaded.size()) : 0;
}

}  // namespace SceneManager
}  // namespace engine
