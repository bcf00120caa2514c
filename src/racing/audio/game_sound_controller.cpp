/*
 * Calls by name first resolve the name in the sounds list, and an unknown name does nothing.
 * One-shots share a single source, while looping sounds are spread over several. No handle is kept
 * for a loop: a source's clip tells which sound it carries, so two names that share a clip count
 * as one loop.
 */
#include "racing/audio/game_sound_controller.h"

namespace Racing::Utils {

void GameSoundController::Start() {
    if (engine::AudioSource* m = music.get()) m->Play();
}

const GameSoundController::SoundType* GameSoundController::Find(const std::string& name) const {
    for (const SoundType& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

void GameSoundController::PlaySound(const std::string& name, float val) {
    const SoundType* sound = Find(name);
    if (!sound) return;
    if (engine::AudioSource* s = oneShotSource.get()) s->PlayOneShot(sound->sound, val);
}

void GameSoundController::PlayLooped(const std::string& name, float val) {
    const SoundType* sound = Find(name);
    if (!sound) return;
    // The whole list is checked before a source is taken, because the clip may be playing on a
    // source after the first free one.
    for (const auto& ref : loopedSources)
        if (const engine::AudioSource* s = ref.get(); s && s->clip == sound->sound && s->isPlaying()) return;
    for (const auto& ref : loopedSources) {
        engine::AudioSource* s = ref.get();
        // Stopping leaves the clip assigned here, so a source with a clip is free once it no
        // longer plays.
        if (!s || (s->clip && s->isPlaying())) continue;
        s->volume = val;
        s->clip = sound->sound;
        s->Play();
        return;
    }
}

void GameSoundController::StopAllLooped() {
    for (const auto& ref : loopedSources)
        if (engine::AudioSource* s = ref.get()) s->Stop();
}

void GameSoundController::StopLooped(const std::string& name) {
    const SoundType* sound = Find(name);
    if (!sound) return;
    for (const auto& ref : loopedSources) {
        engine::AudioSource* s = ref.get();
        if (s && s->clip == sound->sound) {
            s->Stop();
            return;
        }
    }
}

void GameSoundController::RemapReferences(engine::CloneMap& map) {
    map.Remap(music);
    map.Remap(oneShotSource);
    map.RemapAll(loopedSources);
}

}  // namespace Racing::Utils
