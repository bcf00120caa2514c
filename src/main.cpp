// The game's entry point: picks a backend, loads the content, runs the loop.
//
//   racing [--headless] [--autoplay] [--track N] [--car N] [--seed S] [--data-dir DIR] [--fps F]
//          [--screenshot FILE] [--frames N] [--width W] [--height H] [--taps "t1:R,t2:L,..."]
//          [--script "press:StartButton,until:Lose,..."] [--ads off|house|SCRIPT]
//          [--replay FILE|CODE] [--record FILE]
//
// The window opens on the main menu; with a track, a car, taps or the autoplay driver asked for it starts
// that race at once. The headless run plays one race, or the menu script, and prints a JSON summary as the
// last line of its output.
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/ads/ad_setup.h"
#include "content/boot.h"
#include "content/car_templates.h"
#include "content/run/menu_races.h"
#include "content/run/menu_script.h"
#include "content/run/race_session.h"
#include "content/run/replay.h"
#include "content/scenes.h"
#include "engine/audio/audio_backend.h"
#include "engine/core/random.h"
#include "engine/core/worker.h"
#include "engine/log/log.h"
#include "engine/settings/data_folder.h"
#include "engine/settings/settings_store.h"
#include "platform/headless/headless.h"
#include "platform/headless/scripted_ads.h"
#include "platform/headless/silent_audio.h"
#include "racing/ui/stored_progress.h"
#ifdef RACING_HAS_WINDOW
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window.h"
#endif

