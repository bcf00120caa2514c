// music_synth: writes the game's music and contact sounds as 16-bit mono WAV files at 22050 Hz.
//
//   music_synth OUT_DIR [NAME...]
//
// With names, only those files are written (their stems, e.g. "menu_theme impact"). The output depends on
// nothing but this source, so every build writes the same bytes. Exit status 1 on a write failure or an
// unknown name.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "effects.h"
#include "engine/audio/wav_file.h"
#include "song.h"

namespace {

bool Write(const std::filesystem::path& dir, const std::string& name, const synth::Mix& mix) {
    const std::filesystem::path path = dir / (name + ".wav");
    std::string why;
    if (!engine::audio::WriteWavFile(path, synth::ToPcm(mix), synth::kRate, 1, &why)) {
        std::fprintf(stderr, "music_synth: cannot write %s: %s\n", path.string().c_str(), why.c_str());
        return false;
    }
    std::printf("music_synth: %-16s %7.3f s\n", name.c_str(),
                static_cast<double>(mix.samples.size()) / synth::kRate);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: music_synth OUT_DIR [NAME...]\n");
        return 2;
    }
    const auto begin = std::chrono::steady_clock::now();
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::set<std::string> wanted(argv + 2, argv + argc);
    const bool all = wanted.empty();
    const auto want = [&](const std::string& name) { return wanted.erase(name) > 0 || all; };

    // The pieces are independent, so they are rendered side by side; each alone is deterministic.
    std::vector<std::pair<std::string, std::future<synth::Mix>>> pieces;
    for (const synth::Song& song : synth::GameSongs())
        if (want(song.name))
            pieces.emplace_back(song.name,
                                std::async(std::launch::async, [song] { return synth::Render(song); }));
    bool ok = true;
    for (auto& [name, mix] : pieces)
        ok = Write(dir, name, mix.get()) && ok;
    for (const synth::Effect& effect : synth::GameEffects())
        if (want(effect.name)) ok = Write(dir, effect.name, effect.mix) && ok;
    for (const std::string& name : wanted) {
        std::fprintf(stderr, "music_synth: no sound named '%s'\n", name.c_str());
        ok = false;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::printf("music_synth: done in %.0f ms\n", ms);
    return ok ? 0 : 1;
}
