/*
 * Runs the scene load and the label's dots from one routine, which is stepped until the load is
 * done.
 */
#include "racing/ui/loading_panel.h"

#include "engine/scene/routines.h"

namespace Racing {

void LoadingPanel::Start() {
    engine::StartRoutine(*this, [this] { return LoadAsync(); });
}

bool LoadingPanel::LoadAsync() {
    // The handle is kept between steps, so the load is requested once; a null handle ends the
    // routine.
    if (!load_) load_ = engine::SceneManager::LoadSceneAsync(kGameScene, engine::LoadSceneMode::Single);
    if (!load_ || load_->isDone) return false;
    time += engine::Time::deltaTime();
    if (time > dTime) {
        currDots = currDots + 1 == 4 ? 0 : currDots + 1;
        time = 0;
    }
    if (engine::ui::RichLabel* label = loadingText.get()) {
        static constexpr const char* kTexts[] = {"loading", "loading.", "loading..", "loading..."};
        label->text = kTexts[currDots];
    }
    return true;
}

}  // namespace Racing
