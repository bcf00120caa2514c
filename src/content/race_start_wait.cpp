/*
 * Holds back a race start until the files its track needs have arrived. Ask either starts the race
 * on the spot or notes the showing screen in from_; Update then checks the share each frame until
 * it reaches 1 or that screen goes away. A set from_ is the whole waiting state, so it is cleared
 * before OnStart is called.
 */
#include "content/race_start_wait.h"

#include <cmath>
#include <string>

#include "engine/resources/late_files.h"

namespace content {

void RaceStartWait::Awake() {
    instance = this;
}

void RaceStartWait::RemapReferences(engine::CloneMap& map) {
    map.Remap(ui);
    map.Remap(plate);
    map.Remap(text);
    map.Remap(bar);
}

float RaceStartWait::Share() const {
    const Racing::UI::GameUI* g = ui.get();
    // With no file list or no GameUI there is nothing to measure, so the share counts as complete.
    if (!filesOf || !g) return 1;
    const std::vector<std::filesystem::path> files = filesOf(g->currentTrackIndex);
    return engine::resources::ArrivedShare(files);
}

void RaceStartWait::Ask() {
    Racing::UI::GameUI* g = ui.get();
    if (!g) return;
    if (Share() >= 1) {
        from_.reset();
        Show(false);
        g->OnStart();
        return;
    }
    // The screen the start was asked from: the one of these that shows.
    from_.reset();
    // If several of these panels are active, the last in the list is kept.
    for (const engine::Ref<engine::GameObject>& panel :
         {g->panelMainMenu, g->panelSelectRace, g->panelWin, g->panelLose})
        if (const engine::GameObject* p = panel.get(); p && p->activeInHierarchy()) from_ = panel;
    Show(true);
    Update();
}

std::optional<float> RaceStartWait::Waiting() const {
    if (!from_) return std::nullopt;
    return Share();
}

void RaceStartWait::Update() {
    if (!from_) return;
    const engine::GameObject* screen = from_.get();
    Racing::UI::GameUI* g = ui.get();
    if (!screen || !screen->activeInHierarchy() || !g) {  // the player has gone elsewhere
        from_.reset();
        Show(false);
        return;
    }
    const float share = Share();
    if (share >= 1) {
        from_.reset();
        Show(false);
        g->OnStart();
        return;
    }
    // Floored, so a share of 0.999 reads 99 %, not 100 %.
    if (engine::ui::Label* label = text.get())
        label->text = "Loading the race: " + std::to_string(static_cast<int>(std::floor(share * 100))) + " %";
    if (engine::ui::Image* fill = bar.get()) fill->anchorMax.x = share;
}

void RaceStartWait::Show(bool shown) {
    if (engine::GameObject* p = plate.get()) p->SetActive(shown);
}

}  // namespace content
