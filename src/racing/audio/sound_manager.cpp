/*
 * A linear search maps the kind to its clip, and one-shot playback lets effects overlap.
 */
#include "racing/audio/sound_manager.h"

namespace Racing {

void SoundManager::Play(SoundType soundType) {
    for (const SoundInfo& info : soundInfos) {
        if (info.soundType != soundType) continue;
        if (engine::AudioSource* s = source.get()) s->PlayOneShot(info.clip);
        return;
    }
}

}  // namespace Racing
