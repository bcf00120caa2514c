#pragma once
// A player's way through the menus, scripted: button presses, keys, taps and waits, run one after another
// on the real interface (a press goes through the pointer to the button under it). Both backends can run
// one; the headless run prints what it saw as one JSON line.
//
//   press:NAME        click the shown button whose object is called NAME (waits up to 5 s for it to show)
//   press?:NAME       click that button if it shows now, else go on (an ad's card that may or may not show)
//   key:NAME          press and release a key: Left Right Up Down A D Space Escape Enter Tab P M
//                     Backspace GamepadA GamepadB GamepadStart
//   tap:L / tap:R     tap the left or right half of the screen
//   wait:SECONDS      let that much real time pass
//   until:SCREEN[:S]  wait until that screen shows, for at most S seconds (default 300); SCREEN is one of
//                     MainMenu Garage TrackChoice Race Paused Win Lose Privacy, and any other is refused
// Steps are separated by commas, e.g. "press:GarageButton,press:NextButton,wait:1,press:BackButton".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/world.h"

namespace content {

struct MenuStep {
    enum class Kind { Press, Key, Tap, Wait, Until } kind = Kind::Wait;
    std::string name;       // Press: the button's object; Key: the key; Until: the screen
    float seconds = 0;      // Wait: how long; Until: the longest wait
    bool right = false;     // Tap
    bool optional = false;  // Press: go on at once when the button does not show
};

// Reads a script; on a bad step returns nothing and says which in `error`.
std::optional<std::vector<MenuStep>> ParseMenuScript(std::string_view text, std::string& error);

struct MenuRunSummary {
    // "done"; "error" (with `error`) when a step could not be done; "unfinished" when the run stopped before
    // the script's end (a frame limit); "running" until one of those.
    std::string result = "running";
    std::string error;
    long frames = 0;
    std::vector<std::string> screens;  // each screen shown, in order (a screen shown again is listed again)
    struct Race {
        std::string result;  // "win" or "lose"
        float raceTime = 0;
    };
    std::vector<Race> races;
    float bestResult = 0;
    std::vector<int> unlockedCars, unlockedTracks;
    std::vector<std::string> adEvents;  // the ads' log lines, in order
    std::string ToJson() const;
};

class MenuScript {
  public:
    MenuScript(engine::World& world, std::vector<MenuStep> steps, bool autoplay);
    // Call once after every world frame; false once the script has run out (or failed).
    bool AfterFrame();
    // Call once the run has stopped: a script that has not finished by then is "unfinished".
    void Stop();
    const MenuRunSummary& summary() const { return summary_; }

  private:
    bool Step(float dt);
    void Observe();
    void Fail(std::string why);
    void Finish();

    engine::World& world_;
    std::vector<MenuStep> steps_;
    bool autoplay_ = false;
    size_t next_ = 0;
    float inStep_ = 0;      // real seconds spent on the current step
    bool started_ = false;  // the current step has had its first frame
    bool fed_ = false;      // the current step's input has been fed
    bool raceEnded_ = false;
    size_t logSeen_ = 0;
    MenuRunSummary summary_;
};

}  // namespace content
