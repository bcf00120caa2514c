/*
 * Drives a source's voices through the audio backend: one main voice for the clip and a list of
 * one-shots. Starting a voice stores its id only when the device accepts it, and id 0 means
 * nothing plays. Update then resends levels that changed, advances the voices by unscaled time and
 * ends those that finish. Stopping, disabling and destruction all go through StopAll, which stops
 * each held voice on the device before forgetting it.
 */
#include "engine/audio/audio_source.h"

#include <cmath>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {
namespace {

float Clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;  // NaN counts as 0
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other), clip(other.clip), volume(other.volume), loop(other.loop), bus(other.bus) {
    // Reserved here as well because the copy starts with an empty list; the voices and the pause
    // state stay with the original.
    oneShots_.reserve(kOneShotRoom);
}

AudioSource::~AudioSource() {
    StopAll();
}

void AudioSource::WarnDisabled() const {
    // A source that was never added to an object has no name to give.
    const std::string where = id() ? " on '" + gameObject().name() + "'" : std::string();
    log::Warning("audio", "cannot play a disabled audio source" + where);
}

float AudioSource::Level(const Voice& v) const {
    // A source at 0.5, a one-shot scale of 0.5 and a bus at 0.8 give 0.2.
    return Clamp01(Clamp01(volume) * v.scale) * audio::BusVolume(bus);
}

audio::VoiceId AudioSource::StartVoice(const ClipPtr& c, float scale, bool looping, bool oneShot) {
    const audio::VoiceId id = audio::NewVoiceId();
    audio::PlayRequest request;
    request.clip = c;
    request.source = this->id();
    request.volume = Clamp01(Clamp01(volume) * scale) * audio::BusVolume(bus);
    request.loop = looping;
    request.oneShot = oneShot;
    return audio::Backend().Start(id, request) ? id : 0;
}

void AudioSource::EndVoice(Voice& v) {
    if (v.id) audio::Backend().Stop(v.id);
    v = Voice{};
}

void AudioSource::StopAll() {
    EndVoice(main_);
    for (Voice& v : oneShots_)
        EndVoice(v);
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Play() {
    EndVoice(main_);
    if (!isActiveAndEnabled()) {
        WarnDisabled();
        return;
    }
    if (paused_) {
        paused_ = false;
        for (Voice& v : oneShots_)
            audio::Backend().SetPaused(v.id, false);
    }
    if (!clip) return;
    main_.id = StartVoice(clip, 1, loop, false);
    if (!main_.id) return;
    main_.clip = clip;
    main_.startFrame = Time::frameCount();
}

void AudioSource::PlayOneShot(ClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        WarnDisabled();
        return;
    }
    Voice v;
    v.scale = Clamp01(volumeScale);
    v.id = StartVoice(oneShot, v.scale, false, true);
    if (!v.id) return;
    v.clip = std::move(oneShot);
    v.startFrame = Time::frameCount();
    // Start sets the voice sounding, so one added during a pause is paused straight away.
    if (paused_) audio::Backend().SetPaused(v.id, true);
    recycling::AppendWithRoom(oneShots_, std::move(v));
}

void AudioSource::Stop() {
    StopAll();
}

void AudioSource::Pause() {
    if (paused_) return;
    paused_ = true;
    if (main_.id) audio::Backend().SetPaused(main_.id, true);
    for (Voice& v : oneShots_)
        audio::Backend().SetPaused(v.id, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (main_.id) audio::Backend().SetPaused(main_.id, false);
    for (Voice& v : oneShots_)
        audio::Backend().SetPaused(v.id, false);
}

// Moves a voice on by `dt` seconds; false once it has ended.
bool AudioSource::Advance(Voice& v, double dt, bool looping) {
    if (!audio::Backend().IsActive(v.id)) return false;
    if (v.startFrame == Time::frameCount()) return true;  // started this frame: it sounds from the next
    v.time += dt;
    const double length = v.clip->length;
    if (v.time < length) return true;
    // A clip without length ends even when looping, which also keeps the fmod below from dividing
    // by zero.
    if (!looping || length <= 0) return false;
    // The overshoot is kept so that the loop does not drift: in a 2 second clip, 1.9 plus a frame
    // of 0.25 gives 2.15 and wraps to 0.15.
    v.time = std::fmod(v.time, length);
    return true;
}

void AudioSource::Update() {
    if (paused_ || (!main_.id && oneShots_.empty())) return;
    // Voices started since the last send already got their level from StartVoice; this reaches
    // those that were sounding before. A change made during a pause waits for the first update
    // after it, because the return above comes first.
    if (sentVolume_ != volume || sentBusChanges_ != audio::BusChanges()) {
        sentVolume_ = volume;
        sentBusChanges_ = audio::BusChanges();
        if (main_.id) audio::Backend().SetVolume(main_.id, Level(main_));
        for (const Voice& v : oneShots_)
            audio::Backend().SetVolume(v.id, Level(v));
    }
    const double dt = Time::unscaledDeltaTime();
    if (main_.id && !Advance(main_, dt, loop)) EndVoice(main_);
    std::erase_if(oneShots_, [&](Voice& v) {
        if (Advance(v, dt, false)) return false;
        EndVoice(v);
        return true;
    });
}

void AudioSource::OnDisable() {
    StopAll();
}

}  // namespace engine
