#pragma once
// The browser's settings: a store over the page's local storage.
#include <memory>
#include <string>

#include "engine/settings/settings_store.h"

namespace platform::web {

// A store whose values are kept in the local storage item `name`, or one that runs on defaults in memory
// for this visit when the page has no storage or its item cannot be used (after one warning).
std::unique_ptr<engine::SettingsStore> OpenBrowserSettings(const std::string& name);

}  // namespace platform::web
