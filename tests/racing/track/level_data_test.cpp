/*
 * Builds a circular track in memory and uses it to test the binary level format and the checker of
 * the level rules. Circle makes a level that passes every rule, and most tests start from it: they
 * serialize it, parse it back, or break one thing and look for the words that name the fault. Byte
 * edits go through PutU32, and FixChecksum then renews the checksum so that the parser gets past
 * it to the check under test. The alignment check is also compared with a slow search over every
 * pair of entries.
 */
#include "racing/track/level_data.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "racing/track/bezier.h"
#include "racing/track/level_checks.h"

namespace Racing {
namespace {

using engine::Vec3;

// A circle of radius r driven with the angle rising: the driver's right points outward, so lane 0 is
// the outer lane. `rightPhase` shifts lane 2 along the road by that many raw steps.
struct CircleSpec {
    // Together with n and interpSteps this sets the spacing of the smooth lanes: 2 * pi * 200 /
    // (60 * 4) is about 5.24 on the centre, above the 4.05 that the frame-rate rule asks for.
    float radius = 200;
    int n = 60;
    // Smooth entries for each raw step, so 60 raw points give 240 smooth ones per lane.
    int interpSteps = 4;
    // The real distance from the centre to each side lane. It is apart from laneWidth, the width
    // the level claims, so a test can set the two to different values.
    float sideways = 4.5f;
    float laneWidth = 4.5f;
    float rightPhase = 0;
};

// Samples the closed curve through the raw lane at equal parameters k / m. Parameter 1 is left out
// because it would be the start of the loop again. With 60 raw points and 4 steps, entry 20 has
// parameter 20 / 240, the same fraction of the loop as raw step 5. The checker compares smooth
// entries with the curve, so they must come from the same Bezier code.
Lane Smooth(const Lane& raw, int interpSteps) {
    const size_t m = raw.size() * static_cast<size_t>(interpSteps);
    Lane out(m);
    for (size_t k = 0; k < m; ++k)
        out[k] = Utils::Bezier::GetCheckpoint(raw, static_cast<float>(k) / static_cast<float>(m));
    return out;
}

// The raw lanes come first, then the smooth lanes made from them, then the road parts, whose
// smooth indices depend on n and interpSteps. A later change to a raw lane leaves its smooth lane
// as it was.
LevelData Circle(const CircleSpec& c = {}) {
    LevelData d;
    d.name = "circle";
    d.interpSteps = c.interpSteps;
    // Must stay below the length of a part, which is 15 raw steps at n = 60; the breach table sets
    // 15 and expects a refusal.
    d.roadChangeOffsetId = 4;
    d.laneWidth = c.laneWidth;
    // The step may be a fraction: 0.5 gives the point halfway along the arc between two raw steps.
    // The angle runs from +x towards +z and n steps make a full turn.
    auto at = [&](float step, float radius) {
        const float a = 2.0f * 3.14159265f * step / static_cast<float>(c.n);
        return Checkpoint{Vec3(radius * std::cos(a), 0, radius * std::sin(a)), Vec3(0, 1, 0)};
    };
    for (int i = 0; i < c.n; ++i) {
        const auto s = static_cast<float>(i);
        // checkpointsLeft takes the larger radius, on the driver's right. The checker refuses the
        // lanes when they are swapped.
        d.checkpointsLeft.push_back(at(s, c.radius + c.sideways));
        d.checkpointsCenter.push_back(at(s, c.radius));
        d.checkpointsRight.push_back(at(s + c.rightPhase, c.radius - c.sideways));
    }
    d.checkpointsLeftSmooth = Smooth(d.checkpointsLeft, c.interpSteps);
    d.checkpointsCenterSmooth = Smooth(d.checkpointsCenter, c.interpSteps);
    d.checkpointsRightSmooth = Smooth(d.checkpointsRight, c.interpSteps);
    const int m = c.n * c.interpSteps;
    const int parts = 4;
    for (int k = 0; k < parts; ++k) {
        // Whole-number division spreads a remainder over the parts: n = 60 starts them at 0, 15,
        // 30 and 45, and n = 10 at 0, 2, 5 and 7.
        const int start = k * c.n / parts;
        RoadPartData p;
        p.name = "part " + std::to_string(k);
        // The middle of the part, rounded down: 7, 22, 37 and 52 at n = 60.
        p.anchor = start + c.n / parts / 2;
        // A part's smooth range begins one raw step before its start. Adding m keeps the index
        // from going negative: part 0 gives (-1 * 4 + 240) % 240 = 236 and part 1 gives 14 * 4 =
        // 56.
        p.smoothBegin = ((start - 1) * c.interpSteps + m) % m;
        // The anchor is stored twice, here and in the part, and the checker wants both to agree.
        d.nearestRoadCheckpoints.push_back(p.anchor);
        d.roadParts.push_back(p);
    }
    // A second pass, because each end is the begin of the next part and the last part needs that
    // of the first. The parts then tile the loop without gaps: part 0 runs from 236 over the seam
    // to 56.
    for (int k = 0; k < parts; ++k)
        d.roadParts[k].smoothEnd = d.roadParts[(k + 1) % parts].smoothBegin;
    return d;
}

// Compares floats exactly, since the format must keep every bit of a coordinate that matters. The
// size check guards the indexing below; when it fails it leaves only this helper, and the calling
// test goes on.
void ExpectSameLanes(const Lane& a, const Lane& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position) << i;
        EXPECT_EQ(a[i].normal, b[i].normal) << i;
    }
}

