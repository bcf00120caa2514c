#pragma once
// A component that plays clips: its own clip (Play, looping or not) and any number of one-shots mixed over
// it.
//
// The source keeps the playback state and the backend (audio_backend.h) makes it heard. Audio runs in real
// time, not game time: a source advances by the frame's unscaled time, so a time scale of 0 does not stop the
// music (the game pauses it with Pause), and a headless run at a fixed step times every clip the same way run
// after run. A voice started during frame F advances from frame F + 1, whatever the order of the components.
//
// A non-looping clip ends once `time` reaches its length (or sooner, when the device says it finished); its
// time then reads 0 again. A paused source does not advance; Stop ends everything and rewinds.
//
// Cloning copies the settings (clip, volume, loop, bus); the copy is silent until played. A disabled or
// destroyed source stops.
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/recycling.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
  public:
    // Settings.
    ClipPtr clip;       // the clip that Play plays; changing it does not change what already plays
    float volume = 1;   // 0..1 (clamped); applies at once to what plays, one-shots included
    bool loop = false;  // read by Play, and at each end of the clip while it plays
    // The bus whose volume scales everything this source plays (audio_bus.h).
    audio::Bus bus = audio::Bus::Effects;

    AudioSource() { oneShots_.reserve(kOneShotRoom); }
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // Plays `clip` from its start, replacing the clip already playing; one-shots carry on. Also ends a pause
    // (paused one-shots resume with it). Without a clip it only stops the clip that plays.
    void Play();
    // Plays `oneShot` once over whatever the source plays, at volume * volumeScale (0..1). On a paused source
    // it waits, paused, for UnPause. Nothing happens for a null clip.
    void PlayOneShot(ClipPtr oneShot, float volumeScale = 1);
    // Ends the clip and every one-shot, and rewinds; also ends a pause.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause carries on from there.
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }

    // The clip or a one-shot sounds, and the source is not paused.
    bool isPlaying() const { return !paused_ && (main_.id || !oneShots_.empty()); }
    bool isPaused() const { return paused_; }
    // Seconds into the clip that plays (held while paused); 0 when none plays.
    float time() const { return main_.id ? static_cast<float>(main_.time) : 0.0f; }
    // The clip that Play started and that still plays (or is paused), or null.
    const ClipPtr& playingClip() const { return main_.clip; }
    size_t oneShotCount() const { return oneShots_.size(); }

    void Update() override;
    void OnDisable() override;

  private:
    struct Voice {
        audio::VoiceId id = 0;
        ClipPtr clip;
        double time = 0;  // seconds played
        long startFrame = 0;
        float scale = 1;  // a one-shot's volume scale
    };
    float Level(const Voice& v) const;
    void WarnDisabled() const;
    audio::VoiceId StartVoice(const ClipPtr& c, float scale, bool looping, bool oneShot);
    void EndVoice(Voice& v);
    void StopAll();
    bool Advance(Voice& v, double dt, bool looping);

    Voice main_;
    // Room for this many overlapping one-shots is taken when the source is made, from the engine's kept
    // blocks: a source made for each race (the car's) reuses the last race's room, and its sounds first
    // overlapping mid-race ask nothing of the heap.
    static constexpr size_t kOneShotRoom = 8;
    recycling::PooledVector<Voice> oneShots_;
    bool paused_ = false;
    float sentVolume_ = 1;         // the volume the voices were last given
    uint64_t sentBusChanges_ = 0;  // the buses' change count when they were
};

}  // namespace engine
