// libFuzzer target for the game's reader of a track's look (display name and colours), which reads every
// track source at start-up: any bytes, however deeply nested, give a look without a crash or a deep copy.
#include <cstddef>
#include <cstdint>

#include "content/track_look.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > content::kMaxTrackLookBytes) return 0;
    engine::log::SetEcho(false);
    content::ParseTrackLook({reinterpret_cast<const char*>(data), size}, "fuzz.json");
    engine::log::Clear();
    return 0;
}
