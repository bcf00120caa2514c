#pragma once
// The audio device as the engine sees it: loads clips and sounds voices. Sources (audio_source.h) keep the
// playback state; the backend only makes it heard.
//
// One backend is installed per process, at start-up, before any clip is loaded: the mixer for a window, the
// silent one for headless runs. Until then a built-in silent device serves, which reads clip lengths from the
// files' headers, so loading and playback state behave the same with or without a device. Tests that need a
// particular backend for a while use ScopedBackend.
//
// Every call comes from the main thread. Voice ids are issued by NewVoiceId() and are unique in the process,
// so a backend ignores (never misreads) an id it did not start.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/handle.h"

namespace engine::audio {

using VoiceId = uint64_t;  // 0 is none

VoiceId NewVoiceId();

struct PlayRequest {
    ClipPtr clip;          // never null
    SlotId source;         // the AudioSource component asking, for records and log lines
    float volume = 1;      // 0..1: the source's volume, times the scale of a one-shot
    bool loop = false;     // the device repeats the clip until stopped
    bool oneShot = false;  // played over the source's clip by PlayOneShot
};

class AudioBackend {
  public:
    AudioBackend();
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Unique per backend made in the process; clips carry the serial of the backend that loaded them.
    uint64_t serial() const { return serial_; }
    virtual const char* Name() const = 0;

    // The clip of a sound file, named after its stem, or null with a one-line warning naming the file and
    // the reason when it cannot be read (an info line when the format is one this backend cannot time).
    virtual ClipPtr LoadClip(const std::filesystem::path& path) = 0;

    // Starts sounding `voice` from the clip's beginning. False when it cannot (no free channel, a clip this
    // backend holds no data for and cannot play): the source then treats the voice as ended.
    virtual bool Start(VoiceId voice, const PlayRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // True while the voice sounds or is paused. A source ends a non-looping voice by its own clock after
    // the clip's length; this lets a device that finished (or dropped) a voice sooner say so.
    virtual bool IsActive(VoiceId voice) const = 0;

  private:
    uint64_t serial_;
};

// The backend in use: a ScopedBackend's, else the installed one, else the built-in silent device.
AudioBackend& Backend();
// Installs the process's backend. A second installation is refused with a warning (false): clips already
// loaded belong to the first one.
bool SetBackend(std::unique_ptr<AudioBackend> backend);
// The installed backend, or null while the built-in silent device serves.
AudioBackend* InstalledBackend();
// Drops the installed backend (closing its device); the built-in silent device serves again. For the end
// of main, so the device closes before static destruction begins.
void ShutdownBackend();

// Loads through Backend().
inline ClipPtr LoadClip(const std::filesystem::path& path) {
    return Backend().LoadClip(path);
}

// Routes Backend() to `backend` for the scope's life (tests). Scopes nest; the backend must outlive it.
class ScopedBackend {
  public:
    explicit ScopedBackend(AudioBackend& backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

  private:
    AudioBackend* previous_;
};

// A clip timed from the file's headers (clip_probe.h), holding no data: what a backend without a decoder
// loads. Logs a warning for an unreadable file and an info line for a format it cannot time, then gives null.
ClipPtr LoadTimedClip(const std::filesystem::path& path, uint64_t backendSerial);

}  // namespace engine::audio
