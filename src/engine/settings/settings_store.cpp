// The store's writes: what each change leaves for the storage, batches, and the commit that hands the
// storage everything it does not hold yet, so that a change it refused goes again with the next one.
#include "engine/settings/settings_store.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/log/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
constexpr std::string_view kTag = "settings";
}  // namespace

SettingsStore::SettingsStore(fs::path path, std::unique_ptr<SettingsStorage> storage)
    : path_(std::move(path)), storage_(std::move(storage)) {}

SettingsStore::~SettingsStore() {
    Save(Change::Batch, {});  // the last chance for a change that a busy or full disk refused earlier
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return Over(fs::path(), nullptr);
}

std::unique_ptr<SettingsStore> SettingsStore::Over(fs::path place, std::unique_ptr<SettingsStorage> storage) {
    std::unique_ptr<SettingsStore> store(new SettingsStore(std::move(place), std::move(storage)));
    if (!store->storage_) return store;
    SettingsStorage::Loaded loaded = store->storage_->LoadAll();
    for (StoredSetting& s : loaded.values) {
        const auto [it, added] =
            store->values_.insert_or_assign(std::move(s.key), Value{s.value, !loaded.writeBack});
        if (added && loaded.writeBack) store->unsaved_.push_back(it->first);
    }
    // Written back as a whole: in place of everything the storage holds, also when nothing could be read.
    store->removedAll_ = loaded.writeBack;
    if (loaded.writeBack) store->Save(Change::WriteBack, {});
    return store;
}

void SettingsStore::DropKey(std::vector<std::string>& keys, std::string_view key) {
    const auto it = std::find(keys.begin(), keys.end(), key);
    if (it != keys.end()) keys.erase(it);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Set(key, {SettingValue::Kind::Int, value, 0});
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        log::Warning(
            kTag, "refusing to store NaN for setting \"" + std::string(key) + "\"; it keeps its old value");
        return;
    }
    Set(key, {SettingValue::Kind::Float, 0, value});
}

void SettingsStore::Set(std::string_view key, SettingValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), Value{value, false}).first;
        if (!storage_) return;
        if (!removed_.empty()) DropKey(removed_, key);  // the new value replaces the removal
        unsaved_.push_back(it->first);
    } else {
        Value& v = it->second;
        if (v.stored && v.Same(value)) return;  // the storage holds it already
        static_cast<SettingValue&>(v) = value;
        if (!storage_) return;
        if (v.stored) unsaved_.push_back(it->first);  // an unstored value's key is there already
        v.stored = false;
    }
    Save(Change::Set, key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (storage_ && !it->second.stored) DropKey(unsaved_, key);
        values_.erase(it);
    }
    if (!storage_) return;
    // After a removal of every key not yet made, the storage is to hold nothing older anyway. The removal
    // goes also for a key the store does not know: the file may hold it in a form this build cannot read.
    if (!removedAll_ && std::find(removed_.begin(), removed_.end(), key) == removed_.end())
        removed_.emplace_back(key);
    Save(Change::Removal, key);
}

void SettingsStore::DeleteAll() {
    values_.clear();
    if (!storage_) return;
    unsaved_.clear();
    removed_.clear();
    removedAll_ = true;
    Save(Change::RemovalOfAll, {});
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    ++store_.batchDepth_;
}
SettingsStore::Batch::~Batch() {
    if (--store_.batchDepth_ == 0) store_.Save(Change::Batch, {});
}

void SettingsStore::Save(Change change, std::string_view key) {
    if (!storage_ || batchDepth_ > 0 || (!removedAll_ && removed_.empty() && unsaved_.empty())) return;
    commit_.clear();
    for (const std::string& k : removed_)
        commit_.push_back({k, nullptr});
    for (const std::string& k : unsaved_)
        commit_.push_back({k, Find(k)});
    std::string why;
    if (storage_->Commit(removedAll_, commit_, why)) {
        for (const std::string& k : unsaved_)
            values_.find(k)->second.stored = true;
        unsaved_.clear();
        removed_.clear();
        removedAll_ = false;
        refusing_ = false;
        return;
    }
    // Reported once for each run of refusals: what is refused again was reported when it was first.
    if (std::exchange(refusing_, true)) return;
    switch (change) {
        case Change::Set:
            return storage_->ReportRefusal("setting \"" + std::string(key) + "\"", why);
        case Change::Removal:
            return storage_->ReportRefusal("the removal of \"" + std::string(key) + "\"", why);
        case Change::RemovalOfAll:
            return storage_->ReportRefusal("the removal of all settings", why);
        case Change::WriteBack:
            return storage_->ReportRefusal("the settings that could be read", why);
        case Change::Batch:
            return storage_->ReportRefusal("settings", why);
    }
}

}  // namespace engine
