#pragma once
// The world's scene bookkeeping: registered builders, loaded scenes, requests waiting for the next frame.
#include <memory>
#include <vector>

#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

struct World::SceneState {
    struct Entry {
        int buildIndex;
        std::string name;
        SceneBuilder builder;
    };
    struct Request {
        bool unload;
        int registryIndex;
        LoadSceneMode mode;
        SceneHandle handle;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<Entry> registry;
    std::vector<Scene> loaded;
    std::vector<Request> requests;
    SceneHandle active = kTemplateSpace;
    SceneHandle nextHandle = 1;
};

}  // namespace engine
