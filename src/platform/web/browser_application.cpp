// The application's calls that the desktop answers through the system (engine/app/network.cpp and
// open_url.cpp), answered by the browser: the machine's network is the browser's online state, and an
// address opens in a new tab. The same schemes are allowed as on the desktop.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>

#include "engine/app/application.h"
#include "engine/log/log.h"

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

bool OpenInNewTab(const std::string& url) {
    return EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, url.c_str()) !=
           0;
}

}  // namespace

bool MachineHasNetwork() {
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; }) != 0;
}

bool OpenURL(std::string_view url) {
    const bool allowed = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://") ||
                         StartsWithNoCase(url, "mailto:");
    if (!allowed) {
        log::Warning("Application", "not opening '" + std::string(url) + "': only http, https and mailto");
        return false;
    }
    log::Info("Application", "opening " + std::string(url));
    return (urlOpener ? urlOpener : &OpenInNewTab)(std::string(url));
}

void SetUrlOpener(bool (*opener)(const std::string& url)) {
    urlOpener = opener;
}

}  // namespace engine::Application
