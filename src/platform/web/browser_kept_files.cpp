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
        storage::ItemText item = storage::ReadItemUpTo(Item(name), maxBytes);
        switch (item.status) {
            case storage::ItemText::Status::Read:
                return std::move(item.text);
            case storage::ItemText::Status::TooLarge:
                if (error)
                    *error =
                        "cannot read " + Where(name) + ": larger than " + std::to_string(maxBytes) + " bytes";
                return std::nullopt;
            case storage::ItemText::Status::NoItem:
            case storage::ItemText::Status::NoStorage:  // the settings' store has said so once
                return std::nullopt;
        }
        return std::nullopt;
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
