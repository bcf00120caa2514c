/*
 * Turns a LevelData into the bytes of a level file and back. The layout is a 12-byte header
 * (magic, version, body size), the body, and a CRC-32 over both, with numbers stored low byte
 * first. The body carries no field tags, so SerializeLevelData and ParseLevelData must go through
 * the fields in the same order, and a change to one calls for the same change in the other.
 * Reading works from the outside in: sizes, magic, version and checksum, then the fields, then
 * CheckLevelInvariants; data is returned only when all of it passes.
 */
#include "racing/track/level_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/resources/text_resource.h"
#include "racing/track/level_checks.h"

namespace Racing {
namespace {

using engine::Vec3;
namespace lim = level_limits;

constexpr unsigned char kMagic[4] = {'R', 'L', 'A', 'N'};
constexpr size_t kHeaderBytes = 12;
constexpr size_t kTrailerBytes = 4;
constexpr size_t kCheckpointBytes = size_t{6} * 4;
constexpr size_t kPartFixedBytes = 4 + 3 * 4;  // name length + anchor + smooth range

// ---- writing -------------------------------------------------------------------------------------------

class Writer {
  public:
    // Shifts rather than a memory copy make the result independent of the machine's byte order:
    // 0x01020304 becomes 04 03 02 01.
    void U32(uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
    void I32(int v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    // The length counts bytes and is cut to kMaxNameLength, because Reader::Str refuses more.
    void Str(const std::string& s) {
        const size_t len = std::min(s.size(), lim::kMaxNameLength);
        U32(static_cast<uint32_t>(len));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(len));
    }
    void Vec(Vec3 v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    std::vector<unsigned char> out;
};

// ---- reading -------------------------------------------------------------------------------------------

uint32_t ReadU32At(std::span<const unsigned char> b, size_t at) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(b[at + k]) << (8 * k);
    return v;
}

// Reads the body; the first fault sets `error` and every later read returns zero.
class Reader {
  public:
    explicit Reader(std::span<const unsigned char> b, size_t start) : bytes(b), pos(start) {}

    // Zero after a fault, so each later U32 fails too and returns 0; that lets ParseLevelData read
    // the whole body and ask Ok once. pos never passes the end, so the subtraction cannot wrap.
    size_t Remaining() const { return error.empty() ? bytes.size() - pos : 0; }
    bool Ok() const { return error.empty(); }

    uint32_t U32(const char* what) {
        if (Remaining() < 4) {
            Fail(std::string("file ends inside ") + what);
            return 0;
        }
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= static_cast<uint32_t>(bytes[pos + k]) << (8 * k);
        pos += 4;
        return v;
    }
    int I32(const char* what) {
        const uint32_t u = U32(what);
        int v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    float F32(const char* what) {
        const size_t at = pos;
        const uint32_t u = U32(what);
        float v;
        std::memcpy(&v, &u, 4);
        if (Ok() && !std::isfinite(v)) {
            Fail(std::string("non-finite float in ") + what + " at byte " + std::to_string(at));
            return 0;
        }
        return v;
    }
    std::string Str(const char* what) {
        const uint32_t len = U32(what);
        if (!Ok()) return {};
        if (len > lim::kMaxNameLength) {
            Fail(std::string(what) + " is " + std::to_string(len) + " bytes long, at most " +
                 std::to_string(lim::kMaxNameLength) + " allowed");
            return {};
        }
        if (Remaining() < len) {
            Fail(std::string("file ends inside ") + what);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes.data() + pos), len);
        pos += len;
        return s;
    }
    // A count of items of at least `itemBytes` bytes each, refused when the rest of the body is too short.
    uint32_t Count(const char* what, size_t itemBytes) {
        const uint32_t n = U32(what);
        // The product is taken in 64 bits: 4000000000 items of 24 bytes are 96000000000, which 32
        // bits cannot hold. Refusing here keeps a wrong count from becoming a huge resize in the
        // callers.
        if (Ok() && static_cast<uint64_t>(n) * itemBytes > Remaining()) {
            Fail(std::string(what) + " count " + std::to_string(n) + " needs more bytes than the file holds");
            return 0;
        }
        return n;
    }
    Lane ReadLane(const char* what) {
        const uint32_t n = Count(what, kCheckpointBytes);
        Lane lane;
        if (!Ok()) return lane;
        lane.resize(n);
        // Count made sure the bytes are there: six floats a checkpoint, read straight, each checked.
        for (auto& c : lane) {
            float f[6];
            for (size_t k = 0; k < 6; ++k) {
                const uint32_t u = ReadU32At(bytes, pos + 4 * k);
                std::memcpy(&f[k], &u, 4);
                if (!std::isfinite(f[k])) {
                    // Stops at the first bad float and hands back a half-filled lane; the error is
                    // set, so ParseLevelData throws the lane away.
                    Fail(std::string("non-finite float in ") + what + " at byte " +
                         std::to_string(pos + 4 * k));
                    return lane;
                }
            }
            c.position = {f[0], f[1], f[2]};
            c.normal = {f[3], f[4], f[5]};
            pos += kCheckpointBytes;
        }
        return lane;
    }
    void Fail(std::string text) {
        // The first fault is kept, since the reads after it fail only as its consequence.
        if (error.empty()) error = std::move(text);
    }

