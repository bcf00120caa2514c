#pragma once
// Plays named sounds: once on one source, or looping on a small set of sources (an engine hum, a siren),
// never the same looping sound twice. Its operations are for any component or control to call.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace Racing::Utils {

class GameSoundController : public engine::ComponentOf<GameSoundController> {
  public:
    // A named sound (unrelated to Racing::SoundType).
    struct SoundType {
        std::string name;
        engine::ClipPtr sound;
    };

    static inline engine::Ref<GameSoundController> instance;  // set on creation, never cleared

    // Settings.
    engine::Ref<engine::AudioSource> music;          // started before the first frame, if set
    engine::Ref<engine::AudioSource> oneShotSource;  // for sounds played once
    // For looping sounds, taken in this order; the sources themselves are expected to be set to loop.
    std::vector<engine::Ref<engine::AudioSource>> loopedSources;
    std::vector<SoundType> sounds;

    // The named sounds the game itself plays: a button's click, and the stings of the win and lose panels.
    static constexpr const char* kClick = "button_click";
    static constexpr const char* kWinSting = "win_sting";
    static constexpr const char* kLoseSting = "lose_sting";

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Sets the music and effects buses from the player's stored sound settings (racing/ui/stored_progress.h:
    // MusicVolume and EffectsVolume, 0..1, default 1; Muted = 1 silences both). Runs when the controller is
    // made; call it again after the settings change. What plays takes the new levels on the next frame.
    static void ApplyStoredVolumes();

    // Plays the first sound named `name` (exact, case-sensitive) once on oneShotSource, at volume scale
    // `val`.
    void PlaySound(const std::string& name, float val);
    // Starts the first sound named `name` on the first looped source that holds no clip or is not playing,
    // at volume `val`; nothing when some looped source already holds that clip and plays it, or when every
    // source is busy.
    void PlayLooped(const std::string& name, float val);
    void StopAllLooped();
    // Stops the first looped source whose clip is that of the first sound named `name`, playing or not, and
    // only that one.
    void StopLooped(const std::string& name);

    void RemapReferences(engine::CloneMap& map) override;

  private:
    const SoundType* Find(const std::string& name) const;
    void OnButtonClick() { PlaySound(kClick, kClickVolume); }
    static constexpr float kClickVolume = 0.6f;
};

}  // namespace Racing::Utils
