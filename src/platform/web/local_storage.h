#pragma once
// The page's local storage, item by item. Every call catches what the browser throws (storage refused in
// private browsing, blocked by the browser's settings, or full) and answers it as a failure.
#include <optional>
#include <string>
#include <vector>

namespace platform::web::local_storage {

inline constexpr int kNoItem = -1;
inline constexpr int kNoStorage = -2;

// The item's length in UTF-8 bytes, kNoItem when there is none, kNoStorage when the page has no local
// storage. Measured without copying the text, so an oversized item is refused before it reaches memory.
int ItemBytes(const std::string& name);
// The item's text in one look, when it holds at most `maxBytes` bytes of UTF-8 (copied into memory
// whole, so the text is the one a single moment held).
struct ItemText {
    enum class Status { Read, NoItem, NoStorage, TooLarge } status = Status::NoItem;
    std::string text;
};
ItemText ReadItemUpTo(const std::string& name, size_t maxBytes);
// False when the storage refuses (it is full, or refused), the item then being as it was.
bool WriteItem(const std::string& name, const std::string& value);
bool RemoveItem(const std::string& name);
// The names of the items that start with `prefix`, less the prefix; nothing when the storage fails.
std::optional<std::vector<std::string>> ItemNames(const std::string& prefix);

}  // namespace platform::web::local_storage
