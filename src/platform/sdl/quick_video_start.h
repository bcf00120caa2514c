#pragma once
// Starts SDL's video without the two slow things it does for text input, which the game has none of:
//
// - X's input method reads the locale's whole Compose table (thousands of lines, a character at a time)
//   when SDL opens it; XCOMPOSEFILE=/dev/null gives it an empty one.
// - SDL asks the session bus for an input method and a screen saver; with no bus address and no bus at
//   $XDG_RUNTIME_DIR/bus, libdbus tries to start one with dbus-launch, which fails after a search of the
//   PATH. DBUS_SESSION_BUS_ADDRESS=disabled: skips that search; a session that has a bus keeps it.
//
// Only variables the player has not set are set, and only while SDL's video starts: programs the game opens
// later (a browser for a link) see the environment as it was. Main thread only, during start-up.
#include <SDL.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

namespace platform::sdl {

template <typename F>
auto WithQuickVideoStart(F&& call) {
    bool setCompose = false, setBus = false;
    if (!std::getenv("XCOMPOSEFILE")) setCompose = ::setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat bus {};
        const bool busThere = runtime && ::stat((std::string(runtime) + "/bus").c_str(), &bus) == 0;
        if (!busThere) setBus = ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0) == 0;
    }
    auto result = call();
    if (setCompose) ::unsetenv("XCOMPOSEFILE");
    if (setBus) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return result;
}

}  // namespace platform::sdl
