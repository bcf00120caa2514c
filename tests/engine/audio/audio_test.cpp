// Audio sources: one-shots over a playing clip, stop, pause and resume, the end of a clip, loops, volume,
// disabling, cloning, and a device that ends a voice by itself.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_source.h"
#include "platform/headless/silent_audio.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using platform::headless::PlayedSound;
using platform::headless::SilentAudio;

constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public testing_support::WorldTest {
  protected:
    AudioSource& NewSource(const char* name = "Speaker") {
        return world().CreateObject(name).AddComponent<AudioSource>();
    }
    std::vector<PlayedSound> Live() const { return audio_.LiveVoices(); }

    SilentAudio audio_;
    // Declared after audio_, so the route is taken down before the device it refers to.
    engine::audio::ScopedBackend route_{audio_};
    engine::ClipPtr music_ = AudioClip::Silent("music", 2.0f);
    engine::ClipPtr blip_ = AudioClip::Silent("blip", 0.25f);
};

TEST_F(AudioSourceTest, AOneShotMixesOverThePlayingClipAndEndsOnItsOwn) {
    AudioSource& s = NewSource();
    s.clip = music_;
    s.volume = 0.8f;
    s.Play();
    Frames(30);
    s.PlayOneShot(blip_, 0.5f);
    s.PlayOneShot(blip_, 2.0f);  // a scale above 1 is held at 1

    // Voices are listed in the order they started: the clip first, then the two one-shots. The
    // indexes below rest on that.
    ASSERT_EQ(Live().size(), 3u) << "the one-shots sound over the clip, not instead of it";
    EXPECT_EQ(Live()[0].clip, "music");
    EXPECT_FALSE(Live()[0].oneShot);
    EXPECT_TRUE(Live()[1].oneShot);
    EXPECT_FLOAT_EQ(Live()[1].volume, 0.4f) << "source volume times the one-shot's scale";
    EXPECT_FLOAT_EQ(Live()[2].volume, 0.8f);
    EXPECT_EQ(Live()[1].source, s.id());
    EXPECT_EQ(s.playingClip(), music_) << "a one-shot does not replace the source's clip";

    Frames(15);  // the blips' 0.25 s
    EXPECT_EQ(s.oneShotCount(), 0u);
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_EQ(Live()[0].clip, "music");
    EXPECT_NEAR(s.time(), 45 * kFrame, 1e-4) << "the clip ran on under the one-shots";
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheClipAndEveryOneShotAndRewinds) {
    AudioSource& s = NewSource();
    s.clip = music_;
    s.Play();
    s.PlayOneShot(blip_);
    Frames(10);
    // Pausing first makes the stop act on a paused source, so both states have to be cleared by
    // the one call.
    s.Pause();
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused()) << "a stop also ends the pause";
    EXPECT_EQ(s.time(), 0);
    EXPECT_EQ(s.playingClip(), nullptr);
    EXPECT_TRUE(Live().empty());
    Frames(5);
    EXPECT_EQ(s.time(), 0) << "nothing runs on after a stop";
    s.Play();
    Frames(6);
    EXPECT_NEAR(s.time(), 6 * kFrame, 1e-4) << "played again, the clip starts from its beginning";
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndResumeCarriesOnFromIt) {
    AudioSource& s = NewSource();
    s.clip = AudioClip::Silent("one second", 1.0f);
    s.Play();
    Frames(30);
    s.Pause();
    s.PlayOneShot(blip_);  // waits with the paused source
    // 120 frames are 2 s, longer than the clip's second and the blip's 0.25 s, so either would
    // have ended here if the pause did not hold it.
    Frames(120);
    EXPECT_NEAR(s.time(), 0.5f, 1e-4);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    ASSERT_EQ(Live().size(), 2u);
    EXPECT_TRUE(Live()[0].paused && Live()[1].paused) << "the device holds both voices";
    EXPECT_EQ(s.oneShotCount(), 1u) << "the waiting one-shot did not run out while paused";

    s.Resume();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(Live()[0].paused || Live()[1].paused);
    Frames(29);
    EXPECT_TRUE(s.isPlaying()) << "29 + 30 frames are short of the clip's second";
    Frames(1);
    EXPECT_EQ(s.playingClip(), nullptr) << "the paused time did not count";
}

