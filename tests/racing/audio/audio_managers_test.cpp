// The three audio players: contact sounds by kind, the race and menu music, and named one-shot and looping
// sounds, with their edge cases.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/controls.h"
#include "platform/headless/silent_audio.h"
#include "racing/audio/game_sound_controller.h"
#include "racing/audio/music_manager.h"
#include "racing/audio/sound_manager.h"
#include "racing/ui/stored_progress.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::ClipPtr;
using platform::headless::PlayedSound;
using Racing::MusicManager;
using Racing::SoundInfo;
using Racing::SoundManager;
using Racing::SoundType;
using Racing::Utils::GameSoundController;

// Sounds are checked through the backend's record of what was started and what is still live. That
// record names clips, so clips that a test has to tell apart carry different names.
class AudioPlayersTest : public testing_support::WorldTest {
  protected:
    AudioSource& Source(engine::GameObject& on, bool loop = false) {
        auto& s = on.AddComponent<AudioSource>();
        s.loop = loop;
        return s;
    }
    std::vector<std::string> LiveClips() const {
        std::vector<std::string> out;
        for (const PlayedSound& p : audio_.LiveVoices())
            out.push_back(p.clip);
        return out;
    }

    // The order of these two members matters. route_ is built after audio_ and destroyed before
    // it, so the engine's audio is sent to this backend only while the backend exists.
    platform::headless::SilentAudio audio_;
    engine::audio::ScopedBackend route_{audio_};
    ClipPtr crash_ = AudioClip::Silent("crash", 0.5f), chime_ = AudioClip::Silent("chime", 0.3f),
            other_ = AudioClip::Silent("other chime", 0.3f);
};

// ---- SoundManager ----

