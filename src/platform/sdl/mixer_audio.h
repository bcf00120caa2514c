#pragma once
// The audio backend of the window: SDL_mixer on the machine's sound device.
//
// Short clips (up to kStreamAbove seconds) are decoded once into a mixer chunk and play on mixer channels,
// as many at a time as are asked for (the channel count grows as needed). Longer clips (the music) stay
// encoded and stream through the mixer's one music stream, so only one of them sounds at a time: starting a
// second ends the first, whose source then sees it as finished. WAV lengths come from the file's header
// (exact); other formats' from the header reader or the mixer's own duration.
//
// With no usable sound device the mixer opens SDL's "dummy" driver instead, which keeps time without
// sound, and says so once in the log. The SDL_AUDIODRIVER variable picks a driver as usual ("disk" writes
// the mix to SDL_DISKAUDIOFILE). Main thread only, but for the master bus: every voice is mixed with
// headroom, and a limiter on the mixer's post-mix hook (on the audio thread) makes the headroom up and keeps
// every sample at or under -1 dBFS, so a burst of effects over the music never clips.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/voice_table_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace platform::sdl {

// A voice as the mixer sounds it.
struct MixerVoice {
    int channel = -1;    // a mixer channel, or -1
    bool music = false;  // on the music stream
    bool paused = false;
};

class MixerAudio final : public engine::audio::VoiceTableBackend<MixerVoice> {
  public:
    static constexpr float kStreamAbove = 20;  // seconds

    // Opens SDL audio and the mixer (44.1 kHz stereo), falling back to the dummy driver. Null, with the
    // reason in `why`, when not even that opens.
    static std::unique_ptr<MixerAudio> Open(std::string* why = nullptr);
    ~MixerAudio() override;

    const char* Name() const override { return "SDL_mixer"; }
    // The SDL audio driver in use: "pulseaudio", "alsa", "dummy", "disk"...
    const std::string& driver() const { return driver_; }
    int frequency() const { return frequency_; }

    engine::ClipPtr LoadClip(const std::filesystem::path& path) override;

  private:
    MixerAudio() = default;
    struct Data {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    bool Sound(engine::audio::VoiceId id, const engine::audio::PlayRequest& request, MixerVoice& v) override;
    void Silence(engine::audio::VoiceId id, const MixerVoice& v) override;
    void Pause(engine::audio::VoiceId id, MixerVoice& v, bool paused) override;
    void Turn(engine::audio::VoiceId id, MixerVoice& v, float volume) override;
    bool Sounding(engine::audio::VoiceId id, const MixerVoice& v) const override;
    // Whether `id` still has the channel, or the music stream, that it was started on.
    bool HasChannel(engine::audio::VoiceId id, const MixerVoice& v) const;
    bool HasMusic(engine::audio::VoiceId id, const MixerVoice& v) const {
        return v.music && musicOwner_ == id;
    }
    const Data* DataFor(const engine::AudioClip& clip);
    int PlayChunk(Mix_Chunk* chunk, bool loop);

    std::string driver_;
    int frequency_ = 0, channels_ = 0;
    unsigned format_ = 0;                                // SDL_AudioFormat of the device
    std::unordered_map<uint64_t, Data> data_;            // by clip handle
    std::unordered_map<uint64_t, uint64_t> fromMemory_;  // clip serial -> handle, for clips made in memory
    uint64_t nextHandle_ = 0;
    std::vector<engine::audio::VoiceId> channelOwner_;
    engine::audio::VoiceId musicOwner_ = 0;
};

// Opens the mixer and installs it as the game's audio backend; false (the game plays on in silence, with a
// warning saying why) when SDL audio cannot start at all. Call once, before the content loads its clips.
bool InstallMixerAudio();

}  // namespace platform::sdl
