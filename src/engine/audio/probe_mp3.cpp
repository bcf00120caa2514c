// MP3 (MPEG-1/2/2.5 audio, layers I-III): the frame count from a Xing/Info or VBRI header when the first
// frame carries one, else from a walk over the frame headers. Encoder delay and padding are not taken off,
// so the length can be some tens of milliseconds long.
#include <cstring>

#include "engine/audio/byte_reader.h"

namespace engine::audio::detail {
namespace {

struct Frame {
    uint32_t rate = 0;
    uint32_t channels = 0;
    uint32_t samples = 0;  // per frame
    uint32_t bytes = 0;    // frame length including the header
    int version = 0;       // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
};

bool ParseHeader(const uint8_t* h, Frame& f) {
    if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return false;
    const int versionBits = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;  // reserved values; free-format streams are left out
    const int layer = 4 - layerBits;
    f.version = versionBits == 3 ? 1 : (versionBits == 2 ? 2 : 25);
    static const uint16_t kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 layers II, III
    };
    static const uint32_t kRates[3] = {44100, 48000, 32000};
    const int table = f.version == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const uint32_t bitrate = kBitrates[table][bitrateIndex] * 1000u;
    f.rate = kRates[rateIndex] / (f.version == 1 ? 1 : (f.version == 2 ? 2 : 4));
    f.channels = ((h[3] >> 6) & 3) == 3 ? 1 : 2;
    if (layer == 1) {
        f.samples = 384;
        f.bytes = (12 * bitrate / f.rate + padding) * 4;
    } else {
        f.samples = (layer == 3 && f.version != 1) ? 576 : 1152;
        f.bytes = f.samples / 8 * bitrate / f.rate + padding;
    }
    return f.bytes >= 4;
}

// The frame count of a Xing/Info or VBRI header in the first frame, or 0 when it has none.
uint64_t TagFrames(ByteReader& in, uint64_t at, const Frame& f) {
    uint8_t body[64] = {};
    const uint64_t n = f.bytes < sizeof body ? f.bytes : sizeof body;
    if (!in.Read(at, body, static_cast<size_t>(n))) return 0;
    const size_t sideInfo = f.version == 1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    const uint8_t* x = body + 4 + sideInfo;
    if (4 + sideInfo + 12 <= n && (std::memcmp(x, "Xing", 4) == 0 || std::memcmp(x, "Info", 4) == 0) &&
        (Be32(x + 4) & 1))
        return Be32(x + 8);
    if (36 + 18 <= n && std::memcmp(body + 36, "VBRI", 4) == 0) return Be32(body + 36 + 14);
    return 0;
}

}  // namespace

ClipProbe ProbeMp3(ByteReader& in, uint64_t start) {
    // The first frame: a header whose successor is a header too, so that a stray 0xFF byte in a tag or in
    // junk before the audio is not taken for one. Searched for within 64 KiB of the start.
    const uint64_t size = in.Size();
    Frame first;
    uint64_t at = start;
    bool found = false;
    for (uint64_t limit = start + 65536; at + 4 <= size && at < limit; ++at) {
        uint8_t h[4], next[4];
        Frame f, g;
        if (!in.Read(at, h, 4) || !ParseHeader(h, f)) continue;
        if (at + f.bytes + 4 <= size &&
            (!in.Read(at + f.bytes, next, 4) || !ParseHeader(next, g) || g.rate != f.rate))
            continue;
        first = f;
        found = true;
        break;
    }
    if (!found) return Fail(ProbeStatus::Unreadable, "no MPEG audio frames");
    if (const uint64_t frames = TagFrames(in, at, first))
        return Done("mp3", first.rate, first.channels, frames * first.samples);
    uint64_t samples = 0;
    while (at + 4 <= size) {
        uint8_t h[4];
        Frame f;
        if (!in.Read(at, h, 4) || !ParseHeader(h, f) || f.rate != first.rate) break;  // the end, or a tag
        samples += f.samples;
        at += f.bytes;
    }
    return Done("mp3", first.rate, first.channels, samples);
}

}  // namespace engine::audio::detail
