#pragma once
// The settings panel, from the main menu and from the pause panel: music and effects volume, mute, reduced
// motion, text size, vibration, the best run's ghost, the frame rate, ads on or off, and (from the main menu)
// resetting the progress behind a confirmation. Each press stores the setting at once (PlayerSettings::Save)
// and shows its new value.
#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "racing/ui/player_settings.h"

namespace Racing::UI {

class SettingsPanel : public engine::ComponentOf<SettingsPanel> {
  public:
    static inline engine::Ref<SettingsPanel> instance;  // set on creation

    engine::Ref<engine::GameObject> panel, confirm, resetButton;
    engine::Ref<engine::ui::Label> music, effects, mute, motion, textSize, vibration, ghost, fps, ads;
    engine::Ref<engine::GameObject> fpsDisplay;  // shown when the frame rate is

    void Awake() override { instance = SelfRef(); }
    void Start() override;
    void RemapReferences(engine::CloneMap& map) override;

    void Open(bool fromPause);
    void Close();
    bool IsOpen() const;
    bool IsConfirming() const;

    void StepMusic(bool up);
    void StepEffects(bool up);
    void ToggleMute();
    void ToggleReducedMotion();
    void NextTextSize();
    void ToggleVibration();
    void ToggleGhost();
    void ToggleFps();
    void ToggleAds();
    void AskReset();
    void ConfirmReset();
    void CancelReset();

    // Shows every value as stored.
    void Refresh();

  private:
    void Change(void (*edit)(PlayerSettings&));
};

}  // namespace Racing::UI
