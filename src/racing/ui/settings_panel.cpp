/*
 * Shows the stored settings on labels and turns presses of the setting buttons into stored
 * changes. Such a press goes through Change, which loads all settings, edits one, saves them all
 * and refreshes the labels, so the panel keeps no copy that could drift from the store. The reset
 * takes two steps: AskReset shows the confirmation, and ConfirmReset clears the progress and goes
 * back to the main menu.
 */
#include "racing/ui/settings_panel.h"

#include <cmath>
#include <string>

#include "racing/ui/game_ui.h"

namespace Racing::UI {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.get()) o->SetActive(active);
}

void Show(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    if (engine::ui::Label* l = label.get(); l && l->text != text) l->text = text;
}

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

std::string Percent(float share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
}

float Step(float volume, bool up) {
    // Counting in whole steps keeps rounding errors from adding up and brings an odd value back
    // onto the grid: 0.34 is 3.4 steps, rounds to 3, and one step up gives 0.4.
    const float steps = std::round(volume / PlayerSettings::kVolumeStep) + (up ? 1.0f : -1.0f);
    return std::clamp(steps * PlayerSettings::kVolumeStep, 0.0f, 1.0f);
}

}  // namespace

void SettingsPanel::RemapReferences(engine::CloneMap& map) {
    for (auto* r : {&panel, &confirm, &resetButton, &fpsDisplay})
        map.Remap(*r);
    for (auto* r : {&music, &effects, &mute, &motion, &textSize, &vibration, &ghost, &fps, &ads})
        map.Remap(*r);
}

void SettingsPanel::Start() {
    // Save is the other caller of this, so without it here a stored size would not apply until a
    // setting is changed.
    PlayerSettings::ApplyTextSize();
    Refresh();
}

void SettingsPanel::Open(bool fromPause) {
    SetActive(panel, true);
    // The confirmation is hidden on opening too, so the panel does not come up with an old
    // question showing.
    SetActive(confirm, false);
    SetActive(resetButton, !fromPause);  // progress is not reset under a running race
    Refresh();
}

void SettingsPanel::Close() {
    SetActive(confirm, false);
    SetActive(panel, false);
}

bool SettingsPanel::IsOpen() const {
    const engine::GameObject* p = panel.get();
    return p && p->activeSelf();
}

bool SettingsPanel::IsConfirming() const {
    const engine::GameObject* c = confirm.get();
    return IsOpen() && c && c->activeSelf();
}

void SettingsPanel::Change(void (*edit)(PlayerSettings&)) {
    PlayerSettings s = PlayerSettings::Load();
    edit(s);
    s.Save();
    Refresh();
}

void SettingsPanel::StepMusic(bool up) {
    // Change takes a plain function pointer, to which a lambda converts only when it captures
    // nothing, so each direction has its own lambda instead of capturing `up`.
    if (up)
        Change([](PlayerSettings& s) { s.musicVolume = Step(s.musicVolume, true); });
    else
        Change([](PlayerSettings& s) { s.musicVolume = Step(s.musicVolume, false); });
}
void SettingsPanel::StepEffects(bool up) {
    if (up)
        Change([](PlayerSettings& s) { s.effectsVolume = Step(s.effectsVolume, true); });
    else
        Change([](PlayerSettings& s) { s.effectsVolume = Step(s.effectsVolume, false); });
}
void SettingsPanel::ToggleMute() {
    Change([](PlayerSettings& s) { s.muted = !s.muted; });
}
void SettingsPanel::ToggleReducedMotion() {
    // Load gives the value in effect, so the first press always differs from the system's wish and
    // Save stores it as the player's choice.
    Change([](PlayerSettings& s) { s.reducedMotion = !s.reducedMotion; });
}
void SettingsPanel::NextTextSize() {
    Change([](PlayerSettings& s) {
        const auto& sizes = PlayerSettings::kTextSizes;
        size_t i = 0;
        while (i < std::size(sizes) && sizes[i] != s.textSize)
            ++i;
        // The modulo wraps the last size to the first: 160 is at index 2, and 3 % 3 gives index 0,
        // which is 100.
        s.textSize = sizes[(i + 1) % std::size(sizes)];
    });
}
void SettingsPanel::ToggleVibration() {
    Change([](PlayerSettings& s) { s.vibration = !s.vibration; });
}
void SettingsPanel::ToggleGhost() {
    Change([](PlayerSettings& s) { s.ghost = !s.ghost; });
}
void SettingsPanel::ToggleFps() {
    Change([](PlayerSettings& s) { s.showFps = !s.showFps; });
}
void SettingsPanel::ToggleAds() {
    Change([](PlayerSettings& s) { s.adsOff = !s.adsOff; });
}

void SettingsPanel::AskReset() {
    SetActive(confirm, true);
}
void SettingsPanel::CancelReset() {
    SetActive(confirm, false);
}
void SettingsPanel::ConfirmReset() {
    PlayerSettings::ResetProgress();
    SetActive(confirm, false);
    if (GameUI* ui = GameUI::instance.get()) {
        // ResetProgress reaches only the store; GameUI holds its own indices, which would
        // otherwise still point at the old car and track.
        ui->currentCarIndex = ui->selectedCarIndex = 0;
        ui->currentTrackIndex = ui->selectedTrackIndex = 0;
        Close();
        ui->OnMainMenu();
    }
}

void SettingsPanel::Refresh() {
    const PlayerSettings s = PlayerSettings::Load();
    Show(music, Percent(s.musicVolume));
    Show(effects, Percent(s.effectsVolume));
    Show(mute, OnOff(s.muted));
    Show(motion, OnOff(s.reducedMotion));
    Show(textSize, std::to_string(s.textSize) + " %");
    Show(vibration, OnOff(s.vibration));
    Show(ghost, OnOff(s.ghost));
    Show(fps, OnOff(s.showFps));
    // The stored flag says ads are off while the label says whether they are on, hence the
    // negation.
    Show(ads, OnOff(!s.adsOff));
    if (engine::GameObject* f = fpsDisplay.get(); f && f->activeSelf() != s.showFps) f->SetActive(s.showFps);
}

}  // namespace Racing::UI
