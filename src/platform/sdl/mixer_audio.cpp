#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/audio/clip_probe.h"
#include "engine/audio/wav_file.h"
#include "engine/log/log.h"
#include "platform/sdl/muted_stderr.h"

namespace platform::sdl {
namespace {

constexpr std::string_view kTag = "audio";
constexpr int kFirstChannels = 32, kMostChannels = 256;

// The sound libraries' own lines about a missing device are kept off the terminal (see muted_stderr.h).
bool OpenDevice() {
    return WithStderrMuted([] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    });
}

// False when this machine plainly has nowhere to play: no sound server's socket in the user's runtime
// folder, no server named in the environment, no driver asked for, and no playback device in /dev/snd. Then
// the dummy driver is opened at once: trying the real drivers first costs a tenth of a second for nothing
// (SDL's ALSA driver waits out its device-watching thread when it gives up).
bool SoundOutputLikely() {
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER") || std::getenv("PIPEWIRE_REMOTE") ||
        std::getenv("JACK_DEFAULT_SERVER"))
        return true;
    std::error_code ec;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path run = runtime && *runtime
                                          ? std::filesystem::path(runtime)
                                          : std::filesystem::path("/run/user/" + std::to_string(::getuid()));
    for (const char* socket : {"pulse/native", "pipewire-0"})
        if (std::filesystem::exists(run / socket, ec)) return true;
    for (std::filesystem::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("pcm", 0) == 0 && !name.empty() && name.back() == 'p') return true;  // playback
    }
    return false;
}

// Every voice is mixed this far below its level, so that the sum of the music and a burst of effects does
// not saturate the mixer's 16-bit sum (it would take nearly three voices at full scale at once); the master
// limiter then brings the sum back up by as much.
constexpr float kHeadroom = 0.35f;

int ToMixerVolume(float volume) {
    const float v = volume > 0 ? (volume < 1 ? volume : 1) : 0;
    return std::max(v > 0 ? 1 : 0, static_cast<int>(std::lround(v * kHeadroom * MIX_MAX_VOLUME)));
}

// The master bus: makes up the headroom and holds every sample at or under kCeiling (-1 dBFS). Peak
// limiting with an instant attack, one gain for both channels, and a release of kRelease seconds, so that a
// peak never passes the ceiling and the level comes back smoothly after it. Runs on the audio thread, over
// the mixed 16-bit stereo stream, and touches nothing but its own state.
struct Limiter {
    static constexpr float kCeiling = 0.891f;  // -1 dBFS
    static constexpr float kRelease = 0.25f;   // seconds for the gain to recover about 63% of the way
    float gain = 1;
    float recover = 0;  // per-frame factor toward 1, set when the device opens
    int channels = 2;   // of the device's stream

    void Run(int16_t* samples, int frames, int channels) {
        constexpr float kMakeUp = 1 / kHeadroom, kFull = 32767;
        for (int f = 0; f < frames; ++f) {
            int16_t* frame = samples + static_cast<ptrdiff_t>(f) * channels;
            float peak = 0;
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(static_cast<float>(frame[c]) * kMakeUp / kFull));
            gain = 1 - (1 - gain) * recover;
            if (peak * gain > kCeiling) gain = kCeiling / peak;
            for (int c = 0; c < channels; ++c)
                frame[c] = static_cast<int16_t>(std::lround(static_cast<float>(frame[c]) * kMakeUp * gain));
        }
    }
};
Limiter limiter;

