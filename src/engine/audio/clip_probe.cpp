#include "engine/audio/clip_probe.h"

#include <cstring>
#include <system_error>

#include "engine/audio/byte_reader.h"

namespace engine::audio {
namespace detail {

bool MemoryReader::Read(uint64_t offset, void* out, size_t count) {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    if (count) std::memcpy(out, bytes_.data() + offset, count);
    return true;
}

bool FileReader::Read(uint64_t offset, void* out, size_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(static_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<size_t>(file_.gcount()) == count;
}

ClipProbe Fail(ProbeStatus status, std::string why) {
    ClipProbe p;
    p.status = status;
    p.why = std::move(why);
    return p;
}

ClipProbe Done(std::string format, uint64_t frequency, uint64_t channels, uint64_t frames) {
    // Past these the header is damaged, not exotic: no sound format here goes beyond 768 kHz or 255 channels.
    if (frequency == 0 || frequency > 768000) return Fail(ProbeStatus::Unreadable, "bad sample rate");
    if (channels == 0 || channels > 255) return Fail(ProbeStatus::Unreadable, "bad channel count");
    ClipProbe p;
    p.status = ProbeStatus::Ok;
    p.info.format = std::move(format);
    p.info.frequency = static_cast<int>(frequency);
    p.info.channels = static_cast<int>(channels);
    p.info.frames = frames;
    return p;
}

// RIFF/WAVE: walks the chunks for "fmt " and "data" (and "fact" for compressed data).
ClipProbe ProbeWav(ByteReader& in) {
    uint8_t riff[12];
    if (!in.Read(0, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return Fail(ProbeStatus::Unreadable, "not a RIFF/WAVE file");
    bool haveFmt = false, haveData = false, haveFact = false;
    uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0, factFrames = 0;
    uint64_t dataBytes = 0;
    uint64_t offset = 12;
    // A chunk header is 8 bytes, so a walk over a file of N bytes ends after N / 8 steps; the cap keeps a
    // file made of empty chunks from taking long.
    for (int chunks = 0; chunks < 4096 && offset + 8 <= in.Size() && !(haveFmt && haveData); ++chunks) {
        uint8_t head[8];
        if (!in.Read(offset, head, 8)) break;
        const uint64_t size = Le32(head + 4);
        const uint64_t body = offset + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            const size_t n = size < 40 ? static_cast<size_t>(size) : 40;
            if (n < 16 || !in.Read(body, fmt, n))
                return Fail(ProbeStatus::Unreadable, "damaged format chunk");
            format = Le16(fmt);
            channels = Le16(fmt + 2);
            rate = Le32(fmt + 4);
            blockAlign = Le16(fmt + 12);
            if (format == 0xFFFE && n >= 26)
                format = Le16(fmt + 24);  // WAVE_FORMAT_EXTENSIBLE: the sub-format
            haveFmt = true;
        } else if (std::memcmp(head, "fact", 4) == 0 && size >= 4) {
            uint8_t fact[4];
            if (in.Read(body, fact, 4)) {
                factFrames = Le32(fact);
                haveFact = true;
            }
        } else if (std::memcmp(head, "data", 4) == 0) {
            // A recorder that was cut off (or one that streams) leaves the size too large or 0xFFFFFFFF:
            // what is really there counts.
            dataBytes = size;
            if (body + dataBytes > in.Size()) dataBytes = in.Size() - body;
            haveData = true;
        }
        offset = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFmt) return Fail(ProbeStatus::Unreadable, "no format chunk");
    if (!haveData) return Fail(ProbeStatus::Unreadable, "no data chunk");
    if (format == 1 || format == 3) {  // PCM, IEEE float
        if (blockAlign == 0) return Fail(ProbeStatus::Unreadable, "zero block size");
        return Done("wav", rate, channels, dataBytes / blockAlign);
    }
    if (haveFact) return Done("wav", rate, channels, factFrames);
    return Fail(ProbeStatus::Unsupported, "compressed WAV data without a sample count");
}

}  // namespace detail

namespace {

using namespace detail;

// ID3v2 tags may stand before FLAC and MP3 data: the size is 28 bits spread over four bytes.
uint64_t SkipId3(ByteReader& in) {
    uint8_t h[10];
    if (!in.Read(0, h, 10) || std::memcmp(h, "ID3", 3) != 0) return 0;
    const uint64_t size = (h[6] & 0x7f) << 21 | (h[7] & 0x7f) << 14 | (h[8] & 0x7f) << 7 | (h[9] & 0x7f);
    return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

ClipProbe Probe(ByteReader& in) {
    uint8_t magic[4] = {};
    if (!in.Read(0, magic, 4)) return Fail(ProbeStatus::Unreadable, "too short for a sound file");
    if (std::memcmp(magic, "RIFF", 4) == 0) return ProbeWav(in);
    if (std::memcmp(magic, "OggS", 4) == 0) return ProbeOgg(in);
    const uint64_t start = SkipId3(in);
    uint8_t after[4] = {};
    if (in.Read(start, after, 4) && std::memcmp(after, "fLaC", 4) == 0) return ProbeFlac(in, start);
    ClipProbe mp3 = ProbeMp3(in, start);
    if (mp3.status == ProbeStatus::Ok || start > 0)
        return mp3;  // a tagged file that is not FLAC is MP3 or junk
    return Fail(ProbeStatus::Unreadable, "not a WAV, Ogg, FLAC or MP3 file");
}

}  // namespace

ClipProbe ProbeClipFile(const std::filesystem::path& path) {
    std::error_code ec;
    // Checked before opening: a pipe would wait for a writer, a device might never end.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) return Fail(ProbeStatus::Unreadable, "is a folder");
    if (!ec && !std::filesystem::is_regular_file(status))
        return Fail(ProbeStatus::Unreadable, "is not a regular file");
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(ProbeStatus::Unreadable, ec.message());
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(ProbeStatus::Unreadable, "cannot be opened");
    FileReader reader(file, size);
    return Probe(reader);
}

ClipProbe ProbeClipBytes(std::span<const uint8_t> bytes) {
    MemoryReader reader(bytes);
    return Probe(reader);
}

}  // namespace engine::audio
