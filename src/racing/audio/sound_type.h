#pragma once
// The contact sounds by kind, and the record that pairs a kind with its clip.
#include "engine/audio/audio_clip.h"

namespace Racing {

enum class SoundType {
    Impact = 10,       // an obstacle contact
    Bonus1 = 20,       // a bonus contact
    Bonus2 = 30,       // a speed or heart contact
    ButtonClick = 40,  // nothing in the game plays it yet
};

struct SoundInfo {
    SoundType soundType = SoundType::Impact;
    engine::ClipPtr clip;  // shared with every other user of the asset; may be null
};

}  // namespace Racing
