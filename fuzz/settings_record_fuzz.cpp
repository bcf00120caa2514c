// libFuzzer target for the browser store's settings record: any text reads without throwing, a record
// refused whole yields nothing, and whatever values were read come back exactly, without a fault, after
// they are written out and read again.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/settings/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine::settings_record;
    const ReadResult first = Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (first.refusedWhole && (!first.entries.empty() || first.fault.empty())) __builtin_trap();

    Writer w;
    for (const Entry& e : first.entries)
        e.kind == Kind::Int ? w.Int(e.key, e.i) : w.Float(e.key, e.f);
    const ReadResult again = Read(w.Text());
    if (!again.fault.empty() || again.entries.size() != first.entries.size()) __builtin_trap();
    for (size_t n = 0; n < again.entries.size(); ++n) {
        const Entry &a = first.entries[n], &b = again.entries[n];
        // Keys come back as they were: the reader only takes valid UTF-8, which the writer keeps.
        if (a.key != b.key || a.kind != b.kind || a.i != b.i ||
            std::bit_cast<uint32_t>(a.f) != std::bit_cast<uint32_t>(b.f))
            __builtin_trap();
    }
    return 0;
}
