// Sound file lengths read from headers: each format's layouts, damaged and hostile headers, real files.
#include "engine/audio/clip_probe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/wav_file.h"
#include "support/audio_files.h"

namespace {

using engine::audio::ClipProbe;
using engine::audio::ProbeClipBytes;
using engine::audio::ProbeStatus;
using Bytes = std::vector<uint8_t>;

// Builds small WAV, FLAC, Ogg and MP3 files byte by byte and checks the length, rate and channels
// that the probe reads from them. Three append helpers write text and numbers in either byte
// order, the format builders stack chunks, pages or frames with them, and the cases damage the
// result by cutting, joining or overwriting bytes. One test walks a table of expected results, one
// cuts valid files at each shorter length, and the last probes paths on disk.
void Put(Bytes& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
}
// Lowest byte first, as WAV and Ogg store numbers: 441 in 4 bytes becomes b9 01 00 00.
void PutLe(Bytes& b, uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Highest byte first, as FLAC stores its block length: 34 in 3 bytes becomes 00 00 22.
void PutBe(Bytes& b, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Works on its own copy. An n above the size would pad with zeros instead of cutting, so callers
// keep it below.
Bytes Prefix(Bytes b, size_t n) {
    b.resize(n);
    return b;
}

struct WavLayout {
    int format = 1, channels = 1, rate = 22050, blockAlign = 2;
    uint32_t dataBytes = 441;  // what the header claims
    uint32_t dataPresent = 0;  // bytes that follow (0: as claimed)
    bool listFirst = false;    // an odd-sized LIST chunk before "fmt "
    // Below zero leaves the "fact" chunk out; 0 would write one with a count of zero.
    int factFrames = -1;
    bool extensible = false;
};

Bytes Wav(const WavLayout& w) {
    Bytes b;
    Put(b, "RIFF");
    PutLe(b, 0, 4);  // the RIFF size is not read
    Put(b, "WAVE");
    if (w.listFirst) {
        Put(b, "LIST");
        // The size leaves out the pad byte, yet chunks begin at even offsets. A reader that skips
        // just 3 bytes looks for "fmt " one byte too early.
        PutLe(b, 3, 4);
        Put(b, "abc");
        b.push_back(0);  // pad byte
    }
    Put(b, "fmt ");
    // 40 is the basic 16 bytes, 2 for the extension's size and the 22 bytes of the extension
    // itself.
    PutLe(b, w.extensible ? 40 : 16, 4);
    PutLe(b, w.extensible ? 0xFFFE : w.format, 2);
    PutLe(b, w.channels, 2);
    PutLe(b, w.rate, 4);
    PutLe(b, w.rate * w.blockAlign, 4);
    PutLe(b, w.blockAlign, 2);
    // Stays 16 even for the float case with its 4-byte blocks, so the 200 frames expected there
    // are 800 / blockAlign; going by the bits would give 400.
    PutLe(b, 16, 2);
    if (w.extensible) {
        PutLe(b, 22, 2);
        PutLe(b, 16, 2);
        PutLe(b, 0, 4);
        PutLe(b, w.format, 2);  // the sub-format GUID begins with the format code
        b.insert(b.end(), 14, 0);
    }
    if (w.factFrames >= 0) {
        Put(b, "fact");
        PutLe(b, 4, 4);
        PutLe(b, static_cast<uint64_t>(w.factFrames), 4);
    }
    Put(b, "data");
    PutLe(b, w.dataBytes, 4);
    // A header can so claim 0xFFFFFFFF bytes while 1000 follow, which makes 1000 / 2 = 500 frames
    // without a huge buffer.
    b.insert(b.end(), w.dataPresent ? w.dataPresent : w.dataBytes, 0);
    return b;
}

Bytes Flac(uint32_t rate, int channels, uint64_t samples, bool id3 = false) {
    Bytes b;
    if (id3) {
        Put(b, "ID3");
        // Each size byte carries 7 bits, so 0, 0, 1, 0 means 128. Read as ordinary bytes it would
        // be 256, past the start of "fLaC".
        b.insert(b.end(), {4, 0, 0, 0, 0, 1, 0});  // syncsafe size 128
        b.insert(b.end(), 128, 0);
    }
    Put(b, "fLaC");
    b.push_back(0x80);  // last block, STREAMINFO
    PutBe(b, 34, 3);
    Bytes s(34, 0);
    // The fields are packed without regard to bytes: 20 bits of rate, 3 of channels less one, 5 of
    // sample bits less one, 36 of sample count. 48000 Hz stereo gives 0b b8 02.
    s[10] = static_cast<uint8_t>(rate >> 12);
    s[11] = static_cast<uint8_t>(rate >> 4);
    s[12] = static_cast<uint8_t>(((rate & 0xf) << 4) | ((channels - 1) << 1));
    s[13] = static_cast<uint8_t>(0xf0 | ((samples >> 32) & 0xf));  // 16 bits per sample
    // The lower 32 bits; the top 4 went into s[13]. For (1 << 33) + 5 that byte is f2 and these
    // are 00 00 00 05.
    for (int i = 0; i < 4; ++i)
        s[14 + i] = static_cast<uint8_t>(samples >> (24 - 8 * i));
    b.insert(b.end(), s.begin(), s.end());
    b.insert(b.end(), 100, 0x55);
    return b;
}

// An Ogg page of one packet; `flags` 2 begins a stream, 4 ends it.
void OggPage(Bytes& b, uint64_t granule, uint32_t serial, const Bytes& packet, uint32_t sequence = 0,
             uint8_t flags = 0) {
    Put(b, "OggS");
    b.push_back(0);
    b.push_back(flags);
    PutLe(b, granule, 8);
    PutLe(b, serial, 4);
    PutLe(b, sequence, 4);
    PutLe(b, 0, 4);  // the CRC is not checked
    // One segment, whose length has to fit below 255: a value of 255 would mean that the packet
    // goes on. The largest packet here has 200 bytes.
    b.push_back(1);
    b.push_back(static_cast<uint8_t>(packet.size()));
    b.insert(b.end(), packet.begin(), packet.end());
}

Bytes Vorbis(uint32_t rate, int channels, uint64_t lastGranule, uint32_t serial = 7) {
    Bytes id = {1};
    Put(id, "vorbis");
    PutLe(id, 0, 4);
    id.push_back(static_cast<uint8_t>(channels));
    PutLe(id, rate, 4);
    // Bitrates, block sizes and the framing byte, left at zero. They bring the packet to 30 bytes
    // and its page to 27 + 1 + 30 = 58.
    id.insert(id.end(), 14, 0);
    Bytes b;
    OggPage(b, 0, serial, id, 0, 2);
    OggPage(b, 1000, serial, Bytes(200, 1), 1);
    OggPage(b, 999999, serial + 1, Bytes(50, 2));  // another stream's page: not ours
    OggPage(b, lastGranule, serial, Bytes(200, 3), 2);
    // All bits set marks a page on which no packet ends. Taken as a position it would be absurd,
    // so the length has to come from the page before, lastGranule.
    OggPage(b, ~0ull, serial, Bytes(20, 4), 3, 4);  // the last page, which ends no packet
    return b;
}

Bytes Opus(uint64_t lastGranule, uint32_t preSkip) {
    Bytes head;
    Put(head, "OpusHead");
    head.push_back(1);
    head.push_back(2);
    PutLe(head, preSkip, 2);
    // The input's rate, for information only: Opus positions count at 48 kHz. So 480312 less a
    // pre-skip of 312 is 480000 frames at 48000.
    PutLe(head, 44100, 4);
    head.insert(head.end(), 3, 0);
    Bytes b;
    OggPage(b, 0, 3, head, 0, 2);
    OggPage(b, lastGranule, 3, Bytes(100, 9), 1);
    return b;
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo: 417-byte frames of 1152 samples.
Bytes Mp3(int frames, bool xing = false, uint32_t xingFrames = 0, bool id3 = false) {
    Bytes b;
    if (id3) {
        Put(b, "ID3");
        b.insert(b.end(), {3, 0, 0, 0, 0, 0, 20});
        b.insert(b.end(), 20, 0xff);  // sync-like bytes inside the tag must not count
    }
    for (int i = 0; i < frames; ++i) {
        Bytes f = {0xff, 0xfb, 0x90, 0x44};
        // 144 * 128000 / 44100 is 417.9, cut to 417. The next header has to begin exactly there
        // for a walk from frame to frame to work.
        f.resize(417, 0);
        if (i == 0 && xing) {
            // The tag sits behind the 4-byte header and the 32 bytes of side information of a
            // stereo MPEG-1 frame. The flags fill bytes 40 to 43, highest first, and the count
            // follows at 44.
            std::memcpy(f.data() + 36, "Xing", 4);
            f[43] = 1;  // flags: frame count present
            for (int k = 0; k < 4; ++k)
                f[44 + k] = static_cast<uint8_t>(xingFrames >> (24 - 8 * k));
        }
        b.insert(b.end(), f.begin(), f.end());
    }
    Put(b, "TAG");  // an ID3v1 tag at the end ends the walk
    b.insert(b.end(), 125, 0);
    return b;
}

// Cases that expect a refusal leave the last four fields at their defaults, since the loop checks
// them for Ok results only.
struct Case {
    const char* what;
    Bytes bytes;
    ProbeStatus status;
    const char* format = "";
    int frequency = 0, channels = 0;
    uint64_t frames = 0;
};

TEST(ClipProbe, ReadsLengthsFromEachFormatsHeadersAndRefusesDamage) {
    const Case cases[] = {
        {"PCM mono", Wav({}), ProbeStatus::Ok, "wav", 22050, 1, 220},  // 441 bytes: a half frame is dropped
        {"PCM stereo after an odd LIST chunk",
         Wav({.channels = 2, .rate = 44100, .blockAlign = 4, .dataBytes = 4000, .listFirst = true}),
         ProbeStatus::Ok, "wav", 44100, 2, 1000},
        {"float, extensible", Wav({.format = 3, .blockAlign = 4, .dataBytes = 800, .extensible = true}),
         ProbeStatus::Ok, "wav", 22050, 1, 200},
        {"data cut short: what is there counts", Wav({.dataBytes = 0xFFFFFFFF, .dataPresent = 1000}),
         ProbeStatus::Ok, "wav", 22050, 1, 500},
        {"compressed with a sample count", Wav({.format = 2, .blockAlign = 256, .factFrames = 5000}),
         ProbeStatus::Ok, "wav", 22050, 1, 5000},
        {"compressed without a sample count", Wav({.format = 2, .blockAlign = 256}),
         ProbeStatus::Unsupported},
        {"zero block size", Wav({.blockAlign = 0}), ProbeStatus::Unreadable},
        {"zero sample rate", Wav({.rate = 0}), ProbeStatus::Unreadable},
        {"zero channels", Wav({.channels = 0}), ProbeStatus::Unreadable},
        {"no data chunk", Prefix(Wav({}), 36), ProbeStatus::Unreadable},
        {"RIFF but not WAVE",
         [] {
             Bytes b = Wav({});
             std::memcpy(b.data() + 8, "AVI ", 4);
             return b;
         }(),
         ProbeStatus::Unreadable},
        {"FLAC", Flac(48000, 2, 48000 * 90), ProbeStatus::Ok, "flac", 48000, 2, 48000 * 90},
        {"FLAC after an ID3 tag, 36-bit count", Flac(96000, 6, (1ull << 33) + 5, true), ProbeStatus::Ok,
         "flac", 96000, 6, (1ull << 33) + 5},
        {"FLAC with no sample count", Flac(44100, 2, 0), ProbeStatus::Unsupported},
        {"FLAC cut short", Prefix(Flac(44100, 2, 9), 20), ProbeStatus::Unreadable},
        {"Ogg Vorbis", Vorbis(44100, 2, 44100 * 75), ProbeStatus::Ok, "ogg", 44100, 2, 44100 * 75},
        {"Ogg Vorbis with a zero rate", Vorbis(0, 2, 1000), ProbeStatus::Unreadable},
        {"Ogg Vorbis with an absurd granule", Vorbis(44100, 2, 1ull << 60), ProbeStatus::Unreadable},
        {"Ogg Opus less its pre-skip", Opus(48000 * 10 + 312, 312), ProbeStatus::Ok, "ogg", 48000, 2, 480000},
        {"Ogg whose end repeats its start",
         Joined(Vorbis(44100, 2, 44100 * 5), Prefix(Vorbis(44100, 2, 9), 300)), ProbeStatus::Unreadable},
        {"Ogg joined to itself", Joined(Vorbis(44100, 2, 44100 * 5), Vorbis(44100, 2, 44100 * 2)),
         ProbeStatus::Unreadable},
        {"chained Ogg", Joined(Vorbis(44100, 2, 44100 * 5), Vorbis(44100, 2, 44100 * 2, 20)),
         ProbeStatus::Unsupported},
        {"Ogg with a page missing",
         [] {
             Bytes b = Vorbis(44100, 2, 44100);
             const size_t fourth = 58 + 228 + 78;  // the pages before it: 27 + 1 + their packet each
             // Behind the 4-byte mark, version, flags, 8 bytes of granule and 4 of serial. This
             // stream's pages now run 0, 1, 5, 3.
             b[fourth + 18] = 5;                   // its sequence number, 2 in the whole file
             return b;
         }(),
         ProbeStatus::Unreadable},
        {"Ogg with a tag after its end",
         [] {
             Bytes b = Vorbis(44100, 2, 44100 * 75);
             Put(b, "TAG and some more bytes that are no page");
             return b;
         }(),
         ProbeStatus::Ok, "ogg", 44100, 2, 44100 * 75},
        {"Ogg of another codec",
         [] {
             Bytes b;
             // The packet begins like neither a Vorbis nor an Opus header, so the page is sound
             // but its codec is unknown.
             OggPage(b, 5, 1, Bytes(40, 'x'));
             return b;
         }(),
         ProbeStatus::Unsupported},
        {"MP3 by its frames", Mp3(40), ProbeStatus::Ok, "mp3", 44100, 2, 40 * 1152},
        {"MP3 by its Xing count", Mp3(3, true, 2000, true), ProbeStatus::Ok, "mp3", 44100, 2, 2000 * 1152},
        {"MP3 after a tag with sync-like bytes", Mp3(5, false, 0, true), ProbeStatus::Ok, "mp3", 44100, 2,
         5 * 1152},
        {"empty", Bytes{}, ProbeStatus::Unreadable},
        {"text",
         [] {
             Bytes b;
             Put(b, "just some words, not a sound at all");
             return b;
         }(),
         ProbeStatus::Unreadable},
        {"sync bytes alone", Bytes(4000, 0xff), ProbeStatus::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClipProbe p = ProbeClipBytes(c.bytes);
        EXPECT_EQ(p.status, c.status) << p.why;
        if (c.status != ProbeStatus::Ok) {
            EXPECT_FALSE(p.why.empty()) << "a refusal says why";
            continue;
        }
        EXPECT_EQ(p.info.format, c.format);
        EXPECT_EQ(p.info.frequency, c.frequency);
        EXPECT_EQ(p.info.channels, c.channels);
        EXPECT_EQ(p.info.frames, c.frames);
    }
}

TEST(ClipProbe, AnyTruncationOfAValidFileIsRefusedOrShorterNeverACrash) {
    const Bytes files[] = {Wav({.dataBytes = 2000}), Flac(44100, 2, 1000, true), Vorbis(22050, 1, 5000),
                           Opus(96000, 100), Mp3(6, true, 6)};
    for (const Bytes& full : files) {
        const ClipProbe whole = ProbeClipBytes(full);
        ASSERT_EQ(whole.status, ProbeStatus::Ok);
        for (size_t n = 0; n < full.size(); ++n) {
            const ClipProbe p = ProbeClipBytes(std::span(full.data(), n));
            // A cut file may still be Ok: a WAV that claims 2000 data bytes and has 1000 gives 500
            // frames instead of 1000. More frames than the whole file would be wrong.
            if (p.status == ProbeStatus::Ok) {
                EXPECT_LE(p.info.frames, whole.info.frames) << n << " bytes";
            }
        }
    }
}

TEST(ClipProbe, ReadsRealFilesAndNamesWhatIsWrongWithTheOthers) {
    testing_support::TempFolder dir;
    const auto wav = testing_support::WriteTone(dir / "tone.wav", 33075, 2, 44100);
    const ClipProbe ok = engine::audio::ProbeClipFile(wav);
    ASSERT_EQ(ok.status, ProbeStatus::Ok) << ok.why;
    EXPECT_EQ(ok.info.frames, 33075u);
    // 33075 frames / 44100 per second; the two channels do not double the length.
    EXPECT_DOUBLE_EQ(ok.info.Length(), 0.75);

    EXPECT_EQ(engine::audio::ProbeClipFile(dir / "missing.wav").status, ProbeStatus::Unreadable);
    EXPECT_EQ(engine::audio::ProbeClipFile(dir.path()).why, "is a folder");
    // Opening a pipe to read normally waits for a writer, so the file's type has to be looked at
    // first or this test would hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.wav").c_str(), 0600), 0);
    EXPECT_EQ(engine::audio::ProbeClipFile(dir / "pipe.wav").why, "is not a regular file");
}

}  // namespace
