#pragma once
// The browser's kept files: each an item of the page's local storage, named `prefix` + the file's name.
#include <memory>
#include <string>

#include "engine/settings/kept_files.h"

namespace platform::web {

// A page without storage (or one that refuses it) keeps nothing: reads find none, writes fail with the
// reason.
std::unique_ptr<engine::KeptFiles> BrowserKeptFiles(std::string prefix);

}  // namespace platform::web
