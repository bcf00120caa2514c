#pragma once
// The world's scene bookkeeping: the registered builders, the loaded scenes and the active one, and the
// loads and unloads that wait for the next frame. SceneManager (engine/scene/scene.h) works on the current
// world's list; the world completes the waiting requests in step 2 of its frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {

class World;

class SceneList {
  public:
    // Holds one untitled scene, active, which objects go into before any scene is loaded.
    SceneList();

    struct Entry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    struct Request {
        bool unload;
        int registryIndex;  // loads: the entry to build
        LoadSceneMode mode;
        SceneHandle handle;  // unloads: the scene to unload
        std::shared_ptr<AsyncOperation> op;
    };

    // Carries out the requests made so far, in request order: an unload destroys its scene's objects; a
    // load builds its scene (in place of every other one, or beside them) and then raises
    // SceneManager::sceneLoaded. A builder or a handler that throws is logged, and the frame goes on.
    // Requests made meanwhile wait for the next call.
    void ProcessRequests(World& world);

    std::vector<Entry> registry;
    std::vector<Scene> loaded;
    std::vector<Request> requests;
    SceneHandle active = kTemplateSpace;
    SceneHandle nextHandle = 1;
};

}  // namespace engine
