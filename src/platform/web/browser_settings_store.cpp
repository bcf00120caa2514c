// The settings store of the browser build: engine::SettingsStore as declared in its header, its values kept
// in the page's local storage (one item, named by the store's "file", holding every key as JSON) instead of
// a SQLite file. Local storage writes synchronously, so a value whose Set returned is there for the next page
// load at once, as the desktop's write-through promises. Reads come from memory as on the desktop.
//
// The SQLite members stay unused: the connection holds a marker while the storage works (IsPersistent reads
// it), and writes go through Run with no statement.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/settings/settings_store.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "settings";
char persistentMarker;  // what the unused connection points at while the storage works

// The stored JSON text, or "" when there is none; nothing at all when the page has no local storage.
std::optional<std::string> ReadItem(const std::string& name) {
    char* text = reinterpret_cast<char*>(EM_ASM_INT(
        {
            try {
                const value = window.localStorage.getItem(UTF8ToString($0));
                return allocateUTF8(value == null ? "" : value);
            } catch (e) {
                return 0;
            }
        },
        name.c_str()));
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool WriteItem(const std::string& name, const std::string& value) {
    return EM_ASM_INT(
               {
                   try {
                       window.localStorage.setItem(UTF8ToString($0), UTF8ToString($1));
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               name.c_str(), value.c_str()) != 0;
}

}  // namespace

void SettingsStore::DbCloser::operator()(sqlite3*) const {}
void SettingsStore::StmtFinalizer::operator()(sqlite3_stmt*) const {}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(file));
    const std::optional<std::string> text = ReadItem(file.string());
    if (!text) {
        log::Warning(kTag, "this page has no local storage; settings last for this visit only");
        return store;
    }
    if (!text->empty()) {
        const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (!stored.is_object()) {
            // Kept under another name, never overwritten, as the desktop moves a damaged file aside.
            WriteItem(file.string() + ".damaged", *text);
            log::Warning(kTag, "the stored settings were damaged; kept them as " + file.string() +
                                   ".damaged and started afresh");
        } else {
            for (const auto& [key, v] : stored.items()) {
                if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number())
                    continue;
                if (v[0].get<int>() == static_cast<int>(Kind::Int))
                    store->Put(key, {Kind::Int, v[1].get<int>(), 0, true});
                else if (v[0].get<int>() == static_cast<int>(Kind::Float))
                    store->Put(key, {Kind::Float, 0, v[1].get<float>(), true});
            }
        }
    }
    store->db_.reset(reinterpret_cast<sqlite3*>(&persistentMarker));
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(fs::path()));
}

SettingsStore::SettingsStore(fs::path path) : path_(std::move(path)) {}
SettingsStore::~SettingsStore() = default;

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

// Writes every value to the storage item (the statement is unused here); inside a batch, once it ends.
bool SettingsStore::Run(sqlite3_stmt*, bool, std::string_view what) {
    if (batchDepth_ > 0) {
        inTransaction_ = true;  // written when the batch ends
        return true;
    }
    nlohmann::json all = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        if (v.kind == Kind::Int)
            all[key] = {static_cast<int>(Kind::Int), v.i};
        else
            all[key] = {static_cast<int>(Kind::Float), v.f};
    }
    if (WriteItem(path_.string(), all.dump())) {
        writeFailing_ = false;
        for (auto& entry : values_)
            entry.second.stored = true;
        return true;
    }
    for (auto& entry : values_)
        entry.second.stored = false;
    if (writeFailing_) return false;
    writeFailing_ = true;
    log::Warning(kTag,
                 "cannot save " + std::string(what) +
                     " in the page's storage (full or refused); keeping changes in memory for this visit");
    return false;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    if (Put(key, {Kind::Int, value, 0}) && db_) Run(nullptr, true, "setting \"" + std::string(key) + "\"");
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::Warning(
            kTag, "refusing to store NaN for setting \"" + std::string(key) + "\"; it keeps its old value");
        return;
    }
    if (Put(key, {Kind::Float, 0, value}) && db_) Run(nullptr, true, "setting \"" + std::string(key) + "\"");
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (db_) Run(nullptr, true, "the removal of \"" + std::string(key) + "\"");
}

void SettingsStore::DeleteAll() {
    values_.clear();
    if (db_) Run(nullptr, true, "the removal of all settings");
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    ++store_.batchDepth_;
}
SettingsStore::Batch::~Batch() {
    store_.EndBatch();
}

void SettingsStore::EndBatch() {
    if (--batchDepth_ > 0 || !inTransaction_) return;
    inTransaction_ = false;
    Run(nullptr, true, "settings");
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
