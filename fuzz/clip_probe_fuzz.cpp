// libFuzzer target for the sound-file header reader (the player's own music folder is outside data): any
// bytes in, never a crash, a hang or a huge allocation, and every answer well formed.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/audio/clip_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const engine::audio::ClipProbe p = engine::audio::ProbeClipBytes({data, size});
    if (p.status != engine::audio::ProbeStatus::Ok) {
        if (p.why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (p.info.frequency <= 0 || p.info.channels <= 0 || p.info.format.empty()) __builtin_trap();
    if (!std::isfinite(p.info.Length()) || p.info.Length() < 0) __builtin_trap();
    return 0;
}
