#pragma once
// The stored lane data of one level: what the track authoring tool writes and the game's LevelInfo reads,
// and its binary file format. The check of every invariant the race relies on is level_checks.h.
//
// File format ".lane", version 1, all integers and floats little-endian:
//
//   offset 0   4 bytes  magic "RLAN"
//          4   u32      version (1)
//          8   u32      body size B in bytes
//         12   B bytes  body
//     12 + B   u32      CRC-32 (IEEE, as zlib) of bytes [0, 12 + B)
//
//   body: str name; i32 interpSteps; i32 roadChangeOffsetId; f32 laneWidth;
//         six lanes in the order checkpointsLeft, Center, Right, LeftSmooth, CenterSmooth, RightSmooth,
//           each u32 count then count x (f32 px, py, pz, nx, ny, nz);
//         u32 count, count x i32 nearestRoadCheckpoints;
//         u32 count, count x (str name; i32 anchor; i32 smoothBegin; i32 smoothEnd)
//   str: u32 length (at most 256) then that many bytes of UTF-8, no terminator.
//
// Every count is checked against the bytes that remain before anything is allocated, so a hostile count
// cannot make the reader allocate more than a small multiple of the file's size.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "racing/track/car_speed.h"
#include "racing/track/checkpoint.h"

namespace Racing {

// One visible part of the road, in driving order.
struct RoadPartData {
    std::string name;
    int anchor = 0;  // index in checkpointsCenter nearest the part's middle (= nearestRoadCheckpoints[k])
    int smoothBegin = 0;  // half-open range [smoothBegin, smoothEnd) of smooth indices the part covers;
    int smoothEnd = 0;    // it wraps past the end of the smooth lanes when smoothEnd < smoothBegin
};

struct LevelData {
    std::string name;
    int interpSteps = 4;           // smooth points per raw point; 2..100
    int roadChangeOffsetId = 300;  // lead of the road-part switch, in raw checkpoints
    float laneWidth = 0;           // distance between neighbouring lanes, world units
    // Raw lanes (n entries each) and smooth lanes (n * interpSteps each), index-aligned across lanes.
    // Lane 0 ("Left") lies on the driver's RIGHT and lane 2 ("Right") on the driver's left: see
    // racing/track/authoring/lane_builder.h for why.
    Lane checkpointsLeft, checkpointsCenter, checkpointsRight;
    Lane checkpointsLeftSmooth, checkpointsCenterSmooth, checkpointsRightSmooth;
    std::vector<int> nearestRoadCheckpoints;  // one anchor per road part
    std::vector<RoadPartData> roadParts;
};

// The fixed values the checker holds our tracks to.
namespace level_limits {
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kMaxNameLength = 256;
inline constexpr int kMinInterpSteps = 2;
inline constexpr int kMaxInterpSteps = 100;
inline constexpr int kMinRawCount = 8;
inline constexpr float kMinLaneWidth = 0.5f;
inline constexpr float kMaxLaneWidth = 50.0f;
// A mover lands on a nearer smooth checkpoint and loses the rest of its step, so a smooth step caps the boost
// (kNitroMultiplier x kCarSpeed at kCheckedFrameRate: 4.5 units a frame) at step x the frame rate: no step
// may hold it under 90 % of its speed.
inline constexpr float kMinSmoothSpacing = 0.9f * kNitroMultiplier * kCarSpeed / kCheckedFrameRate;
inline constexpr float kMinRawSpacing = 0.01f;      // closer consecutive raw points count as duplicates
inline constexpr float kMaxSpacingOverMean = 3.0f;  // a longer step than this breaks the closed loop
inline constexpr float kNormalLengthTolerance = 1e-3f;
inline constexpr float kSmoothPositionTolerance = 0.01f;  // smooth point vs the closed curve
inline constexpr float kSmoothNormalTolerance = 1e-3f;
inline constexpr size_t kMaxFileBytes = 64u << 20;
}  // namespace level_limits

std::vector<unsigned char> SerializeLevelData(const LevelData& data);

struct LevelLoadResult {
    std::optional<LevelData> data;
    std::string error;  // empty on success, else one line naming the file and the fault
};

// Reads a .lane file from memory and checks it with CheckLevelInvariants. Never throws or crashes.
// LoadLevelFile reads only a regular file of at most kMaxFileBytes: a folder, a pipe or a device is refused
// before it is opened.
LevelLoadResult ParseLevelData(std::span<const unsigned char> bytes, std::string_view sourceName);
LevelLoadResult LoadLevelFile(const std::string& path);

namespace detail {
// CRC-32 as written in the file's trailer; the fuzzer uses it to reach the body parser.
uint32_t Crc32(std::span<const unsigned char> bytes);
}  // namespace detail

}  // namespace Racing
