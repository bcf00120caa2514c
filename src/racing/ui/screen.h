#pragma once
// The screens a player meets, each shown by a set of GameUI's panels (see game_ui.h), and the one place
// that names them: the names the menu scripts wait for ("until:Race"), the log and the state line use.

namespace Racing::UI {

enum class Screen {
    None,  // before the first main menu
    MainMenu,
    Garage,
    TrackChoice,
    Race,
    Paused,
    Win,
    Lose,
    Privacy,
    Settings,
    ResetConfirm,  // the settings' reset confirmation: a screen of its own for the keys only
};

inline const char* NameOf(Screen screen) {
    switch (screen) {
        case Screen::MainMenu:
            return "MainMenu";
        case Screen::Garage:
            return "Garage";
        case Screen::TrackChoice:
            return "TrackChoice";
        case Screen::Race:
            return "Race";
        case Screen::Paused:
            return "Paused";
        case Screen::Win:
            return "Win";
        case Screen::Lose:
            return "Lose";
        case Screen::Privacy:
            return "Privacy";
        case Screen::Settings:
            return "Settings";
        case Screen::ResetConfirm:
            return "ResetConfirm";
        case Screen::None:
            break;
    }
    return "None";
}

}  // namespace Racing::UI
