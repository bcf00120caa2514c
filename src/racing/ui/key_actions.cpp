/*
 * Polls the keys once a frame and hands them to one receiver, in a fixed order: F3 and M first,
 * then a card over the game, then the screen GameUI reports. Before a screen's keys are read, its
 * focus is settled: a change of screen restores the remembered button or falls back to the main
 * one, and the result is remembered again. Most branches return once they have handled a key, so a
 * press that changes the screen isn't also read as a key of the new one in the same frame.
 */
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

// With `sideways` false, Left and Right are left to the caller, which browses with them.
void MoveFocus(bool sideways = true) {
    using engine::ui::Direction;
    if (GetKeyRepeat(Key::Up)) engine::ui::MoveFocus(Direction::Up);
    if (GetKeyRepeat(Key::Down)) engine::ui::MoveFocus(Direction::Down);
    if (sideways && GetKeyRepeat(Key::Left)) engine::ui::MoveFocus(Direction::Left);
    if (sideways && GetKeyRepeat(Key::Right)) engine::ui::MoveFocus(Direction::Right);
    if (GetKeyRepeat(Key::Tab)) engine::ui::FocusNext(GetKey(Key::Shift));
}

// Empty when nothing has the focus or when the focused control isn't a button.
engine::Ref<engine::ui::Button> FocusedButton() {
    return dynamic_cast<engine::ui::Button*>(engine::ui::FocusedControl());
}

// The topmost canvas when it is drawn over the game's own (an ad's card, say), else nullptr.
const engine::ui::Canvas* Overlay(const engine::World& world,
                                  std::vector<const engine::ui::Canvas*>& scratch) {
    engine::ui::EnabledCanvases(world, scratch);
    // Sorting order 0 and below counts as the game's own; with several canvases above it, the
    // topmost gets the keys.
    if (scratch.empty() || scratch.back()->sortingOrder <= 0) return nullptr;
    return scratch.back();
}

// Keys on a card over the game: they move between its buttons, and Enter or Escape presses the focused one.
void OverlayKeys(const engine::ui::Canvas& overlay) {
    const engine::ui::Control* focused = engine::ui::FocusedControl();
    // Focus still on a button beneath the card is dropped first, so Enter can't press it even if
    // the card has no usable button of its own.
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
    // Remembered buttons in left_ are remapped along with the settings, so a clone puts the focus
    // on its own copies.
    for (ScreenFocus& s : mainButtons)
        map.RemapAll(s.buttons);
    map.Remap(fpsDisplay);
    for (auto& [screen, button] : left_)
        map.Remap(button);
}

// The button that had the focus when the player last left `screen`, if it can take it again.
bool KeyActions::FocusLeftButton(Screen screen) {
    for (const auto& [s, ref] : left_)
        if (s == screen) {
            engine::ui::Button* b = ref.get();
            // False sends Update on to FocusMainButton.
            if (!b || !b->IsVisible() || !b->interactable) return false;
            engine::ui::SetFocusedControl(b);
            return true;
        }
    return false;
}

void KeyActions::RememberLeftButton(Screen screen) {
    const engine::Ref<engine::ui::Button> focused = FocusedButton();
    if (!focused) return;
    // Overwriting the entry keeps one per screen, which is why FocusLeftButton can stop at its
    // first match.
    for (auto& [s, ref] : left_)
        if (s == screen) {
            ref = focused;
            return;
        }
    left_.emplace_back(screen, focused);
}

void KeyActions::FocusMainButton(Screen screen) {
    for (const ScreenFocus& s : mainButtons) {
        // Several entries for one screen work as one longer list: the search goes on until a
        // button can take the focus.
        if (s.screen != screen) continue;
        for (const auto& ref : s.buttons)
            if (engine::ui::Button* b = ref.get(); b && b->IsVisible() && b->interactable) {
                engine::ui::SetFocusedControl(b);
                return;
            }
    }
}