namespace {

struct Options {
    bool headless = false;
    bool raceAsked = false;  // a track, car, taps or the driver given: race at once rather than open the menu
    content::RaceOptions race;
    std::vector<content::MenuStep> script;
    std::string ads;  // "" : the stored choice (house ads in the window, none headless)
    Racing::Camera::RaceView camera = Racing::Camera::RaceView::Follow;
    std::string dataDir;
    std::string screenshot;
    std::string record;  // --record: where the run's record is written
    long frames = 0;
    int width = 1280, height = 720;
};

void Usage() {
    std::fprintf(
        stderr,
        "usage: racing [options]\n"
        "  (no options)            the main menu in a window; the headless race without a display\n"
        "  --headless              no window: one race (or the --script), then a JSON line\n"
        "  --track N               race track N at once (0..%d; headless: 0 unless given)\n"
        "  --car N                 race car N at once (0..%d; headless: 0 unless given)\n"
        "  --autoplay              the autoplay driver races\n"
        "  --taps \"t1:R,t2:L\"      taps at race seconds on the right or left half\n"
        "  --seed S                the random seed (default 1)\n"
        "  --fps F                 headless frames a second, 1..1000 (default 60)\n"
        "  --frames N              stop after N frames; fixed 1/60 s steps in the window (default: no "
        "limit)\n"
        "  --screenshot FILE       save the last frame as a PNG (window)\n"
        "  --width W, --height H   window (or headless race screen) size, 16..16384 (default 1280 x 720)\n"
        "  --data-dir DIR          the player's data folder (default $XDG_DATA_HOME/racing or\n"
        "                          ~/.local/share/racing; a headless run keeps its settings in memory)\n"
        "  --script STEPS          press:BUTTON,key:KEY,tap:L|R,wait:S,until:SCREEN[:S],...\n"
        "  --ads off|house|SCRIPT  the ads (default: house in the window unless AdsOff is stored,\n"
        "                          off headless); SCRIPT e.g. "
        "\"interstitial=loaded,closed;rewarded=loaded,reward,closed\"\n"
        "  --camera VIEW           follow|chase|lane|bonnet|pivot, the race view (default follow)\n"
        "  --replay FILE|CODE      race a kept run again from its record file or race code\n"
        "  --record FILE           keep the run as a record file (the menus' races: FILE_1, FILE_2 ...)\n"
        "  --help                  this text\n",
        content::kTrackCount - 1, content::kCarCount - 1);
}

template <class T>
bool ParseNumber(std::string_view text, T& out, T min, T max) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written so that NaN, which compares false with everything, is out of range too.
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= min && value <= max))
        return false;
    out = value;
    return true;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    std::string_view raceOption;  // the last of --track, --car, --taps given
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "racing: %s needs a value\n", argv[i]);
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto bad = [&](std::string_view v) {
            std::fprintf(stderr, "racing: bad value '%.*s' for %.*s\n", static_cast<int>(v.size()), v.data(),
                         static_cast<int>(arg.size()), arg.data());
            return std::nullopt;
        };
        std::string_view v;
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--autoplay") {
            o.race.autoplay = true;
            o.raceAsked = true;
        } else if (arg == "--track" || arg == "--car" || arg == "--frames" || arg == "--width" ||
                   arg == "--height") {
            if (!value(v)) return std::nullopt;
            long n = 0;
            const long max = arg == "--frames"                       ? 100000000L
                             : arg == "--width" || arg == "--height" ? 16384L
                             : arg == "--track"                      ? content::kTrackCount - 1L
                                                                     : content::kCarCount - 1L;
            if (!ParseNumber<long>(v, n, arg == "--width" || arg == "--height" ? 16L : 0L, max))
                return bad(v);
            if (arg == "--track" || arg == "--car") o.raceAsked = true;
            if (arg == "--track")
                o.race.track = static_cast<int>(n);
            else if (arg == "--car")
                o.race.car = static_cast<int>(n);
            else if (arg == "--frames")
                o.frames = n;
            else if (arg == "--width")
                o.width = static_cast<int>(n);
            else
                o.height = static_cast<int>(n);
        } else if (arg == "--seed") {
            if (!value(v) || !ParseNumber<uint64_t>(v, o.race.seed, 0, UINT64_MAX)) return bad(v);
        } else if (arg == "--fps") {
            float fps = 0;
            if (!value(v) || !ParseNumber<float>(v, fps, 1.0f, 1000.0f)) return bad(v);
            o.race.fps = fps;
        } else if (arg == "--taps") {
            std::string error;
            if (!value(v)) return std::nullopt;
            if (!content::ParseTaps(v, o.race.taps, error)) {
                std::fprintf(stderr, "racing: %s\n", error.c_str());
                return std::nullopt;
            }
            o.raceAsked = true;
        } else if (arg == "--script") {
            std::string error;
            if (!value(v)) return std::nullopt;
            auto steps = content::ParseMenuScript(v, error);
            if (!steps) {
                std::fprintf(stderr, "racing: %s\n", error.c_str());
                return std::nullopt;
            }
            o.script = std::move(*steps);
        } else if (arg == "--camera") {
            if (!value(v)) return std::nullopt;
            const std::optional<Racing::Camera::RaceView> view = Racing::Camera::ParseRaceView(v);
            if (!view) return bad(v);
            o.camera = *view;
        } else if (arg == "--ads") {
            std::string error;
            if (!value(v)) return std::nullopt;
            if (v != "off" && v != "house" && !platform::headless::AdScript::Parse(v, &error)) {
                std::fprintf(stderr,
                             "racing: bad value '%.*s' for --ads: want off, house or an ad script (%s)\n",
                             static_cast<int>(v.size()), v.data(), error.c_str());
                return std::nullopt;
            }
            o.ads = v;
        } else if (arg == "--data-dir") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) return bad(v);  // not a quiet way of saying the player's own folder
            o.dataDir = v;
        } else if (arg == "--replay") {
            std::string error;
            if (!value(v)) return std::nullopt;
            if (!content::ReadReplay(v, o.race, error)) {
                std::fprintf(stderr, "racing: %s\n", error.c_str());
                return std::nullopt;
            }
            o.raceAsked = true;
        } else if (arg == "--record") {
            if (!value(v) || v.empty()) return bad(v);
            o.record = v;
        } else if (arg == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "racing: unknown option '%s'\n", argv[i]);
            return std::nullopt;
        }
        if (arg == "--track" || arg == "--car" || arg == "--taps") raceOption = arg;
    }
    // A script walks the menus to its races; these options start a race at once, which it would ignore.
    if (!o.script.empty() && !raceOption.empty()) {
        std::fprintf(stderr,
                     "racing: %.*s cannot go with --script, which picks its track and car in the menus\n",
                     static_cast<int>(raceOption.size()), raceOption.data());
        return std::nullopt;
    }
    return o;
}

// Opens the loading scene, which loads the game scene (the main menu) in its place.
void OpenGameScene() {
    if (!engine::SceneManager::GetSceneByBuildIndex(content::kGameSceneIndex).isLoaded)
        engine::SceneManager::LoadSceneAsync(content::kLoadingSceneIndex, engine::LoadSceneMode::Single);
}

// Runs between frames: the scripted ad service's answers, in a headless run.
using BetweenFrames = std::function<void()>;

