/*
 * Lets an address through only if its scheme is on a short list, then hands it to the installed
 * opener, or to PlatformOpenURL when none is set.
 */
#include <algorithm>
#include <cctype>

#include "engine/app/application.h"
#include "engine/log/log.h"

namespace engine::Application {
namespace {

bool (*urlOpener)(const std::string&) = nullptr;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size test must come first, because std::equal reads prefix.size() characters of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // tolower is undefined for negative values other than EOF, hence the cast.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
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
    return (urlOpener ? urlOpener : &PlatformOpenURL)(std::string(url));
}

void SetUrlOpener(bool (*opener)(const std::string& url)) {
    urlOpener = opener;
}

}  // namespace engine::Application