// Works on its own copy and returns it with a new checksum in the last four bytes, computed over
// everything before them. The input must hold at least those four bytes.
std::vector<unsigned char> FixChecksum(std::vector<unsigned char> bytes) {
    const size_t end = bytes.size() - 4;
    const uint32_t crc = detail::Crc32(std::span<const unsigned char>(bytes).first(end));
    // Low byte first: 0x11223344 is stored as 44 33 22 11.
    for (int k = 0; k < 4; ++k)
        bytes[end + k] = static_cast<unsigned char>(crc >> (8 * k));
    return bytes;
}

// Overwrites four bytes in place, low byte first, and never grows the vector, so at + 3 must lie
// inside it.
void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b[at + k] = static_cast<unsigned char>(v >> (8 * k));
}

// Offset of the first lane's count: header, name, three 4-byte fields.
size_t FirstLaneCountOffset(const LevelData& d) {
    // For the name "circle" this is 12 + 4 + 6 + 12 = 34. The 4 is the length of the name, which
    // sits at offset 12, right after the header.
    return 12 + 4 + d.name.size() + 12;
}

// The baseline for the tests below: they can blame a fault on their own change only because the
// unchanged circle has none.
TEST(LevelDataTest, TheCircleIsAValidLevel) {
    EXPECT_EQ(CheckLevelInvariants(Circle()), "");
}

TEST(LevelDataTest, RoundTripKeepsEveryField) {
    const LevelData d = Circle();
    const auto bytes = SerializeLevelData(d);
    const LevelLoadResult r = ParseLevelData(bytes, "circle.lane");
    // Stops the test here on failure, because the next lines dereference the result.
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_EQ(r.error, "");
    const LevelData& e = *r.data;
    EXPECT_EQ(e.name, d.name);
    EXPECT_EQ(e.interpSteps, d.interpSteps);
    EXPECT_EQ(e.roadChangeOffsetId, d.roadChangeOffsetId);
    EXPECT_EQ(e.laneWidth, d.laneWidth);
    ExpectSameLanes(e.checkpointsLeft, d.checkpointsLeft);
    ExpectSameLanes(e.checkpointsCenter, d.checkpointsCenter);
    ExpectSameLanes(e.checkpointsRight, d.checkpointsRight);
    ExpectSameLanes(e.checkpointsLeftSmooth, d.checkpointsLeftSmooth);
    ExpectSameLanes(e.checkpointsCenterSmooth, d.checkpointsCenterSmooth);
    ExpectSameLanes(e.checkpointsRightSmooth, d.checkpointsRightSmooth);
    EXPECT_EQ(e.nearestRoadCheckpoints, d.nearestRoadCheckpoints);
    ASSERT_EQ(e.roadParts.size(), d.roadParts.size());
    for (size_t k = 0; k < d.roadParts.size(); ++k) {
        EXPECT_EQ(e.roadParts[k].name, d.roadParts[k].name);
        EXPECT_EQ(e.roadParts[k].anchor, d.roadParts[k].anchor);
        EXPECT_EQ(e.roadParts[k].smoothBegin, d.roadParts[k].smoothBegin);
        EXPECT_EQ(e.roadParts[k].smoothEnd, d.roadParts[k].smoothEnd);
    }
    // Writing the parsed level again must give the same bytes, which also covers anything in the
    // format that the comparisons above do not look at.
    EXPECT_EQ(SerializeLevelData(e), bytes);
}