int RunHeadlessScript(engine::World& world, const content::Content& content, const Options& o,
                      const BetweenFrames& betweenFrames) {
    engine::random::InitState(o.race.seed);
    OpenGameScene();
    content::MenuScript script(world, o.script, o.race.autoplay);
    content::MenuRaces races = content::KeepMenuRaces(world, content, o.race.fps, o.record);
    platform::headless::HeadlessOptions ho;
    ho.fps = o.race.fps;
    ho.maxFrames = o.frames > 0 ? o.frames : ho.maxFrames;
    platform::headless::RunHeadless(world, ho, [&] {
        betweenFrames();
        const bool more = script.AfterFrame();
        races.AfterFrame();
        return more;
    });
    script.Stop();  // cut short by --frames or the safety limit: "unfinished"
    std::printf("%s\n", script.summary().ToJson().c_str());
    std::fflush(stdout);
    return script.summary().result == "done" ? 0 : 1;
}

int RunHeadless(engine::World& world, const content::Content& content, const Options& o,
                const BetweenFrames& betweenFrames) {
    if (!o.script.empty()) return RunHeadlessScript(world, content, o, betweenFrames);
    content::RaceOptions race = o.race;
    if (o.frames > 0) race.maxFrames = o.frames;  // a race cut short after N frames ends "unfinished"
    content::RaceSession session(world, content, race);
    // The game scene the session asked for is built now, as part of the start, as the window builds it
    // while its loading panel shows: the race's frames begin with the scene there to race in.
    world.scenes().ProcessRequests(world);
    platform::headless::HeadlessOptions ho;
    ho.fps = o.race.fps;
    ho.screenWidth = o.width;  // the race is seen, and tapped, on a screen of that shape
    ho.screenHeight = o.height;
    platform::headless::RunHeadless(world, ho, [&] {
        betweenFrames();
        return session.AfterFrame();
    });
    const bool same = content::AfterRace(session, content, o.record);
    std::printf("%s\n", session.summary().ToJson().c_str());
    std::fflush(stdout);
    return session.summary().result == "error" ? 1 : same ? 0 : 3;
}

