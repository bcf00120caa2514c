/*
 * Decides each frame whether the lane-change hint is visible and which words it carries. It shows
 * while the race screen is up, the game has started and the stored flag is not yet 1; the first
 * lane change sets that flag, which hides the hint in the same update.
 */
#include "racing/ui/first_race_hint.h"

#include "engine/settings/settings_store.h"
#include "racing/ui/game_ui.h"

namespace Racing::UI {

const char* FirstRaceHint::Text(engine::Input::Device device) {
    switch (device) {
        case engine::Input::Device::Touch:
            return "Tap the left or right half to change lanes";
        case engine::Input::Device::Keyboard:
            return "Press Left or Right (or A / D) to change lanes";
        case engine::Input::Device::Gamepad:
            return "Press left or right on the d-pad to change lanes";
        // Mouse shares the text after the switch, which also answers for a value with no case of
        // its own.
        case engine::Input::Device::Mouse:
            break;
    }
    return "Click the left or right half (or press Left / Right) to change lanes";
}

void FirstRaceHint::Update() {
    engine::GameObject* shown = hint.get();
    if (!shown) return;
    const GameUI* ui = GameUI::instance.get();
    const bool racing = ui && ui->CurrentScreen() == Screen::Race;
    const Game* g = game.get();
    const bool running = racing && g && g->isStarted;
    // Read from the store as a race shows, not every frame: nothing else stores it while one runs.
    if (!running) {
        seenRead_ = false;
    } else if (!seenRead_) {
        seen_ = engine::settings::Current().GetInt(kSeenKey, 0) == 1;
        seenRead_ = true;
    }
    // running implies that g is not null, so its stats can be read here.
    if (running && !seen_ && g->stats().laneChanges > 0) {
        seen_ = true;
        engine::settings::Current().SetInt(kSeenKey, 1);
    }
    const bool show = running && !seen_;
    if (shown->activeSelf() != show) shown->SetActive(show);
    if (engine::ui::Label* words = text.get(); show && words) {
        const char* now = Text(engine::Input::LastDevice());
        if (words->text != now) words->text = now;
    }
}

}  // namespace Racing::UI