void RunLimiter(void* /*unused*/, Uint8* stream, int bytes) {
    limiter.Run(reinterpret_cast<int16_t*>(stream), bytes / (2 * limiter.channels), limiter.channels);
}

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::Open(std::string* why) {
    const bool likely = SoundOutputLikely();
    if (!likely || !OpenDevice()) {
        const std::string reason = likely ? SDL_GetError() : "no sound server or playback device here";
        // The driver hint is read only while audio starts; it is taken back at once so that a later opening
        // (or SDL_AUDIODRIVER) is not stuck with it.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = OpenDevice();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            if (why) *why = reason + "; the dummy driver: " + SDL_GetError();
            return nullptr;
        }
        static bool said = false;
        if (!said) {
            engine::log::Warning(kTag, "no sound device (" + reason + "); the game plays silently");
            said = true;
        }
    }
    std::unique_ptr<MixerAudio> mixer(new MixerAudio());
    Uint16 format = 0;
    Mix_QuerySpec(&mixer->frequency_, &format, &mixer->channels_);
    mixer->format_ = format;
    const char* driver = SDL_GetCurrentAudioDriver();
    mixer->driver_ = driver ? driver : "?";
    mixer->channelOwner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    if (format == AUDIO_S16SYS && mixer->channels_ > 0) {
        limiter.gain = 1;
        limiter.channels = mixer->channels_;
        limiter.recover = std::exp(-1.0f / (Limiter::kRelease * static_cast<float>(mixer->frequency_)));
        Mix_SetPostMix(RunLimiter, nullptr);
    } else {
        engine::log::Warning(kTag, "the sound device is not 16-bit; the mix plays without its limiter");
    }
    return mixer;
}

MixerAudio::~MixerAudio() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [handle, d] : data_) {
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

engine::ClipPtr MixerAudio::LoadClip(const std::filesystem::path& path) {
    const engine::audio::ClipProbe probe = engine::audio::ProbeClipFile(path);
    const bool timed = probe.status == engine::audio::ProbeStatus::Ok;
    double length = timed ? probe.info.Length() : -1;
    Data d;
    if (length < 0 || length > kStreamAbove) {
        d.music = Mix_LoadMUS(path.string().c_str());
        if (!d.music) {
            engine::log::Warning(kTag, "cannot read '" + path.string() + "': " +
                                           (timed ? std::string(Mix_GetError()) : probe.why) + "; skipped");
            return nullptr;
        }
        if (!timed) length = Mix_MusicDuration(d.music);
        if (length < 0) {
            engine::log::Warning(kTag, "skipped '" + path.string() + "': the mixer cannot tell its length");
            Mix_FreeMusic(d.music);
            return nullptr;
        }
        if (length <= kStreamAbove) {  // short after all (a format the header reader does not time)
            Mix_FreeMusic(d.music);
            d.music = nullptr;
        }
    }
    if (!d.music) {
        d.chunk = Mix_LoadWAV(path.string().c_str());
        if (!d.chunk) {
            engine::log::Warning(kTag,
                                 "cannot read '" + path.string() + "': " + Mix_GetError() + "; skipped");
            return nullptr;
        }
        // The mixer converts into a buffer sized for its widest step (some times the result), and keeps it
        // whole: give back what the converted clip does not use.
        if (d.chunk->allocated && d.chunk->alen > 0)
            if (auto* fitted = static_cast<Uint8*>(SDL_realloc(d.chunk->abuf, d.chunk->alen)))
                d.chunk->abuf = fitted;
        if (!timed) {  // the decoded length, at the device's format
            const double bytesPerFrame = channels_ * (SDL_AUDIO_BITSIZE(format_) / 8.0);
            length = d.chunk->alen / (frequency_ * bytesPerFrame);
        }
    }
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = path.stem().string();
    clip->path = path;
    clip->length = static_cast<float>(length);
    clip->frequency = timed ? probe.info.frequency : frequency_;
    clip->channels = timed ? probe.info.channels : channels_;
    clip->backend = serial();
    clip->handle = ++nextHandle_;
    data_[clip->handle] = d;
    return clip;
}

const MixerAudio::Data* MixerAudio::DataFor(const engine::AudioClip& clip) {
    if (clip.backend == serial()) {
        auto it = data_.find(clip.handle);
        return it == data_.end() ? nullptr : &it->second;
    }
    if (clip.samples.empty() || clip.frequency <= 0 || clip.channels <= 0) return nullptr;
    // A clip made in memory: made into a chunk the first time it plays, and kept.
    if (auto it = fromMemory_.find(clip.serial); it != fromMemory_.end()) return &data_[it->second];
    const std::vector<uint8_t> wav = engine::audio::EncodeWav(clip.samples, clip.frequency, clip.channels);
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        engine::log::Warning(kTag, "cannot play the clip '" + clip.name + "': " + Mix_GetError());
        return nullptr;
    }
    const uint64_t handle = ++nextHandle_;
    fromMemory_[clip.serial] = handle;
    return &(data_[handle] = Data{chunk, nullptr});
}

