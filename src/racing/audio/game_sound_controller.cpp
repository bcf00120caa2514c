/*
 * Turns sound names into clips for the audio sources and carries the stored settings to the audio
 * buses. Operations by name go through Find and quietly do nothing for an unknown name. No list of
 * running loops is kept: each looped source's own clip and playing state tell whether it is in
 * use.
 */
#include "racing/audio/game_sound_controller.h"

#include "engine/audio/audio_bus.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "racing/ui/stored_progress.h"

namespace Racing::Utils {

void GameSoundController::ApplyStoredVolumes() {
    namespace keys = UI::StoredProgress;
    const engine::SettingsStore& store = engine::settings::Current();
    // Muting overrides both levels without touching the stored ones, so a later call with Muted at
    // 0 brings them back.
    const bool muted = store.GetInt(keys::kMuted, 0) == 1;
    engine::audio::SetBusVolume(engine::audio::Bus::Music, muted ? 0 : store.GetFloat(keys::kMusicVolume, 1));
    engine::audio::SetBusVolume(engine::audio::Bus::Effects,
                                muted ? 0 : store.GetFloat(keys::kEffectsVolume, 1));
}

void GameSoundController::Awake() {
    instance = SelfRef();
    ApplyStoredVolumes();
}

void GameSoundController::OnEnable() {
    engine::ui::Button::OnAnyClick.Join<&GameSoundController::OnButtonClick>(this);
}

void GameSoundController::OnDisable() {
    // Has to name the same method and object as the Join in OnEnable, or clicks would keep
    // reaching a disabled controller.
    engine::ui::Button::OnAnyClick.Leave<&GameSoundController::OnButtonClick>(this);
}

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
    // The whole set is searched before a source is claimed: with source 0 free and source 1
    // already looping this clip, a single pass would start it a second time on source 0.
    for (const auto& ref : loopedSources)
        if (const engine::AudioSource* s = ref.get(); s && s->clip == sound->sound && s->isPlaying()) return;
    for (const auto& ref : loopedSources) {
        engine::AudioSource* s = ref.get();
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
