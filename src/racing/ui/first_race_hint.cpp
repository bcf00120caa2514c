#include "racing/ui/first_race_hint.h"

#include <string_view>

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
        case engine::Input::Device::Mouse:
            break;
    }
    return "Click the left or right half (or press Left / Right) to change lanes";
}

void FirstRaceHint::Update() {
    engine::GameObject* shown = hint.get();
    if (!shown) return;
    engine::SettingsStore& store = engine::settings::Current();
    bool seen = store.GetInt(kSeenKey, 0) == 1;  // an in-memory read
    const GameUI* ui = GameUI::instance.get();
    const bool racing = ui && std::string_view(ui->ScreenName()) == "Race";
    const Game* g = game.get();
    if (!seen && racing && g && g->isStarted && g->stats().laneChanges > 0) {
        seen = true;
        store.SetInt(kSeenKey, 1);
    }
    const bool show = !seen && racing && g && g->isStarted;
    if (shown->activeSelf() != show) shown->SetActive(show);
    if (engine::ui::Label* words = text.get(); show && words) {
        const char* now = Text(engine::Input::LastDevice());
        if (words->text != now) words->text = now;
    }
}

}  // namespace Racing::UI
