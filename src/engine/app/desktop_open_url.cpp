#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <thread>

#include "engine/app/application.h"
#include "engine/log/log.h"

extern char** environ;

namespace engine::Application {

// xdg-open with the address as its one argument, no shell in between; a thread of its own reaps it.
bool PlatformOpenURL(const std::string& url) {
    char opener[] = "xdg-open";
    std::string address = url;
    char* argv[] = {opener, address.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        log::Warning("Application", "cannot start xdg-open to open " + url);
        return false;
    }
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the opener is left to be reaped when the game ends; the address still opens.
    }
    return true;
}

}  // namespace engine::Application
