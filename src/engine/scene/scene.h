#pragma once
// Scenes by build index and name, loaded asynchronously (additively or in place of all others).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

struct Scene {
    SceneHandle handle = kTemplateSpace;
    int buildIndex = -1;
    std::string name;
    bool isLoaded = false;
};

// The state of a requested load or unload; done a frame or more after the request.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;  // 0 until done, then 1
};

class World;
// Fills a freshly made scene with its objects (the scene is the active one while it runs).
using SceneBuilder = std::function<void(World&, SceneHandle)>;

namespace SceneManager {
// Runs after a scene has finished loading and its objects exist, with the mode it was loaded in.
extern Event<Scene, LoadSceneMode> sceneLoaded;

void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
// Start loading; an unknown index or name logs an error and gives an operation that never finishes.
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                               LoadSceneMode mode = LoadSceneMode::Single);
// Start unloading the first loaded scene of this build index; nullptr when none is loaded.
std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
// The first loaded scene of this build index, or a Scene with isLoaded false.
Scene GetSceneByBuildIndex(int buildIndex);
Scene GetActiveScene();
// Makes a loaded scene the one that new objects go into; false when it is not loaded.
bool SetActiveScene(const Scene& scene);
int sceneCount();
}  // namespace SceneManager

}  // namespace engine
