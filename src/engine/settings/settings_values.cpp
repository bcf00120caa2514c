// The store's reads, from its values in memory whatever storage it has, and the store in use.
#include <utility>

#include "engine/settings/settings_store.h"

namespace engine {
namespace fs = std::filesystem;

// KeyHash is transparent, so the lookup builds no std::string. The pointer survives a rehash but
// not the erasure of its key; Save relies on this when it fills commit_.
const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* v = Find(key);
    return v != nullptr && v->kind == SettingValue::Kind::Int ? v->i : defaultValue;
}

// No conversion between kinds: after SetInt("a", 3), GetFloat("a", 1) gives 1, not 3.
float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    return v != nullptr && v->kind == SettingValue::Kind::Float ? v->f : defaultValue;
}

// True for either kind, so GetInt can still return its default.
bool SettingsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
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
    // Built on the first call that finds no store in use, then kept: values set here reappear
    // after a later Use(nullptr).
    static const std::unique_ptr<SettingsStore> fallback = SettingsStore::InMemory();
    return *fallback;
}

}  // namespace settings

}  // namespace engine
