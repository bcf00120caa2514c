// The settings store of the browser build: engine::SettingsStore as declared in its header, its values kept
// in the page's local storage (one item, named by the store's "file", holding every key as one settings
// record, see settings_record.h) instead of a SQLite file. Local storage writes synchronously, so a value
// whose Set returned is there for the next page load at once, as the desktop's write-through promises. Reads
// come from memory as on the desktop.
//
// A stored record that cannot be read whole is copied to a free item "<name>.damaged-N" (never over an
// earlier copy), the values that could be read are kept and written back at once, and one warning says
// what was wrong. If the copy cannot be made (the storage is full), the damaged item is left exactly as it
// was and the store keeps its changes in memory for this visit.
//
// The SQLite members stay unused: the connection holds a marker while the storage works (IsPersistent reads
// it), and writes go through Run with no statement.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/settings/settings_record.h"
#include "engine/settings/settings_store.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "settings";
char persistentMarker;  // what the unused connection points at while the storage works

constexpr int kNoStorage = -2;

// The item's length in UTF-8 bytes, -1 when there is none, kNoStorage when the page has no local
// storage. Measured without copying the text, so an oversized item is refused before it reaches memory.
int ItemBytes(const std::string& name) {
    return EM_ASM_INT(
        {
            try {
                const value = window.localStorage.getItem(UTF8ToString($0));
                return value == null ? -1 : lengthBytesUTF8(value);
            } catch (e) {
                return -2;
            }
        },
        name.c_str());
}

// The item's text ("" when it has gone since it was measured); nothing when the storage fails.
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

// Copies the item to the first free "<name>.damaged-N" inside the page's storage (the text never passes
// through the program's memory) and returns that name, or "" when no copy could be made.
std::string KeepAside(const std::string& name) {
    const int n = EM_ASM_INT(
        {
            try {
                const name = UTF8ToString($0);
                const value = window.localStorage.getItem(name);
                if (value == null) return 0;
                for (let n = 1; n <= 1000; ++n) {
                    if (window.localStorage.getItem(name + '.damaged-' + n) != null) continue;
                    window.localStorage.setItem(name + '.damaged-' + n, value);
                    return n;
                }
            } catch (e) {
            }
            return 0;
        },
        name.c_str());
    return n > 0 ? name + ".damaged-" + std::to_string(n) : std::string();
}

// Tells the player, once a visit (the page keeps count), that progress lasts for this visit only.
void TellNotKept() {
    EM_ASM({
        if (Module.racingStorageRefused) Module.racingStorageRefused();
    });
}

}  // namespace

void SettingsStore::DbCloser::operator()(sqlite3*) const {}
void SettingsStore::StmtFinalizer::operator()(sqlite3_stmt*) const {}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(file));
    const std::string name = file.string();
    const auto persist = [&] { store->db_.reset(reinterpret_cast<sqlite3*>(&persistentMarker)); };
    const auto noStorage = [&] {
        log::Warning(kTag, "this page has no local storage; settings last for this visit only");
        TellNotKept();
        return std::move(store);
    };
    const int bytes = ItemBytes(name);
    if (bytes == kNoStorage) return noStorage();
    settings_record::ReadResult record;
    if (bytes > 0 && static_cast<size_t>(bytes) > resources::kMaxTextBytes) {
        record = settings_record::RefuseTooLarge(static_cast<size_t>(bytes));
    } else if (bytes > 0) {
        const std::optional<std::string> text = ReadItem(name);
        if (!text) return noStorage();
        record = settings_record::Read(*text);
    }
    for (const settings_record::Entry& e : record.entries) {
        if (e.kind == settings_record::Kind::Int)
            store->Put(e.key, {Kind::Int, e.i, 0, true});
        else
            store->Put(e.key, {Kind::Float, 0, e.f, true});
    }
    if (record.fault.empty()) {  // also when nothing is stored yet
        persist();
        return store;
    }
    const std::string what = "the stored settings \"" + name + "\" " + record.fault;
    const std::string aside = KeepAside(name);
    if (aside.empty()) {
        log::Warning(kTag, what +
                               "; no copy of them can be kept (the page's storage is full or refused), so " +
                               "they are left as they were and settings last for this visit only");
        TellNotKept();
        return store;
    }
    log::Warning(kTag, what + "; kept a copy as \"" + aside + "\" and " +
                           (record.refusedWhole ? std::string("started from defaults")
                                                : "kept the " + std::to_string(record.entries.size()) +
                                                      " values that could be read"));
    persist();
    store->Run(nullptr, true, "the settings that could be read");
    return store;
}

// Writes every value to the storage item (the statement is unused here); inside a batch, once it ends. A
// record too large to be read back is not written: the change stays in memory, as when the storage
// refuses it.
bool SettingsStore::Run(sqlite3_stmt*, bool, std::string_view what) {
    if (batchDepth_ > 0) {
        inTransaction_ = true;  // written when the batch ends
        return true;
    }
    settings_record::Writer record;
    for (const auto& [key, v] : values_) {
        if (v.kind == Kind::Int)
            record.Int(key, v.i);
        else
            record.Float(key, v.f);
    }
    const std::string text = record.Text();
    if (text.size() <= resources::kMaxTextBytes && WriteItem(path_.string(), text)) {
        writeFailing_ = false;
        for (auto& entry : values_)
            entry.second.stored = true;
        return true;
    }
    for (auto& entry : values_)
        entry.second.stored = false;
    if (writeFailing_) return false;
    writeFailing_ = true;
    TellNotKept();
    log::Warning(
        kTag,
        "cannot save " + std::string(what) +
            " in the page's storage (full, refused, or past the record's size limit); keeping changes " +
            "in memory for this visit");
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

// Every write stores the whole record, so a value refused earlier goes with the next one that succeeds;
// the store's end tries once more.
void SettingsStore::SaveUnsaved() {
    if (!db_ || batchDepth_ > 0) return;
    for (const auto& entry : values_)
        if (!entry.second.stored) {
            Run(nullptr, true, "settings");
            return;
        }
}

void SettingsStore::EndBatch() {
    if (--batchDepth_ > 0 || !inTransaction_) return;
    inTransaction_ = false;
    Run(nullptr, true, "settings");
}

}  // namespace engine
