// libFuzzer target for the settings store's file: any bytes in the player's settings file open as a store
// without a crash. A file the store will not use is moved aside whole or left as it was, never lost, and a
// store that opens takes a write and reads it back after reopening.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

#include "scratch_folder.h"

namespace {
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (64u << 10)) return 0;
    engine::log::SetEcho(false);
    const fuzz_support::ScratchFolder folder("settings-fuzz");
    const fs::path file = folder.path() / "settings.db";
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << original;

    bool persistent = false;
    {
        auto store = engine::SettingsStore::Open(file);
        persistent = store->IsPersistent();
        store->GetInt("CurrentLevelIndex");
        store->SetInt("CurrentLevelIndex", 2);
        if (store->GetInt("CurrentLevelIndex") != 2) __builtin_trap();
    }
    bool movedAside = false;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        const std::string name = e.path().filename().string();
        if (name.find(".damaged-") == std::string::npos || name.find("-journal") != std::string::npos)
            continue;
        if (ReadAll(e.path()) != original) __builtin_trap();  // the damaged file is kept whole
        movedAside = true;
    }
    if (!persistent && !movedAside && ReadAll(file) != original) __builtin_trap();  // left as it was
    if (persistent && engine::SettingsStore::Open(file)->GetInt("CurrentLevelIndex") != 2) __builtin_trap();
    engine::log::Clear();
    return 0;
}
