#pragma once
// The loading scene's one job: load the game scene in its place, with "loading" and zero to three dots
// that step on every 0.3 s of frame time while it loads.
#include <memory>

#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/ui/rich_label.h"

namespace Racing {

class LoadingPanel : public engine::ComponentOf<LoadingPanel> {
  public:
    static constexpr float dTime = 0.3f;  // seconds between two changes of the dots
    static constexpr const char* kGameScene = "Game";

    engine::Ref<engine::ui::RichLabel> loadingText;  // setting
    int currDots = 0;                                // 0 to 3
    float time = 0;                                  // gathered since the dots last changed

    void Start() override;
    void RemapReferences(engine::CloneMap& map) override { map.Remap(loadingText); }

  private:
    // One step of the loading routine; false once the game scene has loaded.
    bool LoadAsync();

    std::shared_ptr<engine::AsyncOperation> load_;
};

}  // namespace Racing
