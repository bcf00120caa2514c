/*
 * Picks the folder for an application's data and creates folders on request. DefaultDataFolder
 * only builds a path, from a cleaned application name and the environment, and creates nothing;
 * EnsureFolder makes a folder, missing parents included, and turns an error into a logged false.
 */
#include "engine/settings/data_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/log/log.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "settings";

// An environment variable that names an absolute path; anything else counts as unset, as XDG asks.
bool AbsoluteFromEnv(const char* name, std::filesystem::path& out) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return false;
    std::filesystem::path p(value);
    if (!p.is_absolute()) return false;
    out = std::move(p);
    return true;
}

// Keeps the name a single path component: a slash would nest folders, a leading one would make
// operator/ drop the base, and a zero byte would end the string early for mkdir. "a/b" becomes
// "a_b", ".." becomes "app".
std::string SafeAppName(std::string_view appName) {
    const bool plain = !appName.empty() && appName != "." && appName != ".." &&
                       appName.find('/') == std::string_view::npos &&
                       appName.find('\0') == std::string_view::npos;
    if (plain) return std::string(appName);
    std::string fixed;
    for (char c : appName)
        fixed += (c == '/' || c == '\0') ? '_' : c;
    if (fixed.empty() || fixed == "." || fixed == "..") fixed = "app";
    log::Warning(kTag, "application name \"" + std::string(appName) +
                           "\" is not a plain folder name; using \"" + fixed + "\"");
    return fixed;
}

}  // namespace

std::filesystem::path DefaultDataFolder(std::string_view appName) {
    const std::string app = SafeAppName(appName);
    std::filesystem::path base;
    if (AbsoluteFromEnv("XDG_DATA_HOME", base)) return base / app;
    if (AbsoluteFromEnv("HOME", base)) return base / ".local" / "share" / app;

    std::error_code ec;
    std::filesystem::path here = std::filesystem::current_path(ec);
    // Finding the working directory can itself fail, for example when it has been deleted.
    if (ec) here = ".";
    std::filesystem::path fallback = here / ("." + app + "-data");
    log::Warning(kTag, "neither XDG_DATA_HOME nor HOME names an absolute folder; keeping data in " +
                           fallback.string());
    return fallback;
}

std::error_code MakeFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return {};
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status)) return {};
    if (std::filesystem::exists(status)) return std::make_error_code(std::errc::not_a_directory);

    const std::filesystem::path parent = folder.parent_path();
    // Stops the recursion at the root, whose parent is itself, and at a bare relative name, whose
    // parent is empty. With only / present, /a/b first makes /a.
    if (!parent.empty() && parent != folder) {
        if (std::error_code up = MakeFolder(parent)) return up;
    }
    // Only the owner gets access; folders that already exist keep their mode.
    if (::mkdir(folder.c_str(), 0700) == 0) return {};
    // Saved before is_directory can overwrite it.
    const int err = errno;
    // Someone else may have made it between our check and our mkdir; that is success too.
    if (err == EEXIST && std::filesystem::is_directory(folder, ec)) return {};
    return {err, std::generic_category()};
}

bool EnsureFolder(const std::filesystem::path& folder) {
    const std::error_code ec = MakeFolder(folder);
    if (!ec) return true;
    log::Warning(kTag, "cannot create folder " + folder.string() + ": " + ec.message());
    return false;
}

}  // namespace engine
