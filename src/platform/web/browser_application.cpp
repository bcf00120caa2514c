// The application's calls that the desktop answers through the system (engine/app/network.cpp and
// desktop_open_url.cpp), answered by the browser: the machine's network is the browser's online state, and
// an address (checked by engine/app/open_url.cpp as on the desktop) opens in a new tab.
#include <emscripten/emscripten.h>

#include "engine/app/application.h"

namespace engine::Application {

bool PlatformOpenURL(const std::string& url) {
    return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str()) !=
           0;
}

bool MachineHasNetwork() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

}  // namespace engine::Application
