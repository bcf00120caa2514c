#pragma once
// Plays the music on one source: a race piece picked at random for each race, whose length is the race's
// length, and the menu tune.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace Racing {

class MusicManager : public engine::ComponentOf<MusicManager> {
  public:
    static inline engine::Ref<MusicManager> instance;  // set on creation, never cleared

    // Settings.
    std::vector<engine::ClipPtr> clips;       // the race music
    engine::Ref<engine::AudioSource> source;  // the one source for all music
    engine::ClipPtr menuMusic;

    // Run-time state: the race piece picked last, or null.
    engine::ClipPtr currentClip;

    void Awake() override { instance = SelfRef(); }

    // With no clips, nothing happens. Otherwise sets the source's volume to 1, picks a clip uniformly with
    // the shared random source (engine::random::Range(0, count)), keeps it in currentClip and plays it
    // once, without looping.
    void PlayRandomClip();
    // The length of currentClip in seconds, or 0 when none has been picked: the race start takes it as the
    // time to the win, so the music ends as the race is won.
    float GetClipLenght() const;
    // Stops the source; then, when `play` is true, plays menuMusic once at volume 0.5 (without looping).
    void RefreshMenuMusic(bool play);
    void Stop();
    // Pauses the source (true) or resumes it where it was (false).
    void Pause(bool pause);

    void RemapReferences(engine::CloneMap& map) override { map.Remap(source); }

  private:
    void PlayOnce(const engine::ClipPtr& clip);
};

}  // namespace Racing
