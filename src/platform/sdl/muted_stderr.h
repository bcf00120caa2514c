#pragma once
// Runs a call with the process's stderr sent to /dev/null. The libraries below SDL (ALSA's configuration
// reader, the Wayland client) print lines of their own there when they look for a device or a display that
// is not there; SDL_GetError still says why, and the game reports that in one line of its own.
// Main thread only, during start-up: another thread's stderr output meanwhile is lost too.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform::sdl {

template <typename F>
auto WithStderrMuted(F&& call) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool muted = saved >= 0 && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0;
    auto result = call();
    if (muted) {
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
    }
    if (null >= 0) ::close(null);
    if (saved >= 0) ::close(saved);
    return result;
}

}  // namespace platform::sdl
