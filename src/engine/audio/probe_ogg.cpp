// Ogg Vorbis and Ogg Opus: the sample rate from the first packet, the length from the granule position of
// the stream's last page (the count of samples decoded by its end), found by walking the stream's pages.
#include <cstring>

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

    // The length is the granule of the stream's last page, found by walking every page from the start:
    // the pages of the stream must follow one another (sequence numbers without a gap, granules that never
    // go back) up to its end. A file whose end repeats its start (a resumed download, two files joined), or
    // that chains a second piece after the first, would otherwise be timed by its tail alone; it is
    // refused. Bytes after the stream's end that are no page (a tag) are ignored; a last page cut short
    // leaves the length of the whole pages before it.
    const uint64_t size = in.Size();
    uint64_t at = 0, nextSequence = 0, frames = 0;
    bool timed = false, ended = false;
    while (at < size) {
        if (!in.Read(at, page, 27)) break;
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
            if (ended) break;
            return Fail(ProbeStatus::Unreadable, "damaged Ogg page");
        }
        const int count = page[26];
        if (!in.Read(at + 27, page + 27, static_cast<size_t>(count))) break;
        uint64_t body = 0;
        for (int i = 0; i < count; ++i)
            body += page[27 + i];
        const uint64_t next = at + 27 + static_cast<uint64_t>(count) + body;
        if (next > size) break;
        const uint8_t flags = page[5];
        if (Le32(page + 14) == serial) {
            if (ended) return Fail(ProbeStatus::Unreadable, "Ogg stream that goes on after its end");
            if (Le32(page + 18) != nextSequence)
                return Fail(ProbeStatus::Unreadable, "Ogg pages out of order (a damaged or joined file)");
            ++nextSequence;
            const uint64_t granule = Le64(page + 6);
            if (granule != ~0ull) {
                const uint64_t f = granule > preSkip ? granule - preSkip : 0;
                if (timed && f < frames)
                    return Fail(ProbeStatus::Unreadable,
                                "Ogg granules that go back (a damaged or joined file)");
                frames = f;
                timed = true;
            }
            ended = (flags & 4) != 0;
        } else if ((flags & 2) != 0 && nextSequence > 1) {
            // Every stream of a file starts before the first one's data: this is a second piece.
            return Fail(ProbeStatus::Unsupported, "chained Ogg file (several pieces in one)");
        }
        at = next;
    }
    if (!timed) return Fail(ProbeStatus::Unreadable, "no last Ogg page");
    // A granule beyond a week of sound is a damaged page, not a long song.
    if (frames / rate > 7ull * 24 * 3600) return Fail(ProbeStatus::Unreadable, "damaged Ogg granule");
    return Done("ogg", rate, channels, frames);
}

}  // namespace engine::audio::detail