#ifdef RACING_WINDOW_PROGRAM
// The window's libraries (SDL, its audio and video drivers, OpenGL: some seventy shared libraries with what
// they load) take longer to map than a whole headless start-up, so this program carries none of them and
// hands a game in a window to its sibling program, built from this same file with the window backend. The
// sibling checks for a display itself and falls back to the headless race as before. Returns when the
// sibling cannot be started.
void HandOverToTheWindow(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::string window = (self.parent_path() / RACING_WINDOW_PROGRAM).string();
    ::execv(window.c_str(), argv);
    std::fprintf(stderr, "racing: cannot start %s (%s)\n", window.c_str(), std::strerror(errno));
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    const Options& o = *options;

#ifdef RACING_WINDOW_PROGRAM
    if (!o.headless) HandOverToTheWindow(argv);  // returns only when the window program cannot start
#endif
    // The levels are read while the display, the store and the audio open; a headless race, which ends
    // with its race, needs its own level alone.
    content::PreloadLevels(content::DefaultGameDataDir(), o.headless && o.script.empty() ? o.race.track : -1);
#ifdef RACING_HAS_WINDOW
    std::string why;
    const bool windowed = !o.headless && platform::sdl::DisplayAvailable(&why, /*keepForWindow=*/true);
    if (!o.headless && !windowed)
        std::fprintf(stderr, "racing: no display (%s); running the headless race instead\n", why.c_str());
#else
    const bool windowed = false;
    if (!o.headless) std::fprintf(stderr, "racing: built without a window; running the headless race\n");
#endif

    // The player's own folder only for a game in the window: a headless race (asked for, or for want of a
    // display) must not change where the player's next game starts, so unless --data-dir names a folder
    // its store lives in memory and ends with it, and it touches no disk at all (not even a temporary
    // folder, which may be missing or unusable).
    const std::filesystem::path dataFolder = !o.dataDir.empty() ? std::filesystem::path(o.dataDir)
                                             : windowed         ? engine::DefaultDataFolder("racing")
                                                                : std::filesystem::path();
    // The store opens beside the audio and the content, which read no settings: the first to are the ads'
    // choice in the window and the game scene.
    std::unique_ptr<engine::SettingsStore> store;
    engine::Worker opening([&] {
        if (!dataFolder.empty()) engine::EnsureFolder(dataFolder);
        store = dataFolder.empty() ? engine::SettingsStore::InMemory()
                                   : engine::SettingsStore::Open(dataFolder / "settings.db");
    });
    // Once: the worker may have run inline (no thread to be had), and its store must be used all the same.
    bool storeInUse = false;
    auto useStore = [&] {
        if (storeInUse) return;
        storeInUse = true;
        opening.join();
        engine::settings::Use(store.get());
    };

    // Audio first: the content loads its clips through the backend.
#ifdef RACING_HAS_WINDOW
    if (windowed) platform::sdl::InstallMixerAudio();
#endif
    if (!windowed) platform::headless::InstallSilentAudio();

    // The ads: the option, else the stored setting; the headless run shows none unless asked.
    std::string adsChoice = o.ads;
    if (adsChoice.empty() && windowed) useStore();
    if (adsChoice.empty())
        adsChoice = windowed && store->GetInt(Racing::UI::StoredProgress::kAdsOff, 0) != 1 ? "house" : "off";
    std::string adsError;
    std::unique_ptr<engine::ads::AdService> ads;
    platform::headless::ScriptedAds* scripted = nullptr;
    if (adsChoice == "off" || adsChoice == "house") {
        ads = content::MakeAdService(adsChoice, content::DefaultGameDataDir(), &adsError);
    } else if (auto script = platform::headless::AdScript::Parse(adsChoice, &adsError)) {
        // In the window its answers come from a thread of its own, as a mobile ad library's would. A
        // headless run takes them on its main thread between frames, in the order they were asked for, so
        // that the same options and seed give the same line however loaded the machine is.
        using Delivery = platform::headless::ScriptedAds::Delivery;
        auto service = std::make_unique<platform::headless::ScriptedAds>(
            std::move(*script), windowed ? Delivery::Thread : Delivery::Manual);
        scripted = service.get();
        ads = std::move(service);
    }
    // Does nothing for the window's thread, unless no thread could be had for it.
    const BetweenFrames betweenFrames = [scripted] {
        if (scripted) scripted->DeliverPending();
    };
    if (!adsError.empty()) engine::log::Warning("Ads", adsError + "; no ads this run");
    engine::ads::SetCurrentService(ads.get());

    int code = 0;
    {
        engine::World world;
        content::UseRaceView(o.camera);
        const std::unique_ptr<content::Content> content =
            content::Boot(world, content::DefaultGameDataDir(), dataFolder,
                          o.raceAsked || (!windowed && o.script.empty()) ? o.race.track : -1,
                          windowed ? content::Drawing::Meshes : content::Drawing::NoMeshes);
        useStore();
#ifdef RACING_HAS_WINDOW
        if (windowed) {
            platform::sdl::WindowOptions wo;
            wo.width = o.width;
            wo.height = o.height;
            wo.screenshotPath = o.screenshot;
            wo.frames = static_cast<int>(o.frames);
            if (o.raceAsked) {
                // Straight into the race asked for; once it ends the player carries on in the menus.
                content::RaceSession session(world, *content, o.race);
                content::MenuRaces races = content::KeepMenuRaces(world, *content, o.race.fps, "");
                bool racing = true;
                code = platform::sdl::RunWindow(world, wo, [&] {
                    betweenFrames();
                    if (racing && !(racing = session.AfterFrame()))
                        content::AfterRace(session, *content, o.record);
                    else if (!racing)
                        races.AfterFrame();
                    return true;
                });
            } else if (!o.script.empty()) {
                engine::random::InitState(o.race.seed);
                OpenGameScene();
                content::MenuScript script(world, o.script, o.race.autoplay);
                content::MenuRaces races = content::KeepMenuRaces(world, *content, o.race.fps, o.record);
                code = platform::sdl::RunWindow(world, wo, [&] {
                    betweenFrames();
                    const bool more = script.AfterFrame();
                    races.AfterFrame();
                    return more;
                });
                script.Stop();
                std::printf("%s\n", script.summary().ToJson().c_str());
                if (script.summary().result != "done") code = 1;
            } else {
                OpenGameScene();
                content::MenuRaces races = content::KeepMenuRaces(world, *content, o.race.fps, o.record);
                code = platform::sdl::RunWindow(world, wo, [&] {
                    betweenFrames();
                    races.AfterFrame();
                    return true;
                });
            }
        } else {
            code = RunHeadless(world, *content, o, betweenFrames);
        }
#else
        code = RunHeadless(world, *content, o, betweenFrames);
#endif
    }
    engine::audio::ShutdownBackend();
    engine::ads::SetCurrentService(nullptr);

    engine::settings::Use(nullptr);
    return code;
}
