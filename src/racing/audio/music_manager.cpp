#include "racing/audio/music_manager.h"

#include "engine/core/random.h"

namespace Racing {

void MusicManager::PlayOnce(const engine::ClipPtr& clip) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    s->clip = clip;
    s->loop = false;
    s->Play();
}

void MusicManager::PlayRandomClip() {
    if (clips.empty()) return;
    if (source) source->volume = 1;
    // The draw happens with or without a source, so a race's later draws do not depend on the audio setup.
    currentClip = clips[static_cast<size_t>(engine::random::Range(0, static_cast<int>(clips.size())))];
    PlayOnce(currentClip);
}

float MusicManager::GetClipLenght() const {
    return currentClip ? currentClip->length : 0.0f;
}

void MusicManager::RefreshMenuMusic(bool play) {
    Stop();
    if (!play) return;
    if (source) source->volume = 0.5f;
    PlayOnce(menuMusic);
}

void MusicManager::Stop() {
    if (source) source->Stop();
}

void MusicManager::Pause(bool pause) {
    if (!source) return;
    if (pause)
        source->Pause();
    else
        source->UnPause();
}

}  // namespace Racing
