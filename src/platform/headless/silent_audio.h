#pragma once
// The audio backend of headless runs: nothing is heard, every clip keeps its exact length (read from the
// file's headers), and every voice started is recorded for tests and run summaries to read.
//
// A voice lasts until it is stopped; its source's clock (engine/audio/audio_source.h) ends a non-looping
// one after the clip's length, on the frame's unscaled time, so a headless run times sounds the same way
// run after run.
#include <string>
#include <vector>

#include "engine/audio/voice_table_backend.h"

namespace platform::headless {

// One voice, as its source asked for it.
struct PlayedSound {
    std::string clip;       // the clip's name
    engine::SlotId source;  // the AudioSource component
    bool oneShot = false;   // PlayOneShot (true) or Play (false)
    bool loop = false;
    float volume = 1;     // 0..1, the one-shot's scale applied; for a live voice, the latest volume
    bool paused = false;  // for a live voice
};

class SilentAudio final : public engine::audio::VoiceTableBackend<PlayedSound> {
  public:
    SilentAudio();
    const char* Name() const override { return "silent"; }
    engine::ClipPtr LoadClip(const std::filesystem::path& path) override;

    // Every voice started since the last ClearRecord, oldest first (at most the last 10000), as started.
    const std::vector<PlayedSound>& played() const { return played_; }
    void ClearRecord() { played_.clear(); }
    // The voices started and not yet stopped, oldest first, with their current volume and pause.
    std::vector<PlayedSound> LiveVoices() const;

  private:
    bool Sound(engine::audio::VoiceId voice, const engine::audio::PlayRequest& request,
               PlayedSound& sound) override;
    void Pause(engine::audio::VoiceId, PlayedSound& sound, bool paused) override { sound.paused = paused; }
    void Turn(engine::audio::VoiceId, PlayedSound& sound, float volume) override { sound.volume = volume; }

    std::vector<PlayedSound> played_;
};

// Installs a SilentAudio as the process's backend and returns it; the same one on later calls. Null, with
// a warning, when another backend was installed first.
SilentAudio* InstallSilentAudio();

}  // namespace platform::headless