int MixerAudio::PlayChunk(Mix_Chunk* chunk, bool loop) {
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channelOwner_.size() < static_cast<size_t>(kMostChannels)) {
        // Every channel busy: a few more, rather than a dropped sound.
        const int count = Mix_AllocateChannels(static_cast<int>(channelOwner_.size()) * 2);
        channelOwner_.resize(static_cast<size_t>(count), 0);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return channel;
}

bool MixerAudio::Sound(engine::audio::VoiceId voice, const engine::audio::PlayRequest& request,
                       MixerVoice& v) {
    const Data* d = DataFor(*request.clip);
    if (d && d->music) {
        if (Mix_PlayMusic(d->music, request.loop ? -1 : 0) != 0) return false;
        Mix_VolumeMusic(ToMixerVolume(request.volume));
        v.music = true;
        musicOwner_ = voice;  // the voice that had the stream, if any, has ended
    } else if (d && d->chunk) {
        v.channel = PlayChunk(d->chunk, request.loop);
        if (v.channel < 0) return false;
        Mix_Volume(v.channel, ToMixerVolume(request.volume));
        channelOwner_[static_cast<size_t>(v.channel)] = voice;
    }
    // Without data (a clip of another backend, or a silent placeholder) the voice keeps time without sound.
    return true;
}

bool MixerAudio::HasChannel(engine::audio::VoiceId voice, const MixerVoice& v) const {
    return v.channel >= 0 && channelOwner_[static_cast<size_t>(v.channel)] == voice;
}

void MixerAudio::Silence(engine::audio::VoiceId voice, const MixerVoice& v) {
    if (HasChannel(voice, v)) {
        Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    }
    if (HasMusic(voice, v)) {
        Mix_HaltMusic();
        musicOwner_ = 0;
    }
}

void MixerAudio::Pause(engine::audio::VoiceId voice, MixerVoice& v, bool paused) {
    v.paused = paused;
    if (HasChannel(voice, v)) paused ? Mix_Pause(v.channel) : Mix_Resume(v.channel);
    if (HasMusic(voice, v)) paused ? Mix_PauseMusic() : Mix_ResumeMusic();
}

void MixerAudio::Turn(engine::audio::VoiceId voice, MixerVoice& v, float volume) {
    if (HasChannel(voice, v)) Mix_Volume(v.channel, ToMixerVolume(volume));
    if (HasMusic(voice, v)) Mix_VolumeMusic(ToMixerVolume(volume));
}

bool MixerAudio::Sounding(engine::audio::VoiceId voice, const MixerVoice& v) const {
    if (v.channel >= 0) return HasChannel(voice, v) && (v.paused || Mix_Playing(v.channel));
    if (v.music) return HasMusic(voice, v) && (v.paused || Mix_PlayingMusic());
    return true;
}

bool InstallMixerAudio() {
    std::string why;
    std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(&why);
    if (!mixer) {
        engine::log::Warning(kTag, "cannot start audio (" + why + "); the game plays silently");
        return false;
    }
    engine::log::Info(kTag, "SDL_mixer on the " + mixer->driver() + " driver at " +
                                std::to_string(mixer->frequency()) + " Hz");
    return engine::audio::SetBackend(std::move(mixer));
}

}  // namespace platform::sdl
