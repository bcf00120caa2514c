// The SDL_mixer backend on SDL's disk driver, which mixes in real time into a file: clips load with exact
// lengths, and play, pause, resume, stop, volume and the music stream are checked in what comes out.
#ifdef RACING_HAS_WINDOW
#include "platform/sdl/mixer_audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/audio/audio_source.h"
#include "support/audio_files.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioSource;
using platform::sdl::MixerAudio;

void Wait(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class MixerAudioTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        std::string why;
        mixer_ = MixerAudio::Open(&why);
        ASSERT_TRUE(mixer_) << why;
        ASSERT_EQ(mixer_->driver(), "disk");
        route_.emplace(*mixer_);
    }
    void TearDown() override {
        WorldTest::TearDown();  // the sources go first, while their backend is still there
        route_.reset();
        mixer_.reset();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    AudioSource& NewSource(engine::ClipPtr clip) {
        auto& s = world().CreateObject("Speaker").AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    // The loudness (RMS of 16-bit samples) of what the device wrote over the next `ms` milliseconds, after
    // letting what is already buffered go by; its peak in `peak`.
    double LevelOver(int ms, int* peak = nullptr) {
        Wait(60);
        const uintmax_t from = std::filesystem::file_size(output_);
        Wait(ms);
        const uintmax_t to = std::filesystem::file_size(output_);
        std::vector<int16_t> samples((to - from) / 2);
        std::ifstream in(output_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        double sum = 0;
        if (peak) *peak = 0;
        for (int16_t s : samples) {
            sum += static_cast<double>(s) * s;
            if (peak) *peak = std::max(*peak, std::abs(static_cast<int>(s)));
        }
        return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    }

    testing_support::TempFolder dir_;
    std::string output_ = (dir_ / "mix.raw").string();
    std::unique_ptr<MixerAudio> mixer_;
    std::optional<engine::audio::ScopedBackend> route_;
};

TEST_F(MixerAudioTest, LoadsClipsWithTheirExactLengthsAndSkipsADamagedFile) {
    struct Case {
        const char* file;
        size_t frames;
        int channels, frequency;
        float length;
    };
    const Case cases[] = {
        {"blip.wav", 11025, 1, 22050, 0.5f},     // a chunk, resampled to the device: the header times it
        {"chord.wav", 26460, 2, 44100, 0.6f},    // a chunk at the device's own rate
        {"song.wav", 22050 * 25, 1, 22050, 25},  // long: streamed as music
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto clip =
            mixer_->LoadClip(testing_support::WriteTone(dir_ / c.file, c.frames, c.channels, c.frequency));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name, std::filesystem::path(c.file).stem().string());
        EXPECT_FLOAT_EQ(clip->length, c.length);
        EXPECT_EQ(clip->backend, mixer_->serial());
    }
    const auto damaged = testing_support::WriteBytes(dir_ / "damaged.ogg", {'O', 'g', 'g', 'S', 0, 0, 1});
    EXPECT_EQ(mixer_->LoadClip(damaged), nullptr);
    EXPECT_TRUE(engine::log::Contains(engine::LogLevel::Warning, "cannot read '" + damaged.string() + "'"));
}

TEST_F(MixerAudioTest, PlayPauseResumeAndStopAreHeard) {
    AudioSource& s = NewSource(mixer_->LoadClip(testing_support::WriteTone(dir_ / "tone.wav", 22050 * 3)));
    EXPECT_LT(LevelOver(100), 1) << "silence before anything plays";
    s.Play();
    Frames(1);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_GT(LevelOver(150), 3000) << "the tone is heard";

    s.Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_LT(LevelOver(150), 1) << "a paused source is silent";
    s.Resume();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_GT(LevelOver(150), 3000);

    s.volume = 0;
    Frames(1);
    EXPECT_LT(LevelOver(100), 1) << "volume 0 is silent, though still playing";
    EXPECT_TRUE(s.isPlaying());
    s.volume = 1;
    s.PlayOneShot(s.clip, 1);
    Frames(1);
    EXPECT_EQ(Mix_Playing(-1), 2) << "the one-shot has its own channel over the clip";

    s.Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_LT(LevelOver(100), 1);
}

// Five tones at half scale at once would reach two and a half times full scale: the master limiter holds
// the sum at -1 dBFS without crushing it, and each bus's volume scales what sounds on it.
TEST_F(MixerAudioTest, TheMasterNeverPassesMinusOneDbfsAndEachBusScalesItsVoices) {
    constexpr int kCeiling = 29205;  // -1 dBFS, and a step of rounding
    AudioSource& s = NewSource(mixer_->LoadClip(testing_support::WriteTone(dir_ / "tone.wav", 22050 * 3)));
    s.Play();
    Frames(1);
    int peak = 0;
    const double alone = LevelOver(150, &peak);
    EXPECT_NEAR(peak, 16000, 400) << "one voice passes at its own level, headroom made up";
    for (int i = 0; i < 4; ++i)
        s.PlayOneShot(s.clip, 1);
    Frames(1);
    const double together = LevelOver(200, &peak);
    EXPECT_LE(peak, kCeiling);
    EXPECT_GT(together, 1.5 * alone) << "limited, not crushed";
    s.Stop();
    Wait(1200);  // the limiter recovers

    s.Play();
    engine::audio::SetBusVolume(engine::audio::Bus::Effects, 0.5f);
    Frames(1);
    EXPECT_NEAR(LevelOver(150) / alone, 0.5, 0.05) << "the effects bus at half";
    engine::audio::SetBusVolume(engine::audio::Bus::Music, 0.1f);
    Frames(1);
    EXPECT_NEAR(LevelOver(150) / alone, 0.5, 0.05) << "the music bus leaves an effect alone";
    s.bus = engine::audio::Bus::Music;
    s.Play();
    Frames(1);
    EXPECT_NEAR(LevelOver(150) / alone, 0.1, 0.03) << "and takes a source on it";
}

TEST_F(MixerAudioTest, TheDeviceEndsAClipInRealTimeAndLongClipsShareOneMusicStream) {
    AudioSource& blip = NewSource(mixer_->LoadClip(testing_support::WriteTone(dir_ / "blip.wav", 2205)));
    blip.Play();
    Frames(1);
    Wait(300);  // 0.1 s of sound, played out on the device while no frame ran
    Frames(1);
    EXPECT_FALSE(blip.isPlaying()) << "the device finished it before the frame clock did";

    AudioSource& first =
        NewSource(mixer_->LoadClip(testing_support::WriteTone(dir_ / "one.wav", 22050 * 21)));
    AudioSource& second =
        NewSource(mixer_->LoadClip(testing_support::WriteTone(dir_ / "two.wav", 22050 * 22)));
    first.Play();
    Frames(1);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_Playing(-1), 0) << "streamed, not on a channel";
    first.Pause();
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_LT(LevelOver(100), 1);
    first.UnPause();
    EXPECT_GT(LevelOver(150), 3000);

    second.Play();
    Frames(1);
    EXPECT_FALSE(first.isPlaying()) << "the stream went to the second piece";
    EXPECT_TRUE(second.isPlaying());
    first.Stop();
    EXPECT_TRUE(Mix_PlayingMusic()) << "stopping the piece that lost the stream leaves the other alone";
    second.Stop();
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(MixerAudioTest, PlaysClipsMadeInMemoryAndKeepsTimeForClipsWithoutData) {
    AudioSource& made =
        NewSource(engine::AudioClip::FromSamples("made", 22050, 1, testing_support::Tone(22050)));
    made.Play();
    Frames(1);
    EXPECT_GT(LevelOver(150), 3000);
    made.Stop();

    AudioSource& placeholder = NewSource(engine::AudioClip::Silent("placeholder", 0.5f));
    placeholder.Play();
    Frames(29);
    EXPECT_TRUE(placeholder.isPlaying()) << "a clip without data keeps its length, silently";
    Frames(1);
    EXPECT_FALSE(placeholder.isPlaying());
}

// No usable device: the dummy driver keeps the game's audio running in silence, and the log says so once
// however often the mixer opens. (Nothing else in the test program falls back, so the one line is this
// test's.)
TEST(MixerAudioFallback, WithoutADeviceTheDummyDriverServesAndTheLogSaysSoOnce) {
    engine::log::Clear();
    ::setenv("SDL_AUDIODRIVER", "no_such_device", 1);
    for (int i = 0; i < 2; ++i) {
        std::string why;
        std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(&why);
        ASSERT_TRUE(mixer) << why;
        EXPECT_EQ(mixer->driver(), "dummy");
        const engine::ClipPtr clip =
            engine::AudioClip::FromSamples("tone", 22050, 1, testing_support::Tone(22050));
        engine::audio::PlayRequest request;
        request.clip = clip;
        EXPECT_TRUE(mixer->Start(engine::audio::NewVoiceId(), request));
        EXPECT_EQ(Mix_Playing(-1), 1) << "the dummy device plays in real time";
    }
    ::unsetenv("SDL_AUDIODRIVER");
    int said = 0;
    for (const engine::LogLine& line : engine::log::Lines())
        said +=
            line.level == engine::LogLevel::Warning && line.text.find("no sound device") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST(MixerAudioFallback, WithoutASoundCardOnlyTheGameSpeaks) {
    // Everything written to stderr while the device is looked for on ALSA, which prints its own errors when
    // it finds no card.
    std::FILE* capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(capture), STDERR_FILENO);
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    std::string why;
    std::unique_ptr<MixerAudio> mixer = MixerAudio::Open(&why);
    ::unsetenv("SDL_AUDIODRIVER");
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ASSERT_TRUE(mixer) << why;
    const bool noCard = mixer->driver() == "dummy";
    mixer.reset();

    std::string text(static_cast<size_t>(std::ftell(capture)), '\0');
    std::rewind(capture);
    text.resize(std::fread(text.data(), 1, text.size(), capture));
    std::fclose(capture);
    if (!noCard) GTEST_SKIP() << "this machine has a sound card";
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.rfind("[", 0), 0u) << "not one of the game's log lines: " << line;
}

}  // namespace
#endif