// A clip that does not loop ends once its length has played, in real time: the time scale does not slow it.
TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAfterItsLength) {
    struct Case {
        float length, dt, timeScale;
        // The length divided by dt, rounded up and at least 1: 2.5 s at 1/30 s gives 75, with the
        // time scale of 0.5 playing no part.
        int framesToEnd;
    };
    const Case cases[] = {
        {1.0f, kFrame, 1, 60},       {0.25f, kFrame, 0, 15},  // a paused game still hears its sounds out
        {2.5f, 1.0f / 30, 0.5f, 75}, {0.001f, kFrame, 1, 1},  // shorter than a frame: one frame
        {0.0f, kFrame, 1, 1},                                 // an empty clip ends at the first step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " s at dt " << c.dt);
        AudioSource& s = NewSource();
        s.clip = AudioClip::Silent("clip", c.length);
        engine::Time::SetTimeScale(c.timeScale);
        s.Play();
        // For the one-frame cases this steps nothing, so even an empty clip has to count as
        // playing straight after Play.
        Frames(c.framesToEnd - 1, c.dt);
        EXPECT_TRUE(s.isPlaying());
        Frames(1, c.dt);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(s.time(), 0);
        EXPECT_TRUE(Live().empty()) << "the device voice was stopped too";
        world().Destroy(&s.gameObject());
        Frames(1);
    }
}

// Who calls Play during a frame, and whether that component comes before or after the source, must not
// change when the clip ends.
class PlaysAtFrame : public engine::ComponentOf<PlaysAtFrame> {
  public:
    engine::Ref<AudioSource> source;
    // An absolute frame number. Update compares for equality, so Play is called in that frame
    // alone and not again later.
    long frame = 3;
    void Update() override {
        if (engine::Time::frameCount() == frame) source->Play();
    }
};

TEST_F(AudioSourceTest, AClipStartedDuringAFrameEndsOnTheSameFrameWhateverTheComponentOrder) {
    std::set<long> endFrames;
    for (bool callerFirst : {true, false}) {
        engine::GameObject& caller = world().CreateObject("Caller");
        AudioSource* s = nullptr;
        // The source is made before the calling component in one round and after it in the other,
        // which swaps the order in which the two are added.
        if (!callerFirst) s = &NewSource();
        auto& plays = caller.AddComponent<PlaysAtFrame>();
        if (callerFirst) s = &NewSource();
        s->clip = blip_;
        plays.source = s;
        // Three frames ahead, so Play is called from inside the last of the frames run next, not
        // between frames.
        plays.frame = engine::Time::frameCount() + 3;
        Frames(3);
        ASSERT_TRUE(s->isPlaying());
        int frames = 0;
        // The limit of 100 lets a clip that does not end fail the test instead of hanging it.
        while (s->isPlaying() && frames < 100) {
            Frames(1);
            ++frames;
        }
        endFrames.insert(frames);
        world().Destroy(&caller);
        world().Destroy(&s->gameObject());
        Frames(1);
    }
    // Equal counts fall together in the set, so a single 15 shows that both orders agree: 0.25 s *
    // 60, not counting the frame in which Play was called.
    EXPECT_EQ(endFrames, std::set<long>{15});
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingOnOneVoice) {
    AudioSource& s = NewSource();
    s.clip = AudioClip::Silent("loop", 1.0f);
    s.loop = true;
    s.Play();
    // 150 frames are 2.5 s: two full rounds of the 1 s clip and half of a third, hence the
    // position 0.5.
    Frames(150);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5f, 1e-3) << "the position wraps at the clip's length";
    ASSERT_EQ(audio_.played().size(), 1u) << "the device loops; the clip is not restarted";
    EXPECT_TRUE(audio_.played()[0].loop);

    // From 0.5 s there are 30 frames left in this round, so the source plays through 29 more and
    // ends on the next. Switching loop off neither cuts the clip short nor starts its length anew.
    s.loop = false;  // the clip ends at its next end
    Frames(29);
    EXPECT_TRUE(s.isPlaying());
    Frames(1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndAVolumeChangeReachesWhatPlays) {
    AudioSource& s = NewSource();
    s.clip = music_;
    s.Play();
    // Five seconds outlast the whole test, so the horn is still live when the clip restarts and
    // the volume changes.
    s.PlayOneShot(AudioClip::Silent("horn", 5.0f), 0.5f);
    Frames(20);
    s.clip = AudioClip::Silent("other", 3.0f);
    EXPECT_EQ(s.playingClip(), music_) << "changing the setting alone does not switch what plays";
    s.Play();
    EXPECT_EQ(s.playingClip(), s.clip);
    EXPECT_EQ(s.time(), 0);
    EXPECT_EQ(s.oneShotCount(), 1u) << "a restart leaves the one-shots alone";

    s.volume = 0.3f;
    Frames(1);
    ASSERT_EQ(Live().size(), 2u);
    // The restart gave the clip a newer voice, so the horn now comes first. Its own scale still
    // applies: 0.3 * 0.5 = 0.15.
    EXPECT_FLOAT_EQ(Live()[0].volume, 0.15f);
    EXPECT_FLOAT_EQ(Live()[1].volume, 0.3f);
    s.volume = 7;  // held at 1
    Frames(1);
    EXPECT_FLOAT_EQ(Live()[1].volume, 1.0f);
}

