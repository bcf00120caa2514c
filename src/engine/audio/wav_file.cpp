/*
 * Turns 16-bit samples into a PCM WAV image, a 44-byte header followed by the data, and writes it
 * to disk. WriteWavFile encodes everything in memory first, then opens the file.
 */
#include "engine/audio/wav_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine::audio {
namespace {

// WAV numbers are little-endian, so the low byte goes first.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// The array holds four letters and a terminator, which is not written.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> EncodeWav(std::span<const int16_t> samples, int frequency, int channels) {
    const uint32_t ch = channels < 1 ? 1 : (channels > 8 ? 8 : static_cast<uint32_t>(channels));
    const uint32_t rate = frequency < 1 ? 1 : static_cast<uint32_t>(frequency);
    // A trailing partial frame is dropped: 7 stereo samples give 3 frames, or 12 data bytes.
    const size_t frames = samples.size() / ch;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * ch * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header, hence 36 rather than 44.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, ch);
    Put32(out, rate);
    Put32(out, rate * ch * 2);
    Put16(out, ch * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (size_t i = 0; i < frames * ch; ++i)
        Put16(out, static_cast<uint16_t>(samples[i]));
    return out;
}

bool WriteWavFile(const std::filesystem::path& path, std::span<const int16_t> samples, int frequency,
                  int channels, std::string* why) {
    const std::vector<uint8_t> bytes = EncodeWav(samples, frequency, channels);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write error is caught by the check below.
    if (file) file.close();
    if (!file) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine::audio
