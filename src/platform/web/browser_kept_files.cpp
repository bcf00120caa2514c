// The kept files as local storage items. An item is set whole (local storage writes synchronously, all or
// nothing), so a reload after a write finds the old text or the new one, as the desktop's renamed file.
// The page's storage is small (a few megabytes an origin, shared with the settings): a write it refuses
// fails with the reason and keeps the old item.
#include "platform/web/browser_kept_files.h"

#include <string_view>
#include <utility>

#include "platform/web/local_storage.h"

namespace platform::web {
namespace {
namespace storage = local_storage;

class BrowserFiles final : public engine::KeptFiles {
  public:
    explicit BrowserFiles(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<std::string> Read(std::string_view name, std::string* error, size_t maxBytes) override {
        const std::string item = Item(name);
        const int bytes = storage::ItemBytes(item);
        // None kept, or no storage to keep any in (the settings' store has said so once).
        if (bytes == storage::kNoItem || bytes == storage::kNoStorage) return std::nullopt;
        if (static_cast<size_t>(bytes) > maxBytes) {
            if (error)
                *error =
                    "cannot read " + Where(name) + ": larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        std::optional<std::string> text = storage::ReadItem(item);
        if (text && text->empty() && bytes > 0) return std::nullopt;  // gone since it was measured
        return text;
    }

    bool Write(std::string_view name, std::string_view text, std::string* error) override {
        if (storage::WriteItem(Item(name), std::string(text))) return true;
        if (error) *error = "cannot write " + Where(name) + " (the page's storage is full or refused)";
        return false;
    }

    std::vector<std::string> Names(std::string* error) override {
        std::optional<std::vector<std::string>> names = storage::ItemNames(prefix_);
        if (!names && error) *error = "the page's storage (refused)";
        return names ? std::move(*names) : std::vector<std::string>();
    }

    bool Remove(std::string_view name, std::string* error) override {
        if (storage::RemoveItem(Item(name))) return true;
        if (error) *error = "the page's storage refused";
        return false;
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
