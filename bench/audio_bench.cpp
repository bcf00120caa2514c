// The cost of audio: a frame of many playing sources (and its heap allocations, which should be none once
// the sounds are started), a contact sound, the game scene's audio setup with the clip cache warm and cold,
// and a music file's header read. Run: build/bench/audio_bench
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "content/audio_content.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_probe.h"
#include "engine/log/log.h"
#include "engine/scene/world.h"
#include "platform/headless/silent_audio.h"
#include "racing/audio/sound_manager.h"

namespace {

const std::filesystem::path kData = RACING_DATA_DIR;

// `sources` sources each looping a clip with a one-shot over it, through the silent backend.
void BM_FrameWithPlayingSources(benchmark::State& state) {
    engine::log::SetEcho(false);
    platform::headless::SilentAudio audio;
    engine::audio::ScopedBackend route(audio);
    engine::World world;
    const engine::ClipPtr loop = engine::AudioClip::Silent("loop", 3),
                          shot = engine::AudioClip::Silent("shot", 1e6f);
    for (int i = 0; i < state.range(0); ++i) {
        auto& s = world.CreateObject("Speaker").AddComponent<engine::AudioSource>();
        s.clip = loop;
        s.loop = true;
        s.Play();
        s.PlayOneShot(shot, 0.5f);
    }
    world.Frame(1.0f / 60);
    const long before = bench_support::allocations.load();
    for (auto _ : state)
        world.Frame(1.0f / 60);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench_support::allocations.load() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(1)->Arg(16)->Arg(128);

// One contact sound: the manager's lookup and the one-shot's start and end.
void BM_ContactSound(benchmark::State& state) {
    engine::log::SetEcho(false);
    platform::headless::SilentAudio audio;
    engine::audio::ScopedBackend route(audio);
    engine::World world;
    engine::GameObject& object = world.CreateObject("Sounds");
    auto& manager = object.AddComponent<Racing::SoundManager>();
    auto& source = object.AddComponent<engine::AudioSource>();
    manager.source = &source;
    manager.soundInfos = {{Racing::SoundType::Impact, engine::AudioClip::Silent("impact", 0.5f)},
                          {Racing::SoundType::Bonus1, engine::AudioClip::Silent("bonus1", 0.3f)}};
    for (auto _ : state) {
        manager.Play(Racing::SoundType::Bonus1);
        source.Stop();
        audio.ClearRecord();
    }
}
BENCHMARK(BM_ContactSound);

// The game scene's audio players, as each new world builds them: clips from the cache.
void BM_AddAudioCached(benchmark::State& state) {
    engine::log::SetEcho(false);
    platform::headless::SilentAudio audio;
    engine::audio::ScopedBackend route(audio);
    {
        engine::World warm;
        content::AddAudio(warm, kData, "/nonexistent");
    }
    for (auto _ : state) {
        engine::World world;
        content::AddAudio(world, kData, "/nonexistent");
    }
}
BENCHMARK(BM_AddAudioCached)->Unit(benchmark::kMicrosecond);

// The same with every clip read from its file (a new backend empties the cache's view).
void BM_AddAudioCold(benchmark::State& state) {
    engine::log::SetEcho(false);
    for (auto _ : state) {
        platform::headless::SilentAudio audio;
        engine::audio::ScopedBackend route(audio);
        engine::World world;
        content::AddAudio(world, kData, "/nonexistent");
    }
}
BENCHMARK(BM_AddAudioCold)->Unit(benchmark::kMicrosecond);

void BM_ProbeRaceMusicHeader(benchmark::State& state) {
    const std::filesystem::path file = kData / "audio" / "race_midnight.wav";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::audio::ProbeClipFile(file));
}
BENCHMARK(BM_ProbeRaceMusicHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