TEST(LevelDataTest, LoadLevelFileReadsAFileAndNamesAMissingOne) {
    const auto path = std::filesystem::temp_directory_path() / "racing_level_data_test.lane";
    const auto bytes = SerializeLevelData(Circle());
    {
        // The inner block ends the stream's life, so the bytes are flushed and the file is closed
        // before it is loaded. Binary mode keeps the platform from translating newline bytes.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const LevelLoadResult ok = LoadLevelFile(path.string());
    EXPECT_TRUE(ok.data) << ok.error;
    // The same path now leads nowhere, so the second load fails only because the file is missing.
    std::filesystem::remove(path);
    const LevelLoadResult missing = LoadLevelFile(path.string());
    EXPECT_FALSE(missing.data);
    EXPECT_NE(missing.error.find(path.string()), std::string::npos) << missing.error;
}

TEST(LevelDataTest, TruncatedFilesAreRefusedNamingTheFile) {
    const auto bytes = SerializeLevelData(Circle());
    // The cuts fall inside the magic (3), inside the header (11), one byte short of the whole name
    // length (15), right after it (16), in the middle, just before the last body byte (size - 5)
    // and inside the checksum (size - 1).
    for (size_t len : {size_t{0}, size_t{3}, size_t{11}, size_t{15}, size_t{16}, bytes.size() / 2,
                       bytes.size() - 5, bytes.size() - 1}) {
        const LevelLoadResult r = ParseLevelData(std::span(bytes).first(len), "cut.lane");
        EXPECT_FALSE(r.data) << len;
        // A search backwards from position 0 can match only at the start, so this asks whether the
        // message begins with the file's name. The other tests use the same form.
        EXPECT_EQ(r.error.rfind("cut.lane: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find("truncated"), std::string::npos) << len << ": " << r.error;
    }
}

// Parses once for each prefix and once for each flipped byte, so the work grows with the square of
// the file size; hence the small level.
TEST(LevelDataTest, EveryPrefixAndEverySingleByteFlipIsRefused) {
    LevelData small = Circle({.radius = 40, .n = 10, .interpSteps = 2});
    // Both lists are emptied together, because the checker wants one anchor for each part.
    small.roadParts.clear();
    small.nearestRoadCheckpoints.clear();
    const auto bytes = SerializeLevelData(small);
    for (size_t len = 0; len < bytes.size(); ++len)
        EXPECT_FALSE(ParseLevelData(std::span(bytes).first(len), "p.lane").data) << len;
    for (size_t at = 0; at < bytes.size(); ++at) {
        auto bad = bytes;
        // Flips exactly one bit, so the byte surely changes, and a CRC-32 detects any single-bit
        // error. A flip in the header may meet another check first, so only the refusal and the
        // file name are asserted, not the reason.
        bad[at] ^= 0x40;
        const LevelLoadResult r = ParseLevelData(bad, "flip.lane");
        EXPECT_FALSE(r.data) << at;
        EXPECT_EQ(r.error.rfind("flip.lane: ", 0), 0u) << r.error;
    }
}

// One row of the damage table: an edit made in place on the serialized bytes, and a piece of text
// that the error must then contain.
struct FileFault {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> damage;
    const char* expected;
};

TEST(LevelDataTest, DamagedFilesAreRefusedWithTheirFault) {
    const LevelData d = Circle();
    // The first lane's count sits at this offset and its first coordinate 4 bytes later, which is
    // where the NaN goes.
    const size_t count = FirstLaneCountOffset(d);
    // In (PutU32(b, ...), b) the comma runs the edit and then yields b, which FixChecksum copies
    // and returns with a matching checksum. Without that, the parser could stop at the checksum
    // and the row would not reach its own check. The bad magic row leaves the checksum stale, so
    // the magic must be checked first. The huge name length would wrap 32-bit arithmetic: 16 +
    // 0xFFFFFFF0 is 0.
    const FileFault faults[] = {
        {"corrupted byte", [](auto& b) { b[b.size() / 2] ^= 0xFF; }, "checksum"},
        {"bad magic", [](auto& b) { b[0] = 'X'; }, "bad magic"},
        {"future version", [](auto& b) { b = FixChecksum((PutU32(b, 4, 2), b)); }, "unsupported version 2"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "trailing"},
        {"hostile lane count", [count](auto& b) { b = FixChecksum((PutU32(b, count, 0x7FFFFFFF), b)); },
         "needs more bytes than the file holds"},
        {"hostile name length", [](auto& b) { b = FixChecksum((PutU32(b, 12, 0xFFFFFFF0), b)); },
         "at most 256"},
        {"NaN coordinate", [count](auto& b) { b = FixChecksum((PutU32(b, count + 4, 0x7FC00000), b)); },
         "non-finite"},
        {"short lane count", [count](auto& b) { b = FixChecksum((PutU32(b, count, 59), b)); }, "checkpoints"},
    };
    for (const auto& f : faults) {
        // Fresh bytes for each row, so damage never adds up.
        auto bytes = SerializeLevelData(d);
        f.damage(bytes);
        const LevelLoadResult r = ParseLevelData(bytes, "levels/circle.lane");
        EXPECT_FALSE(r.data) << f.what;
        EXPECT_EQ(r.error.rfind("levels/circle.lane: ", 0), 0u) << f.what << ": " << r.error;
        EXPECT_NE(r.error.find(f.expected), std::string::npos) << f.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << f.what;
    }
}

TEST(LevelDataTest, HostileCountsDoNotAllocate) {
    // A header that claims a huge body is refused from its size alone.
    std::vector<unsigned char> b = {'R', 'L', 'A', 'N', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // Only 4 bytes follow a header that claims 4294967295, so the answer is the same as for a file
    // cut short.
    const LevelLoadResult r = ParseLevelData(b, "huge.lane");
    EXPECT_FALSE(r.data);
    EXPECT_NE(r.error.find("truncated"), std::string::npos) << r.error;
}

// One row of the breach table: a change to a valid level, and the two pieces of text, the rule and
// the place, that the checker's message must contain.
struct Breach {
    const char* what;
    std::function<void(LevelData&)> mutate;
    const char* rule;
    const char* where;
};

TEST(LevelDataTest, EachInvariantBreachIsNamedWithItsIndex) {
    // A count that is too short is reported at the first missing index: 59 of 60 raw points, 239
    // of 240 smooth ones, 3 of 4 anchors. A fault between neighbours is reported at the earlier
    // one: swapping points 5 and 30 first breaks the step from 4 to 5, and moving the begin of
    // part 2 from 116 to 117 leaves a gap after part 1, which ends at 116.
    const Breach breaches[] = {
        {"raw counts differ", [](LevelData& d) { d.checkpointsRight.pop_back(); }, "invariant 1",
         "at index 59"},
        {"left point off its cross-section", [](LevelData& d) { d.checkpointsLeft[10].position *= 1.04f; },
         "invariant 1", "checkpointsLeft at index 10"},
        {"lanes swapped sides", [](LevelData& d) { std::swap(d.checkpointsLeft, d.checkpointsRight); },
         "invariant 1", "driver's right"},
        {"lane width missing", [](LevelData& d) { d.laneWidth = 0; }, "invariant 1", "laneWidth"},
        {"duplicate raw point", [](LevelData& d) { d.checkpointsCenter[20] = d.checkpointsCenter[21]; },
         "invariant 2", "checkpointsCenter at index 20"},
        {"shuffled loop",
         [](LevelData& d) {
             // Swapping the same entries in all three lanes keeps each cross-section whole, so
             // among the raw lanes only the order along the road is wrong.
             for (Lane* l : {&d.checkpointsLeft, &d.checkpointsCenter, &d.checkpointsRight})
                 std::swap((*l)[5], (*l)[30]);
         },
         "invariant 2", "checkpointsLeft at index 4"},
        {"short normal", [](LevelData& d) { d.checkpointsCenter[7].normal *= 0.5f; }, "invariant 3",
         "checkpointsCenter at index 7"},
        {"downward normal", [](LevelData& d) { d.checkpointsRight[8].normal = Vec3(0, -1, 0); },
         "invariant 3", "checkpointsRight at index 8"},
        {"smooth count", [](LevelData& d) { d.checkpointsRightSmooth.pop_back(); }, "invariant 4",
         "at index 239"},
        {"smooth point off the curve",
         [](LevelData& d) { d.checkpointsCenterSmooth[100].position.y += 0.5f; }, "invariant 4",
         "checkpointsCenterSmooth at index 100"},
        {"smooth normal off the curve",
         [](LevelData& d) { d.checkpointsLeftSmooth[33].normal = engine::Normalized(Vec3(0.1f, 1, 0)); },
         "invariant 4", "checkpointsLeftSmooth at index 33"},
        {"anchor count", [](LevelData& d) { d.nearestRoadCheckpoints.pop_back(); }, "invariant 5",
         "at index 3"},
        {"anchor out of range", [](LevelData& d) { d.nearestRoadCheckpoints[1] = 60; }, "invariant 5",
         "nearestRoadCheckpoints at index 1"},
        {"anchor differs from part", [](LevelData& d) { d.roadParts[2].anchor = 3; }, "invariant 5",
         "roadParts at index 2"},
        {"parts do not tile", [](LevelData& d) { d.roadParts[2].smoothBegin += 1; }, "invariant 5",
         "roadParts at index 1"},
        {"switch lead too long", [](LevelData& d) { d.roadChangeOffsetId = 15; }, "invariant 5",
         "roadParts at index 0"},
        {"interpSteps too small", [](LevelData& d) { d.interpSteps = 1; }, "interpSteps in 2..100",
         "at index 0"},
        {"interpSteps too large", [](LevelData& d) { d.interpSteps = 101; }, "interpSteps in 2..100",
         "at index 0"},
    };
    for (const auto& b : breaches) {
        LevelData d = Circle();
        // Many changes break more than one rule. A moved raw point also leaves the smooth lane off
        // its curve, and interpSteps = 1 no longer fits the 240 smooth entries. The expected texts
        // therefore also fix which fault is reported.
        b.mutate(d);
        const std::string fault = CheckLevelInvariants(d);
        EXPECT_EQ(fault.rfind("circle: ", 0), 0u) << b.what << ": " << fault;
        EXPECT_NE(fault.find(b.rule), std::string::npos) << b.what << ": " << fault;
        EXPECT_NE(fault.find(b.where), std::string::npos) << b.what << ": " << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << b.what;
    }
}

TEST(LevelDataTest, NeighbourLanesOutOfStepBreakInvariantFour) {
    // Lane 2 runs 1.3 raw steps ahead: within the cross-section distance, but its nearest smooth point
    // lies about 5 smooth indices away, outside the lane change's window of interpSteps = 4.
    const LevelData d = Circle({.sideways = 12, .laneWidth = 20, .rightPhase = 1.3f});
    const std::string fault = CheckLevelInvariants(d);
    EXPECT_NE(fault.find("invariant 4"), std::string::npos) << fault;
    EXPECT_NE(fault.find("more than interpSteps away"), std::string::npos) << fault;
    // Half a raw step is 0.5 * 4 = 2 smooth indices, inside the window of 4, so a lane that is
    // merely shifted is still accepted.
    EXPECT_EQ(CheckLevelInvariants(Circle({.sideways = 12, .laneWidth = 20, .rightPhase = 0.5f})), "");
}

// The first smooth entry, in the checker's order (left by centre, centre by left, centre by right, right by
// centre; each by index), that has an entry of the neighbour lane nearer than all within interpSteps of it,
// found by looking at every pair: "" when there is none.
std::string FirstOutOfStepByEveryPair(const LevelData& d) {
    const Lane* lanes[3] = {&d.checkpointsLeftSmooth, &d.checkpointsCenterSmooth, &d.checkpointsRightSmooth};
    const char* names[3] = {"checkpointsLeftSmooth", "checkpointsCenterSmooth", "checkpointsRightSmooth"};
    const int w = d.interpSteps;
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {1, 2}, {2, 1}}) {
        const Lane& a = *lanes[x];
        const Lane& b = *lanes[y];
        const int m = static_cast<int>(a.size());
        for (int i = 0; i < m; ++i) {
            float best = 1e30f;
            // The nearest neighbour entry within the window. The double remainder keeps the index
            // in range at the seam: i = 0 and o = -4 give 236 when m is 240.
            for (int o = -w; o <= w; ++o)
                best = std::min(best, glm::distance(a[i].position, b[((i + o) % m + m) % m].position));
            // The small margin keeps ties and rounding from counting as nearer. It is clamped at 0
            // because a negative r would turn positive again when squared.
            const float r = std::max(best - 1e-4f, 0.0f);
            for (int j = 0; j < m; ++j) {
                const Vec3 v = a[i].position - b[j].position;
                // The returned text has no closing bracket on purpose of matching: it is searched
                // for inside the checker's longer message, which goes on after the lane's name.
                if (glm::dot(v, v) < r * r && Checkpoint::GetOffsetCycled(b, j, i) > w)
                    return std::string(names[x]) + " at index " + std::to_string(i) + " (nearest entry of " +
                           names[y];
            }
        }
    }
    return "";
}

// For each shift the checker must agree with the slow search, both on whether there is a fault and
// on the first entry at fault. A shift of 1.1 raw steps is about 4.4 smooth indices, nearest to 4
// and still in the window; 1.2 is about 4.8, nearest to 5 and outside it.
TEST(LevelDataTest, TheAlignmentCheckFindsWhatLookingAtEveryPairFinds) {
    // Lane 2 shifted along the road by so many raw steps (within the cross-section distance): some within
    // the lane change's window, some not.
    int outOfStep = 0;
    for (const float phase : {0.3f, 0.5f, 0.9f, 1.1f, 1.2f, 1.3f, -0.7f, -1.2f, -1.3f}) {
        const LevelData d = Circle({.sideways = 12, .laneWidth = 20, .rightPhase = phase});
        const std::string expected = FirstOutOfStepByEveryPair(d);
        const std::string fault = CheckLevelInvariants(d);
        if (expected.empty()) {
            EXPECT_EQ(fault, "") << phase;
            continue;
        }
        ++outOfStep;
        EXPECT_NE(fault.find("invariant 4"), std::string::npos) << phase << ": " << fault;
        EXPECT_NE(fault.find(expected), std::string::npos)
            << phase << ": " << fault << "; expected " << expected;
    }
    // Keeps the comparison from becoming empty: at least one shift must be out of step and at
    // least one in step. The 9 is the length of the list above and must change with it.
    EXPECT_GT(outOfStep, 0);
    EXPECT_LT(outOfStep, 9);
}

TEST(LevelDataTest, SmoothSpacingBelowTheFrameRateRuleIsRefused) {
    // 80 raw points on radius 200: the centre's smooth step is 3.93, below 4.05.
    const std::string fault = CheckLevelInvariants(Circle({.n = 80}));
    // The lane is not named here, since all three are too dense: the outer one, at radius 204.5,
    // has a step of only about 4.02.
    EXPECT_NE(fault.find("frame-rate rule"), std::string::npos) << fault;
    EXPECT_NE(fault.find("Smooth at index"), std::string::npos) << fault;
}

TEST(LevelDataTest, ParseRefusesABrokenLevelWithTheInvariant) {
    LevelData d = Circle();
    // Unit length but horizontal, so it is the direction that breaks the rule and not the length.
    // The serializer writes the broken level as it is; the refusal comes when it is parsed.
    d.checkpointsCenter[7].normal = Vec3(0, 0, 1);
    const LevelLoadResult r = ParseLevelData(SerializeLevelData(d), "levels/broken.lane");
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error.rfind("levels/broken.lane: circle: invariant 3", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("at index 7"), std::string::npos) << r.error;
}

TEST(LevelDataTest, CheckerDoesNotCrashOnEmptyOrGarbageData) {
    LevelData empty;
    EXPECT_NE(CheckLevelInvariants(empty), "");
    LevelData d = Circle();
    // Every ordered comparison with NaN is false, so a check that looks only for a distance that
    // is too small would let this point through. A level built in memory has not met the parser's
    // test for finite numbers.
    d.checkpointsCenter[3].position = Vec3(std::nanf(""), 0, 0);
    EXPECT_NE(CheckLevelInvariants(d).find("invariant 2"), std::string::npos);
    d = Circle();
    // With no entries at all, an index taken modulo the lane's size would divide by zero, so the
    // count has to be checked before any entry is read.
    d.checkpointsLeftSmooth.clear();
    EXPECT_NE(CheckLevelInvariants(d).find("invariant 4"), std::string::npos);
}

}  // namespace
}  // namespace Racing