    std::span<const unsigned char> bytes;
    size_t pos;
    std::string error;
};

LevelLoadResult Failure(std::string_view source, const std::string& fault) {
    LevelLoadResult r;
    r.error = std::string(source) + ": " + fault;
    for (char& ch : r.error)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return r;
}

}  // namespace

std::vector<unsigned char> SerializeLevelData(const LevelData& d) {
    Writer w;
    w.out.assign(std::begin(kMagic), std::end(kMagic));
    w.U32(lim::kVersion);
    w.U32(0);  // body size, patched below
    w.Str(d.name);
    w.I32(d.interpSteps);
    w.I32(d.roadChangeOffsetId);
    w.F32(d.laneWidth);
    for (const Lane* lane :
         {&d.checkpointsLeft, &d.checkpointsCenter, &d.checkpointsRight, &d.checkpointsLeftSmooth,
          &d.checkpointsCenterSmooth, &d.checkpointsRightSmooth}) {
        w.U32(static_cast<uint32_t>(lane->size()));
        for (const auto& c : *lane) {
            w.Vec(c.position);
            w.Vec(c.normal);
        }
    }
    w.U32(static_cast<uint32_t>(d.nearestRoadCheckpoints.size()));
    for (int a : d.nearestRoadCheckpoints)
        w.I32(a);
    w.U32(static_cast<uint32_t>(d.roadParts.size()));
    for (const auto& p : d.roadParts) {
        w.Str(p.name);
        w.I32(p.anchor);
        w.I32(p.smoothBegin);
        w.I32(p.smoothEnd);
    }
    // The header's 12 bytes are not counted: 112 bytes written so far make a body of 100. The size
    // replaces the zero in bytes 8 to 11 and must be in place before the checksum is taken, which
    // covers the header too.
    const uint32_t body = static_cast<uint32_t>(w.out.size() - kHeaderBytes);
    for (int k = 0; k < 4; ++k)
        w.out[8 + k] = static_cast<unsigned char>(body >> (8 * k));
    w.U32(detail::Crc32(w.out));
    // w.out is a member and not a local variable itself, so without the move the return would copy
    // it.
    return std::move(w.out);
}

LevelLoadResult ParseLevelData(std::span<const unsigned char> bytes, std::string_view sourceName) {
    // At least 16 bytes, so that the header reads below stay inside the span.
    if (bytes.size() < kHeaderBytes + kTrailerBytes)
        return Failure(sourceName, "truncated: " + std::to_string(bytes.size()) + " bytes, not a level file");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return Failure(sourceName, "not a level file (bad magic)");
    const uint32_t version = ReadU32At(bytes, 4);
    if (version != lim::kVersion)
        return Failure(sourceName, "unsupported version " + std::to_string(version) + " (this build reads " +
                                       std::to_string(lim::kVersion) + ")");
    // Held in 64 bits so that a wrong size cannot wrap: 4294967295 + 16 would come out as 15 in 32
    // bits.
    const uint64_t body = ReadU32At(bytes, 8);
    const uint64_t expected = kHeaderBytes + body + kTrailerBytes;
    if (bytes.size() < expected)
        return Failure(sourceName, "truncated: " + std::to_string(bytes.size()) + " of " +
                                       std::to_string(expected) + " bytes");
    if (bytes.size() > expected)
        return Failure(sourceName,
                       std::to_string(bytes.size() - expected) + " trailing bytes after the checksum");
    const size_t end = kHeaderBytes + static_cast<size_t>(body);
    // Comes before any field of the body is read, so damage is reported as damage and not as some
    // odd value in a lane.
    if (detail::Crc32(bytes.first(end)) != ReadU32At(bytes, end))
        return Failure(sourceName, "checksum mismatch: the file is corrupted");

    // The view ends before the checksum, so no field can run into it. It starts at the file's
    // first byte, so the byte positions in messages are file offsets.
    Reader r(bytes.first(end), kHeaderBytes);
    LevelData d;
    d.name = r.Str("name");
    d.interpSteps = r.I32("interpSteps");
    d.roadChangeOffsetId = r.I32("roadChangeOffsetId");
    d.laneWidth = r.F32("laneWidth");
    d.checkpointsLeft = r.ReadLane("checkpointsLeft");
    d.checkpointsCenter = r.ReadLane("checkpointsCenter");
    d.checkpointsRight = r.ReadLane("checkpointsRight");
    d.checkpointsLeftSmooth = r.ReadLane("checkpointsLeftSmooth");
    d.checkpointsCenterSmooth = r.ReadLane("checkpointsCenterSmooth");
    d.checkpointsRightSmooth = r.ReadLane("checkpointsRightSmooth");
    const uint32_t anchors = r.Count("nearestRoadCheckpoints", 4);
    d.nearestRoadCheckpoints.resize(anchors);
    for (int& a : d.nearestRoadCheckpoints)
        a = r.I32("nearestRoadCheckpoints");
    const uint32_t parts = r.Count("roadParts", kPartFixedBytes);
    d.roadParts.resize(parts);
    for (auto& p : d.roadParts) {
        p.name = r.Str("road part name");
        p.anchor = r.I32("road part anchor");
        p.smoothBegin = r.I32("road part range");
        p.smoothEnd = r.I32("road part range");
    }
    if (!r.Ok()) return Failure(sourceName, r.error);
    // A body longer than its fields can still carry a matching checksum, so leftover bytes need a
    // test of their own.
    if (r.pos != end) return Failure(sourceName, std::to_string(end - r.pos) + " unread bytes in the body");
    if (std::string fault = CheckLevelInvariants(d); !fault.empty()) return Failure(sourceName, fault);
    LevelLoadResult ok;
    ok.data = std::move(d);
    return ok;
}

LevelLoadResult LoadLevelFile(const std::string& path) {
    // A directory, pipe or device is refused before it is opened; the file is read whole, up to the cap.
    const engine::resources::TextResult file = engine::resources::ReadTextFile(path, lim::kMaxFileBytes);
    if (!file.text) {
        LevelLoadResult refused;
        refused.error = file.error;  // already "<path>: <fault>"
        return refused;
    }
    const std::string& bytes = *file.text;
    // The span points into file's text, which lives until this function returns; the parsed data
    // holds copies.
    return ParseLevelData({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, path);
}

namespace detail {

// The common CRC-32 of zip and PNG files: the text 123456789 gives 0xCBF43926, and an empty span
// gives 0.
uint32_t Crc32(std::span<const unsigned char> bytes) {
    // Eight bytes a step through eight tables ("slicing by eight"): the same sums as one byte at a time,
    // several times faster on a level file of some hundred kilobytes.
    static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
        std::array<std::array<uint32_t, 256>, 8> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // t[s][i] is what byte i does to the sum when s zero bytes follow it, built from the table
        // for one zero fewer. The first of eight bytes has seven after it, which is why it goes
        // through tables[7] below.
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        // The running sum is 32 bits wide, so it mixes into the first four bytes only. They are
        // put together by shifts, so neither alignment nor the machine's byte order matters.
        const uint32_t lo = crc ^ (uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 |
                                   uint32_t{bytes[at + 2]} << 16 | uint32_t{bytes[at + 3]} << 24);
        crc = tables[7][lo & 0xFFu] ^ tables[6][(lo >> 8) & 0xFFu] ^ tables[5][(lo >> 16) & 0xFFu] ^
              tables[4][lo >> 24] ^ tables[3][bytes[at + 4]] ^ tables[2][bytes[at + 5]] ^
              tables[1][bytes[at + 6]] ^ tables[0][bytes[at + 7]];
    }
    // The last 0 to 7 bytes go one at a time: 20 bytes make two steps of eight and four single
    // ones.
    for (; at < bytes.size(); ++at)
        crc = tables[0][(crc ^ bytes[at]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace detail
}  // namespace Racing
