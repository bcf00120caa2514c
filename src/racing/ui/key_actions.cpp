#include "racing/ui/key_actions.h"

#include "engine/input/input.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/focus.h"
#include "racing/race/touch_controller.h"
#include "racing/ui/game_ui.h"
#include "racing/ui/player_settings.h"
#include "racing/ui/settings_panel.h"

namespace Racing::UI {

using engine::Key;
using engine::Input::GetKey;
using engine::Input::GetKeyDown;
using engine::Input::GetKeyRepeat;

namespace {

bool Back() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::GamepadB) || GetKeyDown(Key::Backspace);
}
bool PauseKey() {
    return GetKeyDown(Key::Escape) || GetKeyDown(Key::P) || GetKeyDown(Key::GamepadStart);
}

void MoveFocus() {
    using engine::ui::Direction;
    if (GetKeyRepeat(Key::Up)) engine::ui::MoveFocus(Direction::Up);
    if (GetKeyRepeat(Key::Down)) engine::ui::MoveFocus(Direction::Down);
    if (GetKeyRepeat(Key::Left)) engine::ui::MoveFocus(Direction::Left);
    if (GetKeyRepeat(Key::Right)) engine::ui::MoveFocus(Direction::Right);
    if (GetKeyRepeat(Key::Tab)) engine::ui::FocusNext(GetKey(Key::Shift));
}

// The topmost canvas when it is drawn over the game's own (an ad's card, say), else nullptr.
const engine::ui::Canvas* Overlay(const engine::World& world,
                                  std::vector<const engine::ui::Canvas*>& scratch) {
    engine::ui::EnabledCanvases(world, scratch);
    if (scratch.empty() || scratch.back()->sortingOrder <= 0) return nullptr;
    return scratch.back();
}

// Keys on a card over the game: they move between its buttons, and Enter or Escape presses the focused one.
void OverlayKeys(const engine::ui::Canvas& overlay) {
    const engine::ui::Control* focused = engine::ui::FocusedControl();
    if (!focused || !focused->transform().IsChildOf(&overlay.transform())) {
        engine::ui::SetFocusedControl(nullptr);
        for (engine::ui::Button* b : overlay.gameObject().world().FindObjectsOfType<engine::ui::Button>())
            if (b->IsVisible() && b->interactable && b->transform().IsChildOf(&overlay.transform())) {
                engine::ui::SetFocusedControl(b);
                break;
            }
    }
    if (GetKeyDown(Key::Enter) || GetKeyDown(Key::GamepadA) || Back()) {
        engine::ui::ClickFocused();
        return;
    }
    MoveFocus();
}

}  // namespace

void KeyActions::RemapReferences(engine::CloneMap& map) {
    for (ScreenFocus& s : mainButtons)
        map.RemapAll(s.buttons);
    map.Remap(fpsDisplay);
}

void KeyActions::FocusMainButton(const std::string& screen) {
    for (const ScreenFocus& s : mainButtons) {
        if (s.screen != screen) continue;
        for (const auto& ref : s.buttons)
            if (engine::ui::Button* b = ref.get(); b && b->IsVisible() && b->interactable) {
                engine::ui::SetFocusedControl(b);
                return;
            }
    }
}

void KeyActions::Update() {
    if (GetKeyDown(Key::F3))
        if (engine::GameObject* fps = fpsDisplay.get()) {
            fps->SetActive(!fps->activeSelf());
            engine::settings::Current().SetInt(kShowFpsKey, fps->activeSelf() ? 1 : 0);
        }
    if (GetKeyDown(Key::M)) {
        PlayerSettings s = PlayerSettings::Load();
        s.muted = !s.muted;
        s.Save();
        if (SettingsPanel* panel = SettingsPanel::instance.get()) panel->Refresh();
    }
    GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    if (const engine::ui::Canvas* overlay = Overlay(gameObject().world(), canvases_)) {
        OverlayKeys(*overlay);
        screen_.clear();  // the screen below gets its focus back when the card goes
        return;
    }
    SettingsPanel* settings = SettingsPanel::instance.get();
    const std::string_view screen =
        settings && settings->IsConfirming() ? std::string_view(kResetConfirm) : ui->ScreenName();
    if (screen != screen_) {
        screen_ = screen;
        engine::ui::SetFocusedControl(nullptr);
        FocusMainButton(screen_);
    } else if (screen != "Race" && !engine::ui::FocusedControl()) {
        FocusMainButton(screen_);
    }

    if (screen == "Race") {
        if (GetKeyDown(Key::Left) || GetKeyDown(Key::A)) TouchController::OnTouch.Raise(false);
        if (GetKeyDown(Key::Right) || GetKeyDown(Key::D)) TouchController::OnTouch.Raise(true);
        if (GetKeyDown(Key::Space)) ui->OnNitroStart();
        if (PauseKey()) ui->OnPause(true);
        return;
    }
    if (screen == "Paused" && PauseKey()) {
        ui->OnPause(false);
        return;
    }
    if (Back()) {
        if (screen == kResetConfirm)
            settings->CancelReset();
        else if (screen == "Settings")
            settings->Close();
        else if (screen == "Privacy")
            ui->OnPrivacy(false);
        else if (screen == "Garage" || screen == "TrackChoice" || screen == "Win" || screen == "Lose")
            ui->OnMainMenu();
        return;
    }
    if (GetKeyDown(Key::Enter) || GetKeyDown(Key::GamepadA)) {
        engine::ui::ClickFocused();
        return;
    }
    MoveFocus();
}

}  // namespace Racing::UI
