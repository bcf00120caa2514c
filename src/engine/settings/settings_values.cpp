// The store's values in memory, the same for every place a store keeps them (the desktop's SQLite file,
// the browser's local storage): reads, the change a write makes before the store saves it, and the store
// in use.
#include <utility>

#include "engine/settings/settings_store.h"

namespace engine {
namespace fs = std::filesystem;

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(fs::path()));
}

SettingsStore::SettingsStore(fs::path path) : path_(std::move(path)) {}
SettingsStore::~SettingsStore() {
    SaveUnsaved();  // the last chance for a value that a busy or full disk refused earlier
}

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    return v != nullptr && v->kind == Kind::Int ? v->i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    return v != nullptr && v->kind == Kind::Float ? v->f : defaultValue;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

bool SettingsStore::Put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
        return true;
    }
    if (it->second.stored && it->second.Same(value)) return false;
    it->second = value;
    return true;
}

namespace settings {
namespace {
SettingsStore* g_current = nullptr;
}  // namespace

void Use(SettingsStore* store) {
    g_current = store;
}

SettingsStore& Current() {
    if (g_current != nullptr) return *g_current;
    static const std::unique_ptr<SettingsStore> fallback = SettingsStore::InMemory();
    return *fallback;
}

}  // namespace settings

}  // namespace engine