TEST_F(AudioSourceTest, ADisabledSourceIsSilentAndADestroyedOneLeavesNoVoice) {
    AudioSource& s = NewSource("Radio");
    s.clip = music_;
    s.Play();
    s.PlayOneShot(blip_);
    s.gameObject().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(Live().empty());

    // Both calls on the disabled source start no voice; they leave a warning with the object's
    // name.
    s.Play();
    s.PlayOneShot(blip_);
    EXPECT_TRUE(Live().empty());
    EXPECT_TRUE(
        engine::log::Contains(engine::LogLevel::Warning, "cannot play a disabled audio source on 'Radio'"));

    s.gameObject().SetActive(true);
    s.Play();
    // One voice only: neither the clip and blip from before nor the two calls made while disabled
    // come back on activation.
    EXPECT_EQ(Live().size(), 1u);
    world().Destroy(&s.gameObject());
    Frames(1);
    EXPECT_TRUE(Live().empty());
}

TEST_F(AudioSourceTest, ACloneCopiesTheSettingsAndStartsSilent) {
    AudioSource& s = NewSource();
    s.clip = music_;
    s.volume = 0.25f;
    s.loop = true;
    s.Play();
    // The original is playing when it is cloned, so playback state carried into the clone would
    // show as a second voice or a true isPlaying.
    auto& copy = *world().Instantiate(s.gameObject()).GetComponent<AudioSource>();
    EXPECT_EQ(copy.clip, music_);
    EXPECT_FLOAT_EQ(copy.volume, 0.25f);
    EXPECT_TRUE(copy.loop);
    EXPECT_FALSE(copy.isPlaying());
    EXPECT_EQ(Live().size(), 1u);
    copy.Stop();
    EXPECT_TRUE(s.isPlaying()) << "the clone's stop is its own";
}

// A device that drops voices by itself (a real mixer does when a stream ends early or channels run out).
class DroppingDevice final : public engine::audio::AudioBackend {
  public:
    const char* Name() const override { return "dropping"; }
    engine::ClipPtr LoadClip(const std::filesystem::path&) override { return nullptr; }
    bool Start(engine::audio::VoiceId voice, const engine::audio::PlayRequest&) override {
        // The refusal comes before the insert, so a voice that was turned down is not active
        // either.
        if (full) return false;
        live.insert(voice);
        return true;
    }
    void Stop(engine::audio::VoiceId voice) override { live.erase(voice); }
    void SetPaused(engine::audio::VoiceId, bool) override {}
    void SetVolume(engine::audio::VoiceId, float) override {}
    bool IsActive(engine::audio::VoiceId voice) const override { return live.count(voice) != 0; }
    // Open to the test, which empties it to end voices from the device's side without a Stop from
    // the source.
    std::set<engine::audio::VoiceId> live;
    bool full = false;
};

TEST_F(AudioSourceTest, AVoiceTheDeviceEndsOrRefusesEndsTheSourcesPlayback) {
    DroppingDevice device;
    engine::audio::ScopedBackend route(device);
    AudioSource& s = NewSource();
    s.clip = music_;
    s.Play();
    Frames(2);
    ASSERT_TRUE(s.isPlaying());
    device.live.clear();  // the stream ended on the device
    // The device sends no notice of its own, so the source gets a frame in which to find that its
    // voice is no longer active.
    Frames(1);
    EXPECT_FALSE(s.isPlaying());

    device.full = true;
    s.Play();
    s.PlayOneShot(blip_);
    EXPECT_FALSE(s.isPlaying()) << "a voice the device could not start is not counted as playing";
}

}  // namespace
