// The kept files as local storage items. An item is set whole (local storage writes synchronously, all or
// nothing), so a reload after a write finds the old text or the new one, as the desktop's renamed file.
// The page's storage is small (a few megabytes an origin, shared with the settings): a write it refuses
// fails with the reason and keeps the old item.
#include "platform/web/browser_kept_files.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string_view>
#include <utility>

namespace platform::web {
namespace {

constexpr int kNoStorage = -2;

class BrowserFiles final : public engine::KeptFiles {
  public:
    explicit BrowserFiles(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<std::string> Read(std::string_view name, std::string* error, size_t maxBytes) override {
        const std::string item = Item(name);
        // Measured before it is copied, so that an oversized item never reaches the program's memory.
        const int bytes = EM_ASM_INT(
            {
                try {
                    const value = window.localStorage.getItem(UTF8ToString($0));
                    return value == null ? -1 : lengthBytesUTF8(value);
                } catch (e) {
                    return -2;
                }
            },
            item.c_str());
        if (bytes == -1 || bytes == kNoStorage) return std::nullopt;  // none kept, or no storage to keep any
        if (static_cast<size_t>(bytes) > maxBytes) {
            if (error)
                *error =
                    "cannot read " + Where(name) + ": larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        char* text = reinterpret_cast<char*>(EM_ASM_INT(
            {
                try {
                    const value = window.localStorage.getItem(UTF8ToString($0));
                    return value == null ? 0 : allocateUTF8(value);
                } catch (e) {
                    return 0;
                }
            },
            item.c_str()));
        if (!text) return std::nullopt;  // gone since it was measured
        std::string out(text);
        std::free(text);
        return out;
    }

    bool Write(std::string_view name, std::string_view text, std::string* error) override {
        const std::string item = Item(name), value(text);
        const bool written = EM_ASM_INT(
                                 {
                                     try {
                                         window.localStorage.setItem(UTF8ToString($0), UTF8ToString($1));
                                         return 1;
                                     } catch (e) {
                                         return 0;
                                     }
                                 },
                                 item.c_str(), value.c_str()) != 0;
        if (!written && error)
            *error = "cannot write " + Where(name) + " (the page's storage is full or refused)";
        return written;
    }

    std::vector<std::string> Names(std::string* error) override {
        char* list = reinterpret_cast<char*>(EM_ASM_INT(
            {
                try {
                    const prefix = UTF8ToString($0);
                    const names = [];
                    for (let i = 0; i < window.localStorage.length; ++i) {
                        const key = window.localStorage.key(i);
                        if (key != null && key.startsWith(prefix)) names.push(key.substring(prefix.length));
                    }
                    return allocateUTF8(names.join('\n'));
                } catch (e) {
                    return 0;
                }
            },
            prefix_.c_str()));
        std::vector<std::string> names;
        if (!list) {
            if (error) *error = "the page's storage (refused)";
            return names;
        }
        std::string_view rest(list);
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            if (end > 0) names.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        std::free(list);
        return names;
    }

    bool Remove(std::string_view name, std::string* error) override {
        const std::string item = Item(name);
        const bool removed = EM_ASM_INT(
                                 {
                                     try {
                                         window.localStorage.removeItem(UTF8ToString($0));
                                         return 1;
                                     } catch (e) {
                                         return 0;
                                     }
                                 },
                                 item.c_str()) != 0;
        if (!removed && error) *error = "the page's storage refused";
        return removed;
    }

    std::string Where(std::string_view name) const override {
        return "the page's storage item \"" + Item(name) + "\"";
    }

  private:
    std::string Item(std::string_view name) const { return prefix_ + std::string(name); }

    std::string prefix_;
};

}  // namespace

std::unique_ptr<engine::KeptFiles> BrowserKeptFiles(std::string prefix) {
    return std::make_unique<BrowserFiles>(std::move(prefix));
}

}  // namespace platform::web
