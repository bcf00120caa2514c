#pragma once
// The game's keys and gamepad buttons, as actions on the screen shown.
//
//   race:      Left/A and Right/D change lanes (as a tap on that half of the screen would), Space fires
//              the nitro, Escape, P or the gamepad's Start pause
//   paused:    Escape, P or Start resume
//   menus:     the arrows (or the d-pad) and Tab / Shift+Tab move the focus to the nearest button that
//              way; in the garage and the track choice Left and Right browse instead; Enter or the gamepad's
//              A presses the focused button, Escape or B goes back (garage and track choice to the main menu,
//              results to the main menu, the privacy text and the settings close, the reset's confirmation
//              cancels)
//
// F3 shows or hides the frame rate anywhere; M mutes and unmutes the sound anywhere.
//
// A card drawn over the game (an ad) takes the keys while it shows: the arrows and Tab move between its
// buttons, Enter, A, Escape or B press the focused one.
//
// Each menu screen opens with the focus on the button it had when the player left it, else on its main
// button (the first of its candidates that shows), and a
// menu that loses its focused button (an unlock hides the unlock button) gives the focus back to it.
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/ui/screen.h"
#include "racing/ui/stored_progress.h"

namespace Racing::UI {

class KeyActions : public engine::ComponentOf<KeyActions> {
  public:
    struct ScreenFocus {
        Screen screen;
        std::vector<engine::Ref<engine::ui::Button>> buttons;  // its main button first, then stand-ins
    };
    std::vector<ScreenFocus> mainButtons;
    engine::Ref<engine::GameObject> fpsDisplay;  // F3 shows and hides it, and the choice is stored

    static constexpr const char* kShowFpsKey = StoredProgress::kShowFps;

    void Update() override;
    void RemapReferences(engine::CloneMap& map) override;

  private:
    void FocusMainButton(Screen screen);
    bool FocusLeftButton(Screen screen);
    void RememberLeftButton(Screen screen);

    // The focused button as each screen was last left, so that coming back puts the focus where it was
    // (back from the garage, the focus is on Garage).
    std::vector<std::pair<Screen, engine::Ref<engine::ui::Button>>> left_;
    std::optional<Screen> screen_;  // none while a card takes the keys, and before the first frame
    std::vector<const engine::ui::Canvas*> canvases_;  // scratch, kept between frames
};

}  // namespace Racing::UI
