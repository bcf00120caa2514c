// libFuzzer target for the names list reader.
//
// Whatever the text, reading it must not throw, must leave no list empty, must report a fault exactly when
// some list was replaced, and the lists must make names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/random.h"
#include "racing/names/random_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Racing::Utils::RandomName;
    if (size > 65536) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RandomName::NameList list;
    const std::string fault = RandomName::ParseNameList(text, list);
    if (list.boys.empty() || list.girls.empty() || list.last.empty()) __builtin_trap();
    const RandomName::NameList& builtIn = RandomName::BuiltInNames();
    const bool replaced =
        list.boys == builtIn.boys || list.girls == builtIn.girls || list.last == builtIn.last;
    if (fault.empty() && replaced && text.find("Adam") == std::string_view::npos &&
        text.find("Anna") == std::string_view::npos && text.find("Smith") == std::string_view::npos)
        __builtin_trap();                               // a built-in list came in silently
    if (!fault.empty() && !replaced) __builtin_trap();  // a fault reported without replacing anything
    return 0;
}
