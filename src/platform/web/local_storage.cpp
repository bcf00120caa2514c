/*
 * Reads, writes, removes and lists the page's local storage items through small blocks of
 * JavaScript. Each block catches what the browser throws and turns it into a number or a null
 * pointer, which the C++ side maps to its result. Text crosses as UTF-8; where a block returns
 * text, it allocates a buffer on the program's heap, and the C++ side copies and frees it.
 */
#include "platform/web/local_storage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform::web::local_storage {

// Gives -1 for no item, -2 when the storage throws and 0 for an empty item. UTF-8 bytes are
// counted, so "é" is 2.
int ItemBytes(const std::string& name) {
    return EM_ASM_INT(
        {
            try {
                const value = window.localStorage.getItem(UTF8ToString($0));
                return value == null ? -1 : lengthBytesUTF8(value);
            } catch (e) {
                return -2;
            }
        },
        name.c_str());
}

ItemText ReadItemUpTo(const std::string& name, size_t maxBytes) {
    // Encoded by the browser and copied into the heap in one piece: a character at a time through the heap
    // of a page with threads costs some milliseconds for a record of tens of kilobytes.
    const int answer = EM_ASM_INT(
        {
            try {
                const value = window.localStorage.getItem(UTF8ToString($0));
                if (value == null) return -1;
                const bytes = new TextEncoder().encode(value);
                // The limit is inclusive: at 8, an item of 8 bytes is read and one of 9 gives -3.
                // A failed allocation gives -3 too.
                if (bytes.length > $1) return -3;
                const at = _malloc(bytes.length + 1);
                if (!at) return -3;
                HEAPU8.set(bytes, at);
                HEAPU8[at + bytes.length] = 0;
                return at;
            } catch (e) {
                return -2;
            }
        },
        name.c_str(), static_cast<double>(maxBytes));
    ItemText out;
    if (answer == -1) return out;
    // Tested by exact value, since an address past 2 GB also arrives as a negative int.
    if (answer == -2 || answer == -3) {
        out.status = answer == -2 ? ItemText::Status::NoStorage : ItemText::Status::TooLarge;
        return out;
    }
    char* text = reinterpret_cast<char*>(answer);
    out.status = ItemText::Status::Read;
    out.text = text;
    std::free(text);
    return out;
}

bool WriteItem(const std::string& name, const std::string& value) {
    return EM_ASM_INT(
               {
                   try {
                       window.localStorage.setItem(UTF8ToString($0), UTF8ToString($1));
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               name.c_str(), value.c_str()) != 0;
}

// Removing an item that does not exist succeeds too, as removeItem does not throw for it.
bool RemoveItem(const std::string& name) {
    return EM_ASM_INT(
               {
                   try {
                       window.localStorage.removeItem(UTF8ToString($0));
                       return 1;
                   } catch (e) {
                       return 0;
                   }
               },
               name.c_str()) != 0;
}

std::optional<std::vector<std::string>> ItemNames(const std::string& prefix) {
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
        prefix.c_str()));
    // Null means the storage failed; when no name matches, an allocated empty string comes back
    // and gives an empty list.
    if (!list) return std::nullopt;
    std::vector<std::string> names;
    std::string_view rest(list);
    while (!rest.empty()) {
        // For "a", newline, "bc", the first pass takes "a" and drops 2 characters; the second
        // finds no newline, takes "bc" and ends. An item named exactly as the prefix leaves an
        // empty name, which is skipped.
        const size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::free(list);
    return names;
}

}  // namespace platform::web::local_storage
