#pragma once
// Random-access reads over a file or a block of memory, for the header readers of clip_probe.cpp.
// Internal to engine/audio.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "engine/audio/clip_probe.h"

namespace engine::audio::detail {

class ByteReader {
  public:
    virtual ~ByteReader() = default;
    virtual uint64_t Size() const = 0;
    // Copies `count` bytes at `offset`; false (and nothing promised about `out`) when they are not all there.
    virtual bool Read(uint64_t offset, void* out, size_t count) = 0;
};

class MemoryReader final : public ByteReader {
  public:
    explicit MemoryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* out, size_t count) override;

  private:
    std::span<const uint8_t> bytes_;
};

class FileReader final : public ByteReader {
  public:
    explicit FileReader(std::ifstream& file, uint64_t size) : file_(file), size_(size) {}
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t count) override;

  private:
    std::ifstream& file_;
    uint64_t size_;
};

inline uint32_t Le16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Le64(const uint8_t* p) {
    return Le32(p) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}
inline uint32_t Be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

ClipProbe Fail(ProbeStatus status, std::string why);
ClipProbe Done(std::string format, uint64_t frequency, uint64_t channels, uint64_t frames);

// The format readers; `start` is where the format's own bytes begin (after an ID3 tag, say).
ClipProbe ProbeWav(ByteReader& in);
ClipProbe ProbeOgg(ByteReader& in);
ClipProbe ProbeFlac(ByteReader& in, uint64_t start);
ClipProbe ProbeMp3(ByteReader& in, uint64_t start);

}  // namespace engine::audio::detail
