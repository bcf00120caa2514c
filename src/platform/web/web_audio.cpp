/*
 * Plays the engine's sounds by passing numbers to the page's script, which holds the buffers and
 * voices. A clip gets its key when it loads from a file, or at its first start when its samples
 * were made in memory. Start pairs that key with a voice id, and stopping, pausing, volume and the
 * activity check then go by the voice id alone. The class keeps no record of the voices playing,
 * so the page's answer is the only one.
 */
#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "engine/audio/audio_backend.h"
#include "engine/log/log.h"
#include "engine/resources/late_files.h"
#include "platform/web/late_data.h"

// The browser's side is the page's Module.racingAudio (shell.html). Buffers are keyed by a number of ours;
// voices by the engine's voice id (well within a double's exact integers).
// clang-format off
EM_JS(void, racing_audio_load, (double key, const char* path), {
    Module.racingAudio().load(key, UTF8ToString(path));
});
// `samples` is a byte address while HEAP16 is indexed in 16-bit values, hence the shift: address
// 4096 is index 2048. The subarray is a view of the program's memory, not a copy, so it holds good
// only while the samples stay where they are.
EM_JS(void, racing_audio_samples, (double key, const short* samples, int frames, int channels, int rate), {
    Module.racingAudio().samples(key, HEAP16.subarray(samples >> 1, (samples >> 1) + frames * channels),
                                 channels, rate);
});
EM_JS(void, racing_audio_start, (double id, double key, float volume, int loop), {
    Module.racingAudio().start(id, key, volume, loop != 0);
});
EM_JS(void, racing_audio_stop, (double id), { Module.racingAudio().stop(id); });
EM_JS(void, racing_audio_pause, (double id, int paused), { Module.racingAudio().pause(id, paused != 0); });
EM_JS(void, racing_audio_volume, (double id, float volume), { Module.racingAudio().volume(id, volume); });
EM_JS(void, racing_vibrate, (int ms), {
    if (navigator.vibrate && document.visibilityState === 'visible') navigator.vibrate(ms);
});
EM_JS(int, racing_audio_active, (double id), { return Module.racingAudio().active(id) ? 1 : 0; });
// clang-format on

namespace platform::web {
namespace {

// Empty until SetRumble is called, so Start tests it before the call.
std::function<int(const std::string&)> rumble;

namespace fs = std::filesystem;

class WebAudio final : public engine::audio::AudioBackend {
  public:
    const char* Name() const override { return "web audio"; }

    engine::ClipPtr LoadClip(const fs::path& path) override {
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be looked at counts as
        // missing, and a .wav then becomes the .ogg.
        fs::path file = path;
        if (!fs::exists(file, ec) && path.extension() == ".wav") file.replace_extension(".ogg");
        engine::ClipPtr timed;
        if (const std::optional<LateSound> late = LateSoundOf(path);
            late && engine::resources::OnItsWay(late->file)) {
            // Timed by the headers the index gives; the page decodes it once it has come.
            file = late->file;
            auto made = std::make_shared<engine::AudioClip>();
            made->path = file;
            made->length = static_cast<float>(late->info.Length());
            made->frequency = late->info.frequency;
            made->channels = late->info.channels;
            timed = std::move(made);
        } else {
            timed = engine::audio::LoadTimedClip(file, serial());
        }
        if (!timed) return nullptr;
        // The name, backend and handle are set on a copy, which leaves the object behind `timed`
        // unchanged.
        auto clip = std::make_shared<engine::AudioClip>(*timed);
        clip->name = path.stem().string();
        clip->backend = serial();
        // Counted up before use, so the first key is 1 and 0 can mean "no key" in Start.
        clip->handle = ++nextKey_;
        // The script gets the file found above, which may differ from the path asked for; the name
        // keeps the asked path's stem.
        racing_audio_load(static_cast<double>(clip->handle), file.c_str());
        return clip;
    }

    bool Start(engine::audio::VoiceId voice, const engine::audio::PlayRequest& r) override {
        double key = 0;
        // Handles are numbered per backend, so a handle counts only when the clip carries this
        // backend's serial.
        if (r.clip->backend == serial() && r.clip->handle != 0) {
            key = static_cast<double>(r.clip->handle);
        } else if (!r.clip->samples.empty() && r.clip->channels > 0 && r.clip->frequency > 0) {
            // A clip made in memory: handed to the browser once, and kept by its serial.
            auto [it, fresh] = madeKeys_.try_emplace(r.clip->serial, 0);
            // A known serial keeps its key and skips the upload, so samples changed after the
            // first start are not sent again.
            if (fresh) {
                it->second = ++nextKey_;
                // The size counts values over all channels: 88200 values in 2 channels are 44100
                // frames.
                racing_audio_samples(static_cast<double>(it->second), r.clip->samples.data(),
                                     static_cast<int>(r.clip->samples.size()) / r.clip->channels,
                                     r.clip->channels, r.clip->frequency);
            }
            key = static_cast<double>(it->second);
        } else {
            return false;  // a silent placeholder, or another backend's clip
        }
        racing_audio_start(static_cast<double>(voice), key, r.volume, r.loop ? 1 : 0);
        // Loops never vibrate, and neither does a clip that returned false above.
        if (rumble && !r.loop)
            if (const int ms = rumble(r.clip->name); ms > 0) racing_vibrate(ms);
        return true;
    }
    void Stop(engine::audio::VoiceId voice) override { racing_audio_stop(static_cast<double>(voice)); }
    void SetPaused(engine::audio::VoiceId voice, bool paused) override {
        racing_audio_pause(static_cast<double>(voice), paused ? 1 : 0);
    }
    void SetVolume(engine::audio::VoiceId voice, float volume) override {
        racing_audio_volume(static_cast<double>(voice), volume);
    }
    bool IsActive(engine::audio::VoiceId voice) const override {
        return racing_audio_active(static_cast<double>(voice)) != 0;
    }

  private:
    // One counter serves both loaded and made clips, so their keys cannot collide.
    uint64_t nextKey_ = 0;
    std::unordered_map<uint64_t, uint64_t> madeKeys_;  // clip serial -> key
};

}  // namespace

void InstallWebAudio() {
    engine::audio::SetBackend(std::make_unique<WebAudio>());
}

void SetRumble(std::function<int(const std::string& clip)> rumbleMs) {
    rumble = std::move(rumbleMs);
}

}  // namespace platform::web