TEST_F(AudioPlayersTest, SoundManagerPlaysTheFirstEntryOfAKindOverWhatThePlayerHears) {
    struct Case {
        const char* what;
        std::vector<SoundInfo> infos;
        SoundType play;
        std::vector<std::string> heard;  // one-shots started
    };
    // The search goes by kind and ends at the first entry that matches, even if that entry has no
    // clip. In the fourth case the crash sound behind the empty entry therefore stays unheard.
    const Case cases[] = {
        {"the kind's clip",
         {{SoundType::Impact, crash_}, {SoundType::Bonus1, chime_}},
         SoundType::Bonus1,
         {"chime"}},
        {"two entries of a kind: the first",
         {{SoundType::Bonus2, chime_}, {SoundType::Bonus2, other_}},
         SoundType::Bonus2,
         {"chime"}},
        {"a kind with no entry", {{SoundType::Impact, crash_}}, SoundType::ButtonClick, {}},
        {"an entry without a clip stops the search",
         {{SoundType::Impact, nullptr}, {SoundType::Impact, crash_}},
         SoundType::Impact,
         {}},
        {"no entries at all", {}, SoundType::Impact, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject& object = world().CreateObject("Sounds");
        auto& manager = object.AddComponent<SoundManager>();
        AudioSource& source = Source(object);
        // A ten-second hum keeps the source busy through the case. An effect started by replacing
        // the source's clip would cut it off, and the playingClip check below would show that.
        source.clip = AudioClip::Silent("engine hum", 10);
        source.Play();
        manager.soundInfos = c.infos;
        manager.source = &source;
        // The hum's own start is in the record by now. Clearing it leaves only what Play starts,
        // so the lists can be compared whole.
        audio_.ClearRecord();

        manager.Play(c.play);
        std::vector<std::string> heard;
        for (const PlayedSound& p : audio_.played()) {
            EXPECT_TRUE(p.oneShot) << "an effect is mixed over the source, not played instead";
            heard.push_back(p.clip);
        }
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(source.playingClip()->name, "engine hum");
        EXPECT_EQ(SoundManager::instance.get(), &manager) << "the newest manager is the one reached";
        // The manager is removed and a frame run before the next case makes its own, so no case
        // hears the hum or finds the entries of the one before.
        world().Destroy(&object);
        Frames(1);
    }
}

// Two ways of having no source are tried: one that was never set, and one that was set and then
// destroyed with its object. The manager outlives its speaker in the second, so it has to notice
// that the reference is dead.
TEST_F(AudioPlayersTest, SoundManagerWithoutASourcePlaysNothing) {
    auto& manager = world().CreateObject("Sounds").AddComponent<SoundManager>();
    manager.soundInfos = {{SoundType::Impact, crash_}};
    manager.Play(SoundType::Impact);
    AudioSource& gone = Source(world().CreateObject("Speaker"));
    manager.source = &gone;
    world().Destroy(&gone.gameObject());
    Frames(1);
    manager.Play(SoundType::Impact);
    EXPECT_TRUE(audio_.played().empty());
}

// ---- MusicManager ----

class MusicTest : public AudioPlayersTest {
  protected:
    // The race clips are left empty here and each test adds what it needs. The menu clip is 30
    // seconds long, far beyond the few frames the tests run it, so it does not end by itself.
    void SetUp() override {
        AudioPlayersTest::SetUp();
        engine::GameObject& object = world().CreateObject("Music");
        music_ = &object.AddComponent<MusicManager>();
        source_ = &Source(object);
        music_->source = source_;
        music_->menuMusic = AudioClip::Silent("menu", 30);
    }
    MusicManager* music_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(MusicTest, WithNoRaceClipsNothingPlaysTheLengthIsZeroAndNoDrawIsTaken) {
    EXPECT_EQ(music_->GetClipLenght(), 0) << "before any pick";
    music_->RefreshMenuMusic(true);
    music_->PlayRandomClip();
    EXPECT_EQ(music_->currentClip, nullptr);
    EXPECT_EQ(music_->GetClipLenght(), 0);
    EXPECT_EQ(source_->playingClip()->name, "menu") << "nothing happens: the menu tune plays on";
    EXPECT_FLOAT_EQ(source_->volume, 0.5f);
    // The first number after seeding with 99 is noted, then the seed is set again and
    // PlayRandomClip is called. If the next number is still that first one, the call took nothing
    // from the sequence that other code shares.
    engine::random::InitState(99);
    const uint32_t expected = engine::random::Shared().NextU32();
    engine::random::InitState(99);
    music_->PlayRandomClip();
    EXPECT_EQ(engine::random::Shared().NextU32(), expected) << "the shared random source was not drawn from";
}

TEST_F(MusicTest, ARacePickIsUniformFromTheSharedSourceAndPlaysOnceAtFullVolume) {
    music_->clips = {AudioClip::Silent("a", 72), AudioClip::Silent("b", 96), AudioClip::Silent("c", 128)};
    engine::random::InitState(7);
    // The expected picks are drawn first, then the seed is set again for the real ones. They agree
    // only if each PlayRandomClip makes exactly one draw over the range 0 to 2, the upper bound of
    // 3 being excluded.
    std::vector<int> expected;
    for (int i = 0; i < 60; ++i)
        expected.push_back(engine::random::Range(0, 3));
    engine::random::InitState(7);
    std::vector<int> counts(3);
    for (int i = 0; i < 60; ++i) {
        // The volume is spoiled before each pick, so the 1 checked below must have been set by
        // that very call.
        source_->volume = 0.2f;
        music_->PlayRandomClip();
        ASSERT_TRUE(music_->currentClip);
        EXPECT_EQ(music_->currentClip, music_->clips[static_cast<size_t>(expected[static_cast<size_t>(i)])]);
        ++counts[static_cast<size_t>(expected[static_cast<size_t>(i)])];
        EXPECT_EQ(source_->playingClip(), music_->currentClip);
        EXPECT_FLOAT_EQ(source_->volume, 1);
        EXPECT_FALSE(source_->loop);
        EXPECT_FLOAT_EQ(music_->GetClipLenght(), music_->currentClip->length);
    }
    // Sixty picks over three clips average 20 each, so more than 10 is a loose bound. The seed is
    // fixed, so the result is the same in each run.
    for (int n : counts)
        EXPECT_GT(n, 10) << "every clip gets picked";
    EXPECT_EQ(audio_.LiveVoices().size(), 1u) << "a new pick replaces the music, it does not pile up";
}

TEST_F(MusicTest, TheRaceMusicEndsWithItsLengthAndPauseHoldsIt) {
    music_->clips = {AudioClip::Silent("short race", 2)};
    music_->PlayRandomClip();
    // Sixty frames make one second, half of the two-second clip. That leaves 60 frames to play
    // after the pause: it still sounds after 59 of them and has ended after the next.
    Frames(60);
    music_->Pause(true);
    engine::Time::SetTimeScale(0);  // the pause panel freezes the game too
    Frames(300);
    // The position is a sum of many small frame steps, so it is compared with a tolerance.
    EXPECT_NEAR(source_->time(), 1.0f, 1e-3) << "paused music holds its place";
    music_->Pause(false);
    // The time scale is still 0 here, yet the music runs to its end. Its position follows real
    // frames, not the frozen game time, which is why the pause has to be given to the music
    // separately.
    Frames(59);
    EXPECT_TRUE(source_->isPlaying());
    Frames(1);
    EXPECT_FALSE(source_->isPlaying()) << "it does not loop";
    EXPECT_FLOAT_EQ(music_->GetClipLenght(), 2) << "the pick stays known after the music ends";
}

TEST_F(MusicTest, TheMenuTuneAndTheStops) {
    struct Case {
        const char* what;
        void (*act)(MusicManager&);
        const char* playing;  // "" for silence
        float volume;
    };
    // Each case starts from a fresh race pick at volume 1. The stops and the pause leave that
    // volume alone, so 1 is expected even in silence, and only the menu tune changes it to 0.5.
    const Case cases[] = {
        {"the menu tune replaces the race music at half volume",
         [](MusicManager& m) { m.RefreshMenuMusic(true); }, "menu", 0.5f},
        {"RefreshMenuMusic(false) only stops", [](MusicManager& m) { m.RefreshMenuMusic(false); }, "", 1},
        {"Stop stops", [](MusicManager& m) { m.Stop(); }, "", 1},
        {"a pause is silent", [](MusicManager& m) { m.Pause(true); }, "", 1},
        {"a resume without a pause changes nothing", [](MusicManager& m) { m.Pause(false); }, "race", 1},
    };
    music_->clips = {AudioClip::Silent("race", 90)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        music_->PlayRandomClip();
        Frames(2);
        c.act(*music_);
        Frames(1);
        EXPECT_EQ(source_->isPlaying() ? source_->playingClip()->name : "", c.playing);
        EXPECT_FLOAT_EQ(source_->volume, c.volume);
        EXPECT_FALSE(source_->loop);
        // This ends whatever the case left behind, a held pause included, before the next pick.
        source_->Stop();
    }
    music_->menuMusic = nullptr;
    music_->PlayRandomClip();
    // The race music is playing at this point. Asking for a missing menu tune must still stop it
    // and not let it run on in the menu.
    music_->RefreshMenuMusic(true);
    EXPECT_FALSE(source_->isPlaying()) << "without a menu tune the menu is quiet";
}

// ---- GameSoundController ----

class NamedSoundsTest : public AudioPlayersTest {
  protected:
    // The controller gets one source for one-shots and two looping ones, few enough to fill up in
    // a test. The name hum is listed twice with different clips, so a search that took the last
    // match would be heard as the other chime.
    void SetUp() override {
        AudioPlayersTest::SetUp();
        engine::GameObject& object = world().CreateObject("GameSounds");
        gsc_ = &object.AddComponent<GameSoundController>();
        gsc_->oneShotSource = &Source(object);
        for (int i = 0; i < 2; ++i)
            gsc_->loopedSources.push_back(&Source(object, true));
        gsc_->sounds = {{"hum", hum_}, {"siren", siren_}, {"rain", rain_}, {"hum", other_}};
    }
    AudioSource& Looped(size_t i) { return *gsc_->loopedSources[i]; }
    GameSoundController* gsc_ = nullptr;
    ClipPtr hum_ = AudioClip::Silent("hum", 1), siren_ = AudioClip::Silent("siren", 1),
            rain_ = AudioClip::Silent("rain", 1);
};

TEST_F(NamedSoundsTest, TheStoredSoundSettingsSetTheBusesAndEveryVoiceFollows) {
    namespace keys = Racing::UI::StoredProgress;
    using engine::audio::Bus;
    engine::GameObject& musicObject = world().CreateObject("Music");
    AudioSource& music = Source(musicObject, true);
    music.bus = Bus::Music;
    music.clip = AudioClip::Silent("theme", 20);
    music.volume = 0.5f;
    music.Play();
    gsc_->PlayLooped("hum", 1);
    Frames(1);
    // A clip with no live voice gives -1, which no expected volume equals. A voice that was
    // stopped is thus told apart from one that plays on at volume 0.
    auto volumeOf = [&](const char* clip) {
        for (const PlayedSound& p : audio_.LiveVoices())
            if (p.clip == clip) return p.volume;
        return -1.0f;
    };
    // A -1 leaves that setting out of the store, so the default applies. The heard level is the
    // source's own volume times its bus: the theme has 0.5, so a music setting of 0.4 gives 0.2. A
    // setting of 3 counts as 1 and gives 0.5, and -2 counts as 0.
    const struct {
        const char* what;
        float musicVolume, effectsVolume;
        int muted;
        float theme, hum;  // heard
    } cases[] = {
        {"the defaults", -1, -1, -1, 0.5f, 1},
        {"each bus its own", 0.4f, 0.8f, 0, 0.2f, 0.8f},
        {"out of range is clamped", 3, -2, 0, 0.5f, 0},
        {"muted silences both", 0.4f, 0.8f, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SettingsStore& store = engine::settings::Current();
        // The store is emptied for each case, as a value left by the one before would otherwise
        // stand in for a setting the case means to leave out.
        store.DeleteAll();
        if (c.musicVolume != -1) store.SetFloat(keys::kMusicVolume, c.musicVolume);
        if (c.effectsVolume != -1) store.SetFloat(keys::kEffectsVolume, c.effectsVolume);
        if (c.muted >= 0) store.SetInt(keys::kMuted, c.muted);
        GameSoundController::ApplyStoredVolumes();
        // Both voices were started before the loop and are not restarted, so the new levels have
        // to reach sounds that are already playing.
        Frames(1);
        EXPECT_FLOAT_EQ(volumeOf("theme"), c.theme);
        EXPECT_FLOAT_EQ(volumeOf("hum"), c.hum);
    }
    // The last case left the buses muted. With the store empty again the defaults return, and the
    // siren's 0.5 is heard unchanged.
    store_->DeleteAll();
    GameSoundController::ApplyStoredVolumes();
    gsc_->PlaySound("siren", 0.5f);
    EXPECT_FLOAT_EQ(audio_.played().back().volume, 0.5f) << "a new voice starts at its bus's level";
}

TEST_F(NamedSoundsTest, EveryButtonClickSoundsTheClickUntilTheControllerGoes) {
    gsc_->sounds.push_back({GameSoundController::kClick, chime_});
    engine::GameObject& buttonObject = world().CreateObject("Button");
    auto& button = buttonObject.AddComponent<engine::ui::Button>();
    int clicks = 0;
    // The button keeps its own handler, and the click sound comes in addition to it. The two are
    // counted apart to show which of them stops in each step below.
    button.onClick = [&] { ++clicks; };
    button.OnPointerClick();
    ASSERT_EQ(clicks, 1);
    ASSERT_FALSE(audio_.played().empty());
    EXPECT_EQ(audio_.played().back().clip, "chime");
    button.interactable = false;
    const size_t heard = audio_.played().size();
    button.OnPointerClick();
    EXPECT_EQ(audio_.played().size(), heard) << "a button that takes no click makes no sound";
    button.interactable = true;
    gsc_->gameObject().SetActive(false);
    button.OnPointerClick();
    // The first and the third click reached the handler, the second came while the button was not
    // interactable. Disabling the controller takes away the sound, not the button's action.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(audio_.played().size(), heard) << "a disabled controller no longer listens";
}

TEST_F(NamedSoundsTest, MusicStartsBeforeTheFirstFrameWhenSet) {
    EXPECT_EQ(GameSoundController::instance.get(), gsc_);
    engine::GameObject& withMusic = world().CreateObject("WithMusic");
    auto& second = withMusic.AddComponent<GameSoundController>();
    AudioSource& music = Source(withMusic, true);
    music.clip = AudioClip::Silent("theme", 20);
    // The music source is assigned after the component has been added, so the controller cannot
    // start it on creation. It is silent until the first frame and playing right after it.
    second.music = &music;
    EXPECT_FALSE(music.isPlaying());
    Frames(1);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(LiveClips(), std::vector<std::string>{"theme"}) << "the one without music started nothing";
}

TEST_F(NamedSoundsTest, PlaySoundFindsTheFirstExactNameAndPlaysItOnceAtItsScale) {
    gsc_->PlaySound("hum", 0.4f);
    gsc_->PlaySound("Hum", 1);  // names are case-sensitive
    gsc_->PlaySound("thunder", 1);
    ASSERT_EQ(audio_.played().size(), 1u);
    EXPECT_EQ(audio_.played()[0].clip, "hum") << "the first of the two entries named hum";
    EXPECT_TRUE(audio_.played()[0].oneShot);
    EXPECT_FLOAT_EQ(audio_.played()[0].volume, 0.4f);
    EXPECT_EQ(audio_.played()[0].source, gsc_->oneShotSource.id());
}

// The steps run in order on the same two sources, and each begins with what the one before left. A
// step that is added or moved changes what the later ones should find.
TEST_F(NamedSoundsTest, PlayLoopedTakesTheFirstFreeSourceAndNeverStartsASoundTwice) {
    struct Step {
        const char* what;
        enum { Play, Stop, StopAll } op;
        const char* name;
        std::vector<std::string> source0, source1;  // {clip, "playing"|"stopped"}, or {} for no clip
    };
    const Step steps[] = {
        {"the first free source", Step::Play, "hum", {"hum", "playing"}, {}},
        {"a sound already looping changes nothing", Step::Play, "hum", {"hum", "playing"}, {}},
        {"the next free source", Step::Play, "siren", {"hum", "playing"}, {"siren", "playing"}},
        {"all busy: nothing plays", Step::Play, "rain", {"hum", "playing"}, {"siren", "playing"}},
        {"an unknown name does nothing", Step::Play, "thunder", {"hum", "playing"}, {"siren", "playing"}},
        {"StopLooped stops that source only", Step::Stop, "hum", {"hum", "stopped"}, {"siren", "playing"}},
        {"a stopped source is free again", Step::Play, "rain", {"rain", "playing"}, {"siren", "playing"}},
        {"StopLooped of an unknown name does nothing",
         Step::Stop,
         "thunder",
         {"rain", "playing"},
         {"siren", "playing"}},
        {"StopLooped of a sound no source holds does nothing",
         Step::Stop,
         "hum",
         {"rain", "playing"},
         {"siren", "playing"}},
        {"StopAllLooped", Step::StopAll, "", {"rain", "stopped"}, {"siren", "stopped"}},
        {"StopLooped of a stopped sound still picks its source",
         Step::Stop,
         "siren",
         {"rain", "stopped"},
         {"siren", "stopped"}},
    };
    // A stopped source keeps its clip, so a name with \"stopped\" is a normal state and an empty
    // list means the source was not used yet. A source counts as free when it is not playing,
    // whether or not it holds a clip.
    const auto state = [](const AudioSource& s) -> std::vector<std::string> {
        if (!s.clip) return {};
        return {s.clip->name, s.isPlaying() ? "playing" : "stopped"};
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.op == Step::Play) gsc_->PlayLooped(step.name, 0.7f);
        if (step.op == Step::Stop) gsc_->StopLooped(step.name);
        if (step.op == Step::StopAll) gsc_->StopAllLooped();
        Frames(1);
        EXPECT_EQ(state(Looped(0)), step.source0);
        EXPECT_EQ(state(Looped(1)), step.source1);
    }
    for (const PlayedSound& p : audio_.played()) {
        EXPECT_FALSE(p.oneShot);
        EXPECT_TRUE(p.loop) << "the looped sources keep their own loop setting";
        EXPECT_FLOAT_EQ(p.volume, 0.7f);
    }
    // Six steps ask for a loop and three start one. The repeated hum, the rain with both sources
    // busy and the unknown thunder leave no voice in the record.
    EXPECT_EQ(audio_.played().size(), 3u) << "hum, siren, rain: each started once";
}

TEST_F(NamedSoundsTest, StopLoopedStopsOnlyTheFirstSourceHoldingTheClip) {
    // The sources are filled by hand, as PlayLooped would not put a second hum beside a playing
    // one. StopLooped picks the first source that holds the clip without asking whether it plays,
    // while PlayLooped looks for a playing one across all sources.
    Looped(0).clip = hum_;
    Looped(1).clip = hum_;
    Looped(1).Play();  // the second holds the clip and plays it; the first holds it and is silent
    gsc_->StopLooped("hum");
    EXPECT_TRUE(Looped(1).isPlaying()) << "the first holder was stopped, playing or not";
    gsc_->PlayLooped("hum", 1);
    EXPECT_FALSE(Looped(0).isPlaying()) << "already playing on the second: not started again";
}

TEST_F(NamedSoundsTest, ACloneUsesItsOwnSources) {
    // The sources sit on the same object as the controller, so a clone gets copies of them. Its
    // references must point to those copies, or stopping a loop on the clone would silence the
    // original. The two looping sources must also stay distinct.
    const GameSoundController& copy =
        *world().Instantiate(gsc_->gameObject()).GetComponent<GameSoundController>();
    ASSERT_EQ(copy.loopedSources.size(), 2u);
    EXPECT_EQ(&copy.oneShotSource->gameObject(), &copy.gameObject());
    EXPECT_EQ(&copy.loopedSources[1]->gameObject(), &copy.gameObject());
    EXPECT_NE(copy.loopedSources[0].get(), copy.loopedSources[1].get());
    EXPECT_EQ(GameSoundController::instance.get(), &copy) << "set on creation: the clone is the newest";
}

}  // namespace