void KeyActions::Update() {
    // F3 and M come before the early returns below, so they work under a card and without a
    // GameUI.
    if (GetKeyDown(Key::F3))
        if (engine::GameObject* fps = fpsDisplay.get()) {
            fps->SetActive(!fps->activeSelf());
            engine::settings::Current().SetInt(kShowFpsKey, fps->activeSelf() ? 1 : 0);
        }
    if (GetKeyDown(Key::M)) {
        PlayerSettings s = PlayerSettings::Load();
        s.muted = !s.muted;
        s.Save();
        // An open settings panel would otherwise go on showing the old mute state.
        if (SettingsPanel* panel = SettingsPanel::instance.get()) panel->Refresh();
    }
    GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    // Returning here also keeps the card's buttons out of left_.
    if (const engine::ui::Canvas* overlay = Overlay(gameObject().world(), canvases_)) {
        OverlayKeys(*overlay);
        screen_.reset();  // the screen below gets its focus back when the card goes
        return;
    }
    SettingsPanel* settings = SettingsPanel::instance.get();
    // The reset's confirmation overrides what GameUI reports, which gives it its own remembered
    // focus and its own Back.
    const Screen screen = settings && settings->IsConfirming() ? Screen::ResetConfirm : ui->CurrentScreen();
    // An empty screen_ differs from every screen, so the first frame and the one after a card both
    // set the focus anew.
    if (screen != screen_) {
        screen_ = screen;
        engine::ui::SetFocusedControl(nullptr);
        if (!FocusLeftButton(screen)) FocusMainButton(screen);
    } else if (screen != Screen::Race && !engine::ui::FocusedControl()) {
        // The race is left out, as its keys press no focused button.
        FocusMainButton(screen);
    }
    // Kept every frame: the focus is dropped as soon as the button that left the screen hides.
    RememberLeftButton(screen);

    if (screen == Screen::Race) {
        // GetKeyDown gives one lane change per press, however long the key is held.
        if (GetKeyDown(Key::Left) || GetKeyDown(Key::A)) TouchController::OnTouch.Raise(false);
        if (GetKeyDown(Key::Right) || GetKeyDown(Key::D)) TouchController::OnTouch.Raise(true);
        if (GetKeyDown(Key::Space)) ui->OnNitroStart();
        if (PauseKey()) ui->OnPause(true);
        return;
    }
    // Must come before Back: Escape is in both key lists, and Back has no action for the paused
    // screen.
    if (screen == Screen::Paused && PauseKey()) {
        ui->OnResume();  // the count-in, as the Resume button
        return;
    }
    if (Back()) {
        if (screen == Screen::ResetConfirm)
            settings->CancelReset();
        else if (screen == Screen::Settings)
            settings->Close();
        else if (screen == Screen::Privacy)
            ui->OnPrivacy(false);
        else if (screen == Screen::Garage || screen == Screen::TrackChoice || screen == Screen::Win ||
                 screen == Screen::Lose)
            ui->OnMainMenu();
        // Reached on the main menu and the paused screen too, where Back does nothing.
        return;
    }
    if (GetKeyDown(Key::Enter) || GetKeyDown(Key::GamepadA)) {
        engine::ui::ClickFocused();
        return;
    }
    // Left and Right (the d-pad's too) browse the cars and the tracks; Up, Down and Tab move the focus.
    const bool garage = screen == Screen::Garage, tracks = screen == Screen::TrackChoice;
    if (garage || tracks) {
        const bool left = GetKeyRepeat(Key::Left), right = GetKeyRepeat(Key::Right);
        // Both directions in the same frame cancel out: true and true are equal, so nothing is
        // browsed.
        if (left != right) {
            if (garage)
                ui->OnNextCar(right);
            else
                ui->OnNextTrack(right);
        }
    }
    MoveFocus(!garage && !tracks);
}

}  // namespace Racing::UI
