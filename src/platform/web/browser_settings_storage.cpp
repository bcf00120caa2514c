// The browser build's settings storage: the page's local storage, one item (named by the store's place)
// holding every key as one settings record (see settings_record.h). Local storage writes synchronously, so a
// value whose Set returned is there for the next page load at once, as the desktop's write-through
// promises; every commit writes the whole record, so it is all or none.
//
// A stored record that cannot be read whole is copied to a free item "<name>.damaged-N" (never over an
// earlier copy), the values that could be read are kept and written back at once, and one warning says
// what was wrong. If the copy cannot be made (the storage is full), the damaged item is left exactly as it
// was and the store keeps its changes in memory for this visit.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/settings/settings_record.h"
#include "engine/settings/settings_storage.h"
#include "engine/settings/settings_store.h"
#include "platform/web/browser_settings_storage.h"
#include "platform/web/local_storage.h"

namespace platform::web {
namespace {
namespace log = engine::log;
namespace resources = engine::resources;
namespace settings_record = engine::settings_record;
using local_storage::ItemBytes;
using local_storage::ItemText;
using local_storage::ReadItemUpTo;
using local_storage::WriteItem;

constexpr std::string_view kTag = "settings";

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

class LocalStorage final : public engine::SettingsStorage {
  public:
    LocalStorage(std::string name, std::vector<engine::StoredSetting> values, bool writeBack)
        : name_(std::move(name)), loaded_(std::move(values)), writeBack_(writeBack) {
        for (const engine::StoredSetting& s : loaded_)
            Put(record_, s.key, &s.value);
    }

    Loaded LoadAll() override { return {std::move(loaded_), writeBack_}; }

    // Writes the whole record with the changes made; a record too large to be read back is not written.
    bool Commit(bool removeAll, std::span<const engine::SettingChange> changes, std::string& why) override {
        settings_record::Writer next = removeAll ? settings_record::Writer() : record_;
        for (const engine::SettingChange& c : changes)
            Put(next, c.key, c.value);
        const std::string text = next.Text();
        if (text.size() > resources::kMaxTextBytes) {
            why = "past the record's size limit";
            return false;
        }
        if (!WriteItem(name_, text)) {
            why = "full or refused";
            return false;
        }
        record_ = std::move(next);
        return true;
    }

    void ReportRefusal(std::string_view what, std::string_view) override {
        TellNotKept();
        log::Warning(
            kTag,
            "cannot save " + std::string(what) +
                " in the page's storage (full, refused, or past the record's size limit); keeping changes " +
                "in memory for this visit");
    }

  private:
    static void Put(settings_record::Writer& record, std::string_view key, const engine::SettingValue* v) {
        if (v == nullptr)
            record.Remove(key);
        else if (v->kind == engine::SettingValue::Kind::Int)
            record.Int(key, v->i);
        else
            record.Float(key, v->f);
    }

    std::string name_;
    std::vector<engine::StoredSetting> loaded_;  // until LoadAll
    bool writeBack_;
    settings_record::Writer record_;  // what the item holds
};

}  // namespace

std::unique_ptr<engine::SettingsStore> OpenBrowserSettings(const std::string& name) {
    const auto inMemory = [&] { return engine::SettingsStore::Over(name, nullptr); };
    const auto noStorage = [&] {
        log::Warning(kTag, "this page has no local storage; settings last for this visit only");
        TellNotKept();
        return inMemory();
    };
    const ItemText item = ReadItemUpTo(name, resources::kMaxTextBytes);
    if (item.status == ItemText::Status::NoStorage) return noStorage();
    settings_record::ReadResult record;
    if (item.status == ItemText::Status::TooLarge) {
        // Measured again for the message only: an item that shrank since reads as just over the limit.
        const int bytes = ItemBytes(name);
        record = settings_record::RefuseTooLarge(
            std::max(static_cast<size_t>(std::max(bytes, 0)), resources::kMaxTextBytes + 1));
    } else if (!item.text.empty()) {
        record = settings_record::Read(item.text);
    }
    std::vector<engine::StoredSetting> values;
    values.reserve(record.entries.size());
    for (const settings_record::Entry& e : record.entries) {
        if (e.kind == settings_record::Kind::Int)
            values.push_back({e.key, {engine::SettingValue::Kind::Int, e.i, 0}});
        else
            values.push_back({e.key, {engine::SettingValue::Kind::Float, 0, e.f}});
    }
    const bool damaged = !record.fault.empty();  // an empty record is no fault: nothing is stored yet
    if (damaged) {
        const std::string what = "the stored settings \"" + name + "\" " + record.fault;
        const std::string aside = KeepAside(name);
        if (aside.empty()) {
            log::Warning(kTag, what +
                                   "; no copy of them can be kept (the page's storage is full or refused), " +
                                   "so they are left as they were and settings last for this visit only");
            TellNotKept();
            // The values that could be read, for this visit only.
            std::unique_ptr<engine::SettingsStore> store = inMemory();
            for (const engine::StoredSetting& s : values) {
                if (s.value.kind == engine::SettingValue::Kind::Int)
                    store->SetInt(s.key, s.value.i);
                else
                    store->SetFloat(s.key, s.value.f);
            }
            return store;
        }
        log::Warning(kTag, what + "; kept a copy as \"" + aside + "\" and " +
                               (record.refusedWhole ? std::string("started from defaults")
                                                    : "kept the " + std::to_string(record.entries.size()) +
                                                          " values that could be read"));
    }
    return engine::SettingsStore::Over(name,
                                       std::make_unique<LocalStorage>(name, std::move(values), damaged));
}

}  // namespace platform::web
