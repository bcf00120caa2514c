#pragma once
// The application as the game sees it: quitting, whether a network is reachable, and whether the window
// has the player's attention. Backends answer and raise what only they can know.
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine::Application {

// Asks the backend to end the program after the current frame; the loop reads QuitRequested.
void Quit();
bool QuitRequested();
void ClearQuitRequest();

// Whether any network is reachable now. The default answer looks at the machine's interfaces (some
// non-loopback interface is up); a backend or a test may install its own query (nullptr: the default).
bool IsNetworkReachable();
void SetNetworkQuery(bool (*query)());
// The default answer, for a query that wants to fall back to it.
bool MachineHasNetwork();

// Opens an http, https or mailto address with the desktop's opener (started without a shell, the address
// as its one argument); any other address is logged and ignored. False when it was not handed on.
bool OpenURL(std::string_view url);
// Replaces the opener (tests); nullptr goes back to the platform's.
void SetUrlOpener(bool (*opener)(const std::string& url));
// The platform's opener, for an address already checked: the desktop's starts xdg-open, the browser's
// opens a new tab. Each build links one.
bool PlatformOpenURL(const std::string& url);

// Raised by the backend when the window gains (true) or loses (false) the input focus.
inline Event<bool> focusChanged{"Application.focusChanged"};

}  // namespace engine::Application
