/*
 * Chooses the audio device that serves the process and gives clips their length from file headers.
 * Backend() looks at the scoped override first, then the installed backend, then a built-in silent
 * one, all kept in one shared State.
 */
#include "engine/audio/audio_backend.h"

#include "engine/audio/clip_probe.h"
#include "engine/log/log.h"

namespace engine::audio {
namespace {

constexpr std::string_view kTag = "audio";

// Counts from 1, so no backend has serial 0.
uint64_t NextBackendSerial() {
    static uint64_t next = 0;
    return ++next;
}

// The device of a process that has installed none: every voice plays in silence until its source's clock
// ends it.
class NoDevice final : public AudioBackend {
  public:
    const char* Name() const override { return "none"; }
    ClipPtr LoadClip(const std::filesystem::path& path) override { return LoadTimedClip(path, serial()); }
    bool Start(VoiceId, const PlayRequest&) override { return true; }
    void Stop(VoiceId) override {}
    void SetPaused(VoiceId, bool) override {}
    void SetVolume(VoiceId, float) override {}
    // Always true, so a voice is never reported as finished early and the source's own clock
    // decides.
    bool IsActive(VoiceId) const override { return true; }
};

struct State {
    NoDevice none;
    std::unique_ptr<AudioBackend> installed;
    AudioBackend* scoped = nullptr;
};

// Built on first use, so it is ready even for a call made during static initialization.
State& S() {
    static State state;
    return state;
}

}  // namespace

AudioBackend::AudioBackend() : serial_(NextBackendSerial()) {}

VoiceId NewVoiceId() {
    static VoiceId next = 0;
    return ++next;
}

AudioBackend& Backend() {
    State& s = S();
    if (s.scoped) return *s.scoped;
    if (s.installed) return *s.installed;
    return s.none;
}

// Null is refused silently. A refused backend is destroyed on return, as the parameter owns it.
bool SetBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = S();
    if (!backend) return false;
    if (s.installed) {
        log::Warning(kTag, std::string("the ") + s.installed->Name() + " backend is already installed; " +
                               backend->Name() + " is not used");
        return false;
    }
    s.installed = std::move(backend);
    log::Info(kTag, std::string("using the ") + s.installed->Name() + " backend");
    return true;
}

AudioBackend* InstalledBackend() {
    return S().installed.get();
}

// Leaves a scoped override in force, and a later SetBackend can succeed again.
void ShutdownBackend() {
    S().installed.reset();
}

ScopedBackend::ScopedBackend(AudioBackend& backend) : previous_(S().scoped) {
    S().scoped = &backend;
}

// Restores what was in force at construction, so nested scopes must end in reverse order: with A
// then B, ending B brings back A, and ending A brings back null.
ScopedBackend::~ScopedBackend() {
    S().scoped = previous_;
}

ClipPtr LoadTimedClip(const std::filesystem::path& path, uint64_t backendSerial) {
    const ClipProbe probe = ProbeClipFile(path);
    // Tested before the general failure, since an unsupported format earns only an info line while
    // an unreadable file earns a warning.
    if (probe.status == ProbeStatus::Unsupported) {
        log::Info(kTag,
                  "skipped '" + path.string() + "': its length cannot be read here (" + probe.why + ")");
        return nullptr;
    }
    if (probe.status != ProbeStatus::Ok) {
        log::Warning(kTag, "cannot read '" + path.string() + "': " + probe.why + "; skipped");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = path.stem().string();
    clip->path = path;
    clip->length = static_cast<float>(probe.info.Length());
    clip->frequency = probe.info.frequency;
    clip->channels = probe.info.channels;
    // Ties the clip to the backend that asked for it, not to whichever one is current.
    clip->backend = backendSerial;
    return clip;
}

}  // namespace engine::audio
