#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "engine/app/application.h"
#include "engine/log/log.h"

extern char** environ;

namespace engine::Application {
namespace {

bool (*urlOpener)(const std::string&) = nullptr;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// xdg-open with the address as its one argument, no shell in between; a thread of its own reaps it.
bool DesktopOpen(const std::string& url) {
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        log::Warning("Application", "cannot start xdg-open to open " + url);
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

bool OpenURL(std::string_view url) {
    const bool allowed = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
                         StartsWithNoCase(url, "mailto:");
    if (!allowed) {
        log::Warning("Application", "not opening '" + std::string(url) + "': only http, https and mailto");
        return false;
    }
    log::Info("Application", "opening " + std::string(url));
    return (urlOpener ? urlOpener : &DesktopOpen)(std::string(url));
}

void SetUrlOpener(bool (*opener)(const std::string& url)) {
    urlOpener = opener;
}

}  // namespace engine::Application
