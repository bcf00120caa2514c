#include "platform/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "engine/audio/audio_backend.h"
#include "engine/log/log.h"

// The browser's side. Buffers are keyed by a number of ours; voices by the engine's voice id (well within a
// double's exact integers).
EM_JS(void, racing_audio_load, (double key, const char* path), {
    const audio = Module.racingAudio();
    const bytes = FS.readFile(UTF8ToString(path));
    audio.ctx.decodeAudioData(bytes.buffer)
        .then(
            buffer = >
                     {
                         audio.buffers[key] = buffer;
                         for (const id in audio.voices)
                             if (audio.voices[id].key == = key && !audio.voices[id].source)
                                 audio.play(audio.voices[id], 0);
                     },
            error = > console.warn('audio: cannot decode ' + UTF8ToString(path) + ': ' + error));
});

EM_JS(void, racing_audio_samples, (double key, const short* samples, int frames, int channels, int rate), {
    const audio = Module.racingAudio();
    const buffer = audio.ctx.createBuffer(channels, Math.max(frames, 1), rate);
    for (let c = 0; c < channels; ++c) {
        const out = buffer.getChannelData(c);
        for (let i = 0; i < frames; ++i)
            out[i] = HEAP16[(samples >> 1) + i * channels + c] / 32768;
    }
    audio.buffers[key] = buffer;
});

EM_JS(void, racing_audio_start, (double id, double key, float volume, int loop), {
    const audio = Module.racingAudio();
    const voice = {key : key, volume : volume, loop : loop != 0, offset : 0, paused : false, ended : false};
    audio.voices[id] = voice;
    if (audio.buffers[key]) audio.play(voice, 0);
});

EM_JS(void, racing_audio_stop, (double id), {
    const audio = Module.racingAudio();
    const voice = audio.voices[id];
    if (!voice) return;
    audio.halt(voice);
    delete audio.voices[id];
});

EM_JS(void, racing_audio_pause, (double id, int paused), {
    const audio = Module.racingAudio();
    const voice = audio.voices[id];
    if (!voice || voice.paused == (paused != 0)) return;
    voice.paused = paused != 0;
    if (voice.paused) {
        voice.offset = audio.position(voice);
        audio.halt(voice);
    } else if (audio.buffers[voice.key]) {
        audio.play(voice, voice.offset);
    }
});

EM_JS(void, racing_audio_volume, (double id, float volume), {
    const voice = Module.racingAudio().voices[id];
    if (!voice) return;
    voice.volume = volume;
    if (voice.gain) voice.gain.gain.value = volume;
});

EM_JS(int, racing_audio_active, (double id), {
    const voice = Module.racingAudio().voices[id];
    return voice && !voice.ended ? 1 : 0;
});

namespace platform::web {
namespace {

namespace fs = std::filesystem;

class WebAudio final : public engine::audio::AudioBackend {
  public:
    const char* Name() const override { return "web audio"; }

    engine::ClipPtr LoadClip(const fs::path& path) override {
        std::error_code ec;
        fs::path file = path;
        if (!fs::exists(file, ec) && path.extension() == ".wav") file.replace_extension(".ogg");
        engine::ClipPtr timed = engine::audio::LoadTimedClip(file, serial());
        if (!timed) return nullptr;
        auto clip = std::make_shared<engine::AudioClip>(*timed);
        clip->name = path.stem().string();
        clip->backend = serial();
        clip->handle = ++nextKey_;
        racing_audio_load(static_cast<double>(clip->handle), file.c_str());
        return clip;
    }

    bool Start(engine::audio::VoiceId voice, const engine::audio::PlayRequest& r) override {
        double key = 0;
        if (r.clip->backend == serial() && r.clip->handle != 0) {
            key = static_cast<double>(r.clip->handle);
        } else if (!r.clip->samples.empty() && r.clip->channels > 0 && r.clip->frequency > 0) {
            // A clip made in memory: handed to the browser once, and kept by its serial.
            auto [it, fresh] = madeKeys_.try_emplace(r.clip->serial, 0);
            if (fresh) {
                it->second = ++nextKey_;
                racing_audio_samples(static_cast<double>(it->second), r.clip->samples.data(),
                                     static_cast<int>(r.clip->samples.size()) / r.clip->channels,
                                     r.clip->channels, r.clip->frequency);
            }
            key = static_cast<double>(it->second);
        } else {
            return false;  // a silent placeholder, or another backend's clip
        }
        racing_audio_start(static_cast<double>(voice), key, r.volume, r.loop ? 1 : 0);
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
    uint64_t nextKey_ = 0;
    std::unordered_map<uint64_t, uint64_t> madeKeys_;  // clip serial -> key
};

}  // namespace

void InstallWebAudio() {
    engine::audio::SetBackend(std::make_unique<WebAudio>());
}

}  // namespace platform::web
