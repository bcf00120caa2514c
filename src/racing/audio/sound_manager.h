#pragma once
// Plays the short effects of the car's contacts, chosen by kind, over whatever its source already plays.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"
#include "racing/audio/sound_type.h"

namespace Racing {

class SoundManager : public engine::ComponentOf<SoundManager> {
  public:
    static inline engine::Ref<SoundManager> instance;  // set on creation, never cleared

    // Settings.
    std::vector<SoundInfo> soundInfos;        // the clip for each kind; the first entry of a kind counts
    engine::Ref<engine::AudioSource> source;  // plays the effects

    void Awake() override { instance = SelfRef(); }

    // Plays the clip of the first entry of `soundType` once on `source`, mixed over what it plays. Nothing
    // plays when no entry has that kind, its clip is null, or there is no source.
    void Play(SoundType soundType);

    void RemapReferences(engine::CloneMap& map) override { map.Remap(source); }
};

}  // namespace Racing
