#pragma once
// Every screen of the menus, opened one after another from the main menu the game boots to, each by the calls
// its buttons make: for the tests that look at every screen (the layout at every shape and text size, the
// contrast of every line of text).
#include "racing/ui/game_ui.h"
#include "racing/ui/settings_panel.h"

namespace testing_support {

struct MenuScreen {
    const char* screen;  // the name the game gives it once open
    void (*open)(Racing::UI::GameUI&);
};

// In this order: each opens from the one before it.
inline constexpr MenuScreen kEveryMenuScreen[] = {
    {"MainMenu", [](Racing::UI::GameUI& g) { g.OnMainMenu(); }},
    {"Garage",
     [](Racing::UI::GameUI& g) {
         g.OnGarage();
         g.OnNextCar(false);  // the locked car, with its unlock offer in two lines
     }},
    {"TrackChoice",
     [](Racing::UI::GameUI& g) {
         g.OnSelectTrack();
         g.OnNextTrack(false);
     }},
    {"Paused",
     [](Racing::UI::GameUI& g) {
         g.OnStart();
         g.OnPause(true);
     }},
    {"Settings", [](Racing::UI::GameUI&) { Racing::UI::SettingsPanel::instance->Open(true); }},
    {"Win",
     [](Racing::UI::GameUI& g) {
         Racing::UI::SettingsPanel::instance->Close();
         g.OnPause(false);
         g.ShowWin(95);
     }},
    {"Lose",
     [](Racing::UI::GameUI& g) {
         g.OnStart();
         g.ShowLose(40);
     }},
    {"Privacy",
     [](Racing::UI::GameUI& g) {
         g.OnMainMenu();
         g.OnPrivacy(true);
     }},
    {"Settings",
     [](Racing::UI::GameUI& g) {
         g.OnPrivacy(false);
         Racing::UI::SettingsPanel::instance->Open(false);
         Racing::UI::SettingsPanel::instance->AskReset();
     }},
};

}  // namespace testing_support
