// FLAC: the STREAMINFO block, which comes first, holds the rate, the channels and the total sample count.
#include <cstring>

#include "engine/audio/byte_reader.h"

namespace engine::audio::detail {

ClipProbe ProbeFlac(ByteReader& in, uint64_t start) {
    uint8_t block[4 + 34];
    if (!in.Read(start + 4, block, sizeof block))
        return Fail(ProbeStatus::Unreadable, "FLAC stream too short");
    const uint32_t type = block[0] & 0x7f;
    const uint32_t length = (block[1] << 16) | (block[2] << 8) | block[3];
    if (type != 0 || length < 34) return Fail(ProbeStatus::Unreadable, "FLAC stream without STREAMINFO");
    const uint8_t* s = block + 4;
    const uint64_t rate = (s[10] << 12) | (s[11] << 4) | (s[12] >> 4);
    const uint64_t channels = ((s[12] >> 1) & 7) + 1;
    const uint64_t frames = (static_cast<uint64_t>(s[13] & 0x0f) << 32) | Be32(s + 14);
    if (frames == 0) return Fail(ProbeStatus::Unsupported, "FLAC stream with an unknown length");
    return Done("flac", rate, channels, frames);
}

}  // namespace engine::audio::detail
