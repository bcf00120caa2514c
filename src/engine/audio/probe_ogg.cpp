// Ogg Vorbis and Ogg Opus: the sample rate from the first packet, the length from the granule position of
// the stream's last page (the count of samples decoded by its end).
#include <cstring>
#include <vector>

#include "engine/audio/byte_reader.h"

namespace engine::audio::detail {

ClipProbe ProbeOgg(ByteReader& in) {
    uint8_t page[27 + 255];
    if (!in.Read(0, page, 27) || page[4] != 0) return Fail(ProbeStatus::Unreadable, "damaged Ogg page");
    const uint32_t serial = Le32(page + 14);
    const int segments = page[26];
    if (!in.Read(27, page + 27, static_cast<size_t>(segments)))
        return Fail(ProbeStatus::Unreadable, "damaged Ogg page");
    uint8_t packet[19] = {};
    if (!in.Read(27 + static_cast<uint64_t>(segments), packet, sizeof packet))
        return Fail(ProbeStatus::Unreadable, "Ogg stream too short");

    uint64_t rate = 0, channels = 0, preSkip = 0;
    if (packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
        channels = packet[11];
        rate = Le32(packet + 12);
    } else if (std::memcmp(packet, "OpusHead", 8) == 0) {
        channels = packet[9];
        preSkip = Le16(packet + 10);
        rate = 48000;  // Opus counts granules at 48 kHz whatever the input rate was
    } else {
        return Fail(ProbeStatus::Unsupported, "Ogg stream that is neither Vorbis nor Opus");
    }
    if (rate == 0) return Fail(ProbeStatus::Unreadable, "bad sample rate");

    // A page is at most 27 + 255 + 255 * 255 bytes, so the last page of the stream starts within the last
    // 64 KiB or so; twice that leaves room for a last page that ends no packet (granule -1).
    const uint64_t size = in.Size();
    const uint64_t window = size < 131072 ? size : 131072;
    std::vector<uint8_t> tail(static_cast<size_t>(window));
    if (!in.Read(size - window, tail.data(), tail.size())) return Fail(ProbeStatus::Unreadable, "read error");
    for (size_t i = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; i-- > 0;) {
        const uint8_t* p = tail.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || Le32(p + 14) != serial) continue;
        const uint64_t granule = Le64(p + 6);
        if (granule == ~0ull) continue;
        const uint64_t frames = granule > preSkip ? granule - preSkip : 0;
        // A granule beyond a week of sound is a damaged page, not a long song.
        if (frames / rate > 7ull * 24 * 3600) return Fail(ProbeStatus::Unreadable, "damaged Ogg granule");
        return Done("ogg", rate, channels, frames);
    }
    return Fail(ProbeStatus::Unreadable, "no last Ogg page");
}

}  // namespace engine::audio::detail
