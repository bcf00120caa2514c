/*
 * Follows a track from its JSON text to a level file and checks each stage. ParseTrackSource gives
 * a source or a one-line error, and BuildLevel turns a source into raw and smooth lanes with
 * statistics, or into an error of its own. Most builder tests start from a generated circle whose
 * numbers can be worked out by hand, with one key added to provoke the case in question. The
 * shipped tracks then go through the same two steps against the stricter race rules, and their
 * stored level files must equal a fresh build. The last test runs the command-line tool as a
 * separate process and checks its output, exit status and files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "racing/track/authoring/lane_builder.h"
#include "racing/track/authoring/road_info.h"
#include "racing/track/authoring/track_source.h"
#include "racing/track/level_checks.h"
#include "racing/track/level_data.h"

namespace Racing::RoadMeshAnalyzerEditor {
namespace {

using engine::Vec3;

// Base names shared by the JSON sources and the built .lane files, so a track added here needs
// both.
const char* const kTracks[] = {"0_coast", "1_hills", "2_canyon"};

std::string TrackPath(const std::string& base) {
    return std::string(RACING_SOURCE_DIR) + "/assets/tracks/" + base + ".json";
}

// A circle of 12 control points; `extra` is spliced into the object.
std::string CircleSource(float radius, const std::string& extra = "") {
    // Point 0 lies at (radius, 0) and point 3 at (0, -radius), each pair being x and z. The
    // default interpSteps of 4 gives four smooth entries for each raw one.
    std::ostringstream s;
    s << R"({"name": "ring", "laneWidth": 4.5, "interpSteps": 4, "roadChangeOffsetId": 2, "controlPoints": [)";
    for (int j = 0; j < 12; ++j) {
        const double a = -2 * 3.14159265358979 * j / 12;  // clockwise seen from above: right-hand bends
        s << (j ? ", " : "") << "[" << radius * std::cos(a) << ", " << radius * std::sin(a) << "]";
    }
    // The object is still open after roadParts, so a non-empty `extra` has to begin with a comma.
    // It may repeat a key written above: the later value is the one read, which is how tests
    // override interpSteps or roadChangeOffsetId.
    s << R"(], "roadParts": [{"name": "A", "start": 0}, {"name": "B", "start": 0.25}, {"name": "C", "start": 0.5},
        {"name": "D", "start": 0.75}])"
      << extra << "}";
    return s.str();
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. After a
// parse failure the result is empty, and the callers' own check of `data` ends the test.
BuildResult BuildText(const std::string& text) {
    const TrackSourceResult src = ParseTrackSource(text, "ring.json");
    EXPECT_TRUE(src.source) << src.error;
    if (!src.source) return {};
    return BuildLevel(*src.source);
}

// The lane is a closed lap, so the step from the last entry back to the first counts too. An empty
// lane gives 1e30.
float MinSpacing(const Lane& lane) {
    float m = 1e30f;
    for (size_t i = 0; i < lane.size(); ++i)
        m = std::min(m, engine::Distance(lane[i].position, lane[(i + 1) % lane.size()].position));
    return m;
}

// Includes the closing step from the last entry to the first, so the result is the length of a
// whole lap.
float Length(const Lane& lane) {
    float total = 0;
    for (size_t i = 0; i < lane.size(); ++i)
        total += engine::Distance(lane[i].position, lane[(i + 1) % lane.size()].position);
    return total;
}

// Sideways offset of lane 0 from the centre along the driver's right, cross(up, forward).
float RightOffsetOfLaneZero(const LevelData& d, size_t i) {
    const Lane& c = d.checkpointsCenter;
    const size_t n = c.size();
    // The direction of travel is taken from both neighbours. Adding n before subtracting keeps the
    // unsigned index from wrapping: for i = 0 and n = 86 the previous entry is 85.
    const Vec3 forward = c[(i + 1) % n].position - c[(i + n - 1) % n].position;
    const Vec3 right = engine::Normalized(glm::cross(engine::kUp, forward));
    // Positive when lane 0 lies on the right, negative on the left, so one comparison checks both
    // the side and the width.
    return glm::dot(d.checkpointsLeft[i].position - c[i].position, right);
}

// ---- the source reader ---------------------------------------------------------------------------------

TEST(TrackSourceTest, ReadsAValidSource) {
    // Heights and banking carry one value per control point, twelve each. The \"comment\" key is
    // not one the reader uses, and it must be accepted all the same.
    const TrackSourceResult r = ParseTrackSource(
        CircleSource(300, R"(, "heights": [0,1,2,3,4,5,6,5,4,3,2,1], "banking": [0,0,0,5,5,5,0,0,0,-5,-5,-5],
        "look": {"displayName": "Ring Road", "asphalt": [0.1, 0.2, 0.3], "fog": [1, 1, 1]}, "comment": "x")"),
        "ring.json");
    ASSERT_TRUE(r.source) << r.error;
    const TrackSource& s = *r.source;
    EXPECT_EQ(s.name, "ring");
    EXPECT_EQ(s.look.displayName, "Ring Road");
    // Exact comparison works here because the literals round to the same floats as the parsed
    // values.
    EXPECT_EQ(s.look.asphalt, (Rgb{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(s.look.fog, (Rgb{1, 1, 1}));
    EXPECT_EQ(s.controlPoints.size(), 12u);
    EXPECT_EQ(s.heights[6], 6.0f);
    EXPECT_EQ(s.banking[9], -5.0f);
    EXPECT_EQ(s.roadChangeOffsetId, 2);
    ASSERT_EQ(s.roadParts.size(), 4u);
    EXPECT_EQ(s.roadParts[3].name, "D");
    EXPECT_EQ(s.roadParts[3].start, 0.75f);
}

struct SourceFaultCase {
    // The whole JSON text given to the reader.
    std::string text;
    // A fragment the error must contain, not the full message.
    const char* expected;
};

TEST(TrackSourceTest, FaultsComeBackAsOneLineNamingTheSource) {
    const std::string ring = CircleSource(300);
    // Cases built on `ring` cut off its closing brace, append one faulty key and close the object
    // again. The nested case would exhaust the stack of a reader that recursed without a limit,
    // and the long string is 2097152 characters against a limit of 1048576 bytes. In the case with
    // four control points the last repeats the first, so the distance rule also covers the step
    // that closes the loop.
    const SourceFaultCase cases[] = {
        {"{\"name\": ", "JSON syntax error at"},
        {R"({"name": "x", "notes": )" + std::string(300000, '[') + std::string(300000, ']') + "}",
         "nested more than 8 deep"},
        {R"({"name": "x", "notes": ")" + std::string(2u << 20, 'x') + "\"}", "is larger than 1048576 bytes"},
        {"[1, 2]", "not a JSON object"},
        {R"({"controlPoints": []})", "missing \"name\""},
        {R"({"name": "x", "controlPoints": [[0,0],[10,0]], "roadParts": [{"name":"a","start":0}]})",
         "controlPoints has 2 entries"},
        {R"({"name": "x", "controlPoints": [[0,0],[10,0],[0,10]], "roadParts": [{"name":"a","start":0.1}]})",
         "roadParts at index 0 must start at 0"},
        {R"({"name": "x", "controlPoints": [[0,0],[10,0],[0,10],[0,0]], "roadParts": [{"name":"a","start":0}]})",
         "controlPoints at index 3 lies within 1 unit"},
        {R"({"name": "x", "controlPoints": [[0,0],[10,0],["a",10]], "roadParts": [{"name":"a","start":0}]})",
         "controlPoints at index 2 x is not a number"},
        {ring.substr(0, ring.size() - 1) + R"(, "heights": [1, 2]})", "heights has 2 entries"},
        {ring.substr(0, ring.size() - 1) + R"(, "banking": [0,0,0,0,0,0,0,0,0,0,0,60]})",
         "banking at index 11 is 60"},
        {ring.substr(0, ring.size() - 1) + R"(, "laneWidth": "wide"})", "laneWidth is not a number"},
        {ring.substr(0, ring.size() - 1) + R"(, "interpSteps": 2.5})", "interpSteps is not an integer"},
        {ring.substr(0, ring.size() - 1) + R"(, "interpSteps": 1})", "interpSteps is 1, outside 2..100"},
        {ring.substr(0, ring.size() - 1) + R"(, "look": {"sky": [2, 0, 0]}})", "look.sky at index 0 is 2"},
        {ring.substr(0, ring.size() - 1) +
             R"(, "roadParts": [{"name": "a", "start": 0}, {"name": "b", "start": 0.5}, {"name": "c", "start": 0.5}]})",
         "roadParts at index 2 does not start after"},
    };
    for (const auto& c : cases) {
        // Declared outside the macro, because the assignment happens inside the block that
        // EXPECT_NO_THROW makes.
        TrackSourceResult r;
        EXPECT_NO_THROW(r = ParseTrackSource(c.text, "tracks/bad.json")) << c.text;
        EXPECT_FALSE(r.source) << c.text;
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this tests for a prefix.
        EXPECT_EQ(r.error.rfind("tracks/bad.json: ", 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    EXPECT_NE(LoadTrackSource("/nonexistent/x.json").error.find("/nonexistent/x.json: cannot open"),
              std::string::npos);
}

// ---- the lane builder ----------------------------------------------------------------------------------

TEST(LaneBuilderTest, BuildsACircleThatPassesEveryInvariant) {
    // The circle is about 1885 units round. At the default spacing of 22 that makes 86 raw
    // checkpoints some 21.9 apart, and 344 smooth ones.
    const BuildResult r = BuildText(CircleSource(300));
    ASSERT_TRUE(r.data) << r.error;
    const LevelData& d = *r.data;
    EXPECT_EQ(CheckLevelInvariants(d), "");
    const size_t n = d.checkpointsCenter.size();
    EXPECT_EQ(d.checkpointsLeftSmooth.size(), n * 4);
    // One anchor for each of the four road parts.
    EXPECT_EQ(d.nearestRoadCheckpoints.size(), 4u);
    EXPECT_NEAR(r.stats.rawSpacing, 22.0f, 1.5f);
    EXPECT_GE(r.stats.minSmoothSpacing, 4.5f);
    // Samples about seven places round the lap. The step would be 0, and the loop endless, with
    // fewer than seven checkpoints.
    for (size_t i = 0; i < n; i += n / 7) {
        EXPECT_NEAR(RightOffsetOfLaneZero(d, i), 4.5f, 0.05f) << i;
        EXPECT_NEAR(engine::Distance(d.checkpointsRight[i].position, d.checkpointsCenter[i].position), 4.5f,
                    1e-3f);
    }
    // Anchors sit in the middle of their quarter of the lap.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(d.nearestRoadCheckpoints[k], (k + 0.5) * n / 4.0, 1.0) << k;
}

TEST(LaneBuilderTest, LaneZeroIsOnTheDriversRightOnAStraightHeadingForward) {
    // The first edge runs straight along +z at x = 0: there the driver's right is +x.
    const std::string text = R"({"name": "box", "laneWidth": 4, "roadChangeOffsetId": 1,
        "controlPoints": [[0, 0], [0, 100], [0, 200], [0, 300], [0, 400], [100, 500], [300, 500], [400, 400],
                          [400, 0], [300, -100], [100, -100]],
        "roadParts": [{"name": "a", "start": 0}, {"name": "b", "start": 0.5}]})";
    const BuildResult r = BuildText(text);
    ASSERT_TRUE(r.data) << r.error;
    const LevelData& d = *r.data;
    int checked = 0;
    for (size_t i = 0; i < d.checkpointsCenter.size(); ++i) {
        const Vec3 c = d.checkpointsCenter[i].position;
        // Leaves out the ends of the edge, where the curve already bends into the neighbouring
        // ones, and the parallel edge at x = 400.
        if (c.z < 110 || c.z > 290 || std::fabs(c.x) > 0.01f) continue;
        ++checked;
        EXPECT_NEAR(d.checkpointsLeft[i].position.x, 4.0f, 0.01f) << i;    // lane 0: driver's right, +x
        EXPECT_NEAR(d.checkpointsRight[i].position.x, -4.0f, 0.01f) << i;  // lane 2: driver's left, -x
    }
    // Guards against a loop that skipped everything: at a spacing of 22, the 180 units hold about
    // eight checkpoints.
    EXPECT_GE(checked, 5);
}

TEST(LaneBuilderTest, BankingTiltsTheNormalTowardTheDriversRight) {
    const BuildResult r =
        BuildText(CircleSource(300, R"(, "banking": [10,10,10,10,10,10,10,10,10,10,10,10])"));
    ASSERT_TRUE(r.data) << r.error;
    const LevelData& d = *r.data;
    for (size_t i = 0; i < d.checkpointsCenter.size(); i += 17) {
        const Vec3 nrm = d.checkpointsCenter[i].normal;
        EXPECT_NEAR(glm::length(nrm), 1.0f, 1e-4f);
        // The cosine of 10 degrees, about 0.985, is the same for a tilt to either side. The
        // heights of the outer lanes below settle which side is low.
        EXPECT_NEAR(nrm.y, std::cos(glm::radians(10.0f)), 2e-3f) << i;
        // Lane 0 (driver's right) sits lower than lane 2: the left edge is raised.
        EXPECT_LT(d.checkpointsLeft[i].position.y, d.checkpointsRight[i].position.y) << i;
    }
}

TEST(LaneBuilderTest, AutomaticSpacingWidensForATightBend) {
    // A stadium with hairpins of radius 15: with the default raw spacing of 22 the inner lane (radius 10.5)
    // would step about 3.9, so the builder widens the spacing until the frame-rate rule holds.
    const std::string text = R"({"name": "stadium", "laneWidth": 4.5, "roadChangeOffsetId": 1,
        "controlPoints": [[-300, 15], [-150, 15], [0, 15], [150, 15], [300, 15], [310.6, 10.6], [315, 0],
                          [310.6, -10.6], [300, -15], [150, -15], [0, -15], [-150, -15], [-300, -15],
                          [-310.6, -10.6], [-315, 0], [-310.6, 10.6]],
        "roadParts": [{"name": "a", "start": 0}, {"name": "b", "start": 0.5}]})";
    const BuildResult r = BuildText(text);
    ASSERT_TRUE(r.data) << r.error;
    EXPECT_GE(r.stats.minSmoothSpacing, level_limits::kMinSmoothSpacing);
    // The lap is about 1294 long, so fitting a whole number of checkpoints would by itself give
    // 21.9 or 22.3. A value above 22.5 shows that the builder really widened the spacing.
    EXPECT_GT(r.stats.rawSpacing, 22.5f);
}

// A raw spacing of 12 over 4 steps leaves smooth steps of 3 units. A spacing given in the source
// is not widened as the automatic one is, so the build fails.
TEST(LaneBuilderTest, AnExplicitTooSmallSpacingFailsTheFrameRateRule) {
    const BuildResult r = BuildText(CircleSource(300, R"(, "rawSpacing": 12)"));
    EXPECT_FALSE(r.data);
    EXPECT_EQ(r.error.rfind("ring: frame-rate rule", 0), 0u) << r.error;
    EXPECT_NE(r.error.find("at index"), std::string::npos) << r.error;
}

// The second case traced: 6.0 at 2.25 a frame takes three frames that could cover 6.75, so 89 % is
// kept. At 4.5 a frame it takes two that could cover 9.0, so 67 % is kept.
TEST(LaneBuilderTest, SpeedKeptCountsTheFramesEachSmoothStepTakes) {
    struct Case {
        float step, normal, boost;
    };
    // A step takes ceil(step / d) frames of d units; the rest of the last frame is lost.
    const Case cases[] = {
        {4.4f, 4.4f / 4.5f, 4.4f / 4.5f},  // two normal frames, one boost frame
        {6.0f, 6.0f / 6.75f, 6.0f / 9.0f},
        {4.6f, 4.6f / 6.75f, 4.6f / 9.0f},  // just over: a third normal frame, a second boost frame
        {8.8f, 8.8f / 9.0f, 8.8f / 9.0f},
        {2.0f, 2.0f / 2.25f, 2.0f / 4.5f},
    };
    for (const Case& c : cases) {
        // Adds the step to failure messages, as the checks below are the same for each case.
        SCOPED_TRACE(c.step);
        // A closed regular polygon of 60 sides of the step.
        constexpr int kSides = 60;
        // A side of a regular polygon is 2 r sin(pi / sides), solved here for r: a step of 6 needs
        // a radius of about 57.3. All sixty steps are then equal, the closing one included.
        const double pi = 3.14159265358979, radius = c.step / (2 * std::sin(pi / kSides));
        Lane lane(kSides);
        for (int i = 0; i < kSides; ++i)
            lane[i].position = Vec3(static_cast<float>(radius * std::cos(2 * pi * i / kSides)), 0,
                                    static_cast<float>(radius * std::sin(2 * pi * i / kSides)));
        EXPECT_NEAR(SpeedKept(lane, kNormalFrameStep), c.normal, 1e-3f);
        EXPECT_NEAR(SpeedKept(lane, kBoostFrameStep), c.boost, 1e-3f);
    }
}

// The repeated key replaces the circle's lead of 2 by 300, far more than the 86 raw checkpoints of
// its lap.
TEST(LaneBuilderTest, ALongSwitchLeadIsRefused) {
    const BuildResult r = BuildText(CircleSource(300, R"(, "roadChangeOffsetId": 300)"));
    EXPECT_FALSE(r.data);
    EXPECT_NE(r.error.find("invariant 5"), std::string::npos) << r.error;
}

TEST(LaneBuilderTest, RespectsItsWorkLimits) {
    // Reading such a large circle must succeed, so that the refusal below comes from the builder
    // and not from the reader.
    const TrackSourceResult src = ParseTrackSource(CircleSource(30000), "big.json");
    ASSERT_TRUE(src.source) << src.error;
    // The lap is about 188000 units, which at 22 apart asks for roughly 8500 raw checkpoints
    // against the 1000 allowed.
    const BuildResult r = BuildLevel(*src.source, {.maxRawCount = 1000});
    EXPECT_FALSE(r.data);
    EXPECT_NE(r.error.find("over the limit"), std::string::npos) << r.error;
}

TEST(LaneBuilderTest, MakeRoadInfoDescribesTheRawLanes) {
    const BuildResult r = BuildText(CircleSource(300));
    ASSERT_TRUE(r.data) << r.error;
    const RoadInfo info = MakeRoadInfo(*r.data);
    EXPECT_EQ(info.lanesCount, 3);
    EXPECT_EQ(info.laneWidth, 4.5f);
    ASSERT_EQ(info.laneInfos.size(), 3u);
    // Index 1 is the centre lane.
    EXPECT_EQ(info.laneInfos[1].checkpoints.size(), r.data->checkpointsCenter.size());
    EXPECT_NEAR(info.interval, r.stats.rawSpacing, 1e-3f);
    EXPECT_EQ(info.road, "ring");
    // A default-made RoadInfo differs from a described one: two lanes of no width and no lane
    // data.
    const RoadInfo fresh;
    EXPECT_EQ(fresh.lanesCount, 2);
    EXPECT_EQ(fresh.laneWidth, 0.0f);
    EXPECT_TRUE(fresh.laneInfos.empty());
    EXPECT_STREQ(RoadInfo::kMenuEntry, "Roads/RoadInfo");
}

// ---- the shipped tracks --------------------------------------------------------------------------------

struct Shipped {
    // Kept next to the build result, since the look and the banking angles are checked on the
    // source.
    TrackSource source;
    BuildResult built;
};

// If the source does not load, the failure is recorded and `built` stays empty, so callers must
// check `built.data` before they use it.
Shipped BuildShipped(const std::string& base) {
    Shipped s;
    const TrackSourceResult src = LoadTrackSource(TrackPath(base));
    EXPECT_TRUE(src.source) << src.error;
    if (!src.source) return s;
    s.source = *src.source;
    s.built = BuildLevel(s.source);
    return s;
}

TEST(ShippedTracksTest, EachBuildsAndMeetsTheRaceRules) {
    for (const char* base : kTracks) {
        SCOPED_TRACE(base);
        const Shipped s = BuildShipped(base);
        ASSERT_TRUE(s.built.data) << s.built.error;
        const LevelData& d = *s.built.data;
        EXPECT_EQ(CheckLevelInvariants(d), "");
        // A lap of at least 25 s at the car's speed.
        EXPECT_GE(Length(d.checkpointsCenterSmooth) / Racing::kCarSpeed, 25.0f);
        // At least four named road parts.
        ASSERT_GE(d.roadParts.size(), 4u);
        for (const auto& p : d.roadParts)
            EXPECT_FALSE(p.name.empty());
        // No smooth step of any lane holds the boost under 90 % of its speed at 60 fps.
        for (const Lane* l :
             {&d.checkpointsLeftSmooth, &d.checkpointsCenterSmooth, &d.checkpointsRightSmooth})
            EXPECT_GE(MinSpacing(*l), level_limits::kMinSmoothSpacing);
        // Lane 0 lies on the driver's right all round the lap.
        const size_t n = d.checkpointsCenter.size();
        // About nine samples a lap. The bound of 0.9 lane widths leaves room for the direction
        // being estimated from neighbouring checkpoints.
        for (size_t i = 0; i < n; i += n / 9)
            EXPECT_GT(RightOffsetOfLaneZero(d, i), 0.9f * d.laneWidth) << i;
        // The raw lanes lie on the smooth paths (raw entry j is smooth entry (j - 1) * interpSteps), so the
        // race's raw index advances within 0.5 of where the movers land.
        const Lane* raws[] = {&d.checkpointsLeft, &d.checkpointsCenter, &d.checkpointsRight};
        const Lane* smooths[] = {&d.checkpointsLeftSmooth, &d.checkpointsCenterSmooth,
                                 &d.checkpointsRightSmooth};
        for (int l = 0; l < 3; ++l)
            for (size_t j = 0; j < n; ++j) {
                // Raw entry 1 matches smooth entry 0, and raw entry 0 matches the last raw step of
                // the lap. With n = 86 and 4 steps, j = 0 gives 85 * 4 = 340 and j = 2 gives 4.
                const size_t k = ((j + n - 1) % n) * static_cast<size_t>(d.interpSteps);
                // ASSERT stops at the first mismatch; one wrong offset would otherwise report
                // nearly every checkpoint of three lanes.
                ASSERT_LT(engine::Distance((*raws[l])[j].position, (*smooths[l])[k].position), 0.01f) << j;
            }
        // The switch lead is sensible for the raw count.
        EXPECT_GE(d.roadChangeOffsetId, 0);
        // The lead must stay below a twentieth of the lap, rounded down: with 200 raw checkpoints,
        // 9 at most.
        EXPECT_LT(d.roadChangeOffsetId, static_cast<int>(n) / 20);
        EXPECT_GE(d.laneWidth, 6.0f);
        EXPECT_LE(d.laneWidth, 8.0f);
        // Objects stand round the lap line within 5 s of each other and 12 % of the lap.
        EXPECT_EQ(CheckDeadStretch(d, s.built.stats), "");
        // The smooth steps let the car keep its speed, at normal speed and on the boost.
        EXPECT_EQ(CheckSpeedKept(d, s.built.stats), "");
        // A look block for the game.
        EXPECT_FALSE(s.source.look.displayName.empty());
    }
}

TEST(ShippedTracksTest, HaveDistinctCharacters) {
    const Shipped coast = BuildShipped("0_coast"), hills = BuildShipped("1_hills"),
                  canyon = BuildShipped("2_canyon");
    // All three builds are dereferenced below, so one failed build ends the test here.
    ASSERT_TRUE(coast.built.data && hills.built.data && canyon.built.data);
    auto heightRange = [](const LevelData& d) {
        // The limits start reversed, so the first checkpoint sets both of them.
        float lo = 1e30f, hi = -1e30f;
        for (const auto& c : d.checkpointsCenter)
            lo = std::min(lo, c.position.y), hi = std::max(hi, c.position.y);
        return hi - lo;
    };
    // Takes the largest angle to either side from the source. A track without banking values gives
    // 0, which is what the coast must have.
    auto maxBank = [](const TrackSource& s) {
        float m = 0;
        for (float b : s.banking)
            m = std::max(m, std::fabs(b));
        return m;
    };
    EXPECT_LT(heightRange(*coast.built.data), 10.0f);  // flat
    EXPECT_EQ(maxBank(coast.source), 0.0f);
    EXPECT_GT(heightRange(*hills.built.data), 40.0f);                            // hilly
    EXPECT_GE(maxBank(hills.source), 5.0f);                                      // banked
    EXPECT_GT(canyon.built.stats.centreLength, hills.built.stats.centreLength);  // the long one
    EXPECT_GT(canyon.built.stats.centreLength, coast.built.stats.centreLength);
    EXPECT_GT(canyon.built.data->roadParts.size(), coast.built.data->roadParts.size());
}

// After a change to a track source or to the builder's results, the .lane files have to be built
// again or this test fails.
TEST(ShippedTracksTest, BuiltLevelFilesAreCurrentAndLoad) {
    for (const char* base : kTracks) {
        SCOPED_TRACE(base);
        const std::string path = std::string(RACING_DATA_DIR) + "/levels/" + base + ".lane";
        const LevelLoadResult loaded = LoadLevelFile(path);
        ASSERT_TRUE(loaded.data) << loaded.error;
        const Shipped s = BuildShipped(base);
        ASSERT_TRUE(s.built.data);
        // Both sides go through the same serializer, so a difference means different level data
        // and not a different way of writing it.
        EXPECT_EQ(SerializeLevelData(*loaded.data), SerializeLevelData(*s.built.data)) << "stale level data";
        EXPECT_TRUE(std::filesystem::exists(std::string(RACING_DATA_DIR) + "/tracks/" + base + ".json"));
    }
}

// ---- the tool ------------------------------------------------------------------------------------------

std::string RunCommand(const std::string& command, int& status) {
    // Returns what the command wrote to both output streams. `status` receives the raw wait
    // status, so the exit code has to be taken out with WEXITSTATUS. If the command cannot be
    // started, `status` keeps the caller's value.
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buf[512];
    // Each read takes at most 511 characters, and longer lines are joined up again by appending.
    // Reading goes on to the end of the output before pclose waits for the command.
    while (fgets(buf, sizeof buf, p))
        out += buf;
    status = pclose(p);
    return out;
}

TEST(TrackAuthorToolTest, FailsWithOneLineAndWritesNothing) {
    const std::string tool = std::string(RACING_BINARY_DIR) + "/track_author";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "no " << tool;
    const auto dir = std::filesystem::temp_directory_path() / "racing_track_author_test";
    std::filesystem::create_directories(dir);
    const auto src = dir / "bad.json";
    const auto out = dir / "bad.lane";
    // A file left by an earlier run would make the checks that nothing was written fail.
    std::filesystem::remove(out);
    {
        // The block closes the stream, so the whole source is on disk before the tool reads it.
        std::ofstream f(src);
        f << CircleSource(300, R"(, "rawSpacing": 12)");
    }
    // Starts at 0, so a command that could not be started fails the check for a non-zero status.
    int status = 0;
    const std::string text = RunCommand(tool + " " + src.string() + " " + out.string(), status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(text.rfind("track_author: ring: frame-rate rule", 0), 0u) << text;
    EXPECT_NE(text.find(" at index "), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_FALSE(std::filesystem::exists(out));
    // No partly written output may stay behind under the temporary name either.
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".tmp"));

    // A track that builds but leaves too long a stretch without objects round its lap line: 71 raw steps of
    // 22 units are 11.6 s, and 83 % of a lap of 86 checkpoints.
    {
        std::ofstream f(src);
        f << CircleSource(300);
    }
    const std::string dead = RunCommand(tool + " " + src.string() + " " + out.string(), status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(dead.rfind("track_author: ring: dead stretch", 0), 0u) << dead;
    EXPECT_NE(dead.find(" s at 135 (under 5 s)"), std::string::npos) << dead;
    EXPECT_NE(dead.find(" % of the lap (under 12 %)"), std::string::npos) << dead;
    EXPECT_FALSE(std::filesystem::exists(out));

    // A track whose stretch round the lap line is short enough but whose smooth steps of about 4.65 take
    // three frames at normal speed and two on the boost: the car would keep 69 % and 52 % of its speed.
    {
        // The lap of about 5655 units holds some 608 raw checkpoints. A stretch of 71 steps of 9.3
        // lasts 4.9 s and covers 11.7 % of it, just inside both limits, so the build gets as far
        // as the speed check.
        std::ofstream f(src);
        f << CircleSource(900, R"(, "interpSteps": 2, "rawSpacing": 9.3)");
    }
    const std::string slow = RunCommand(tool + " " + src.string() + " " + out.string(), status);
    EXPECT_NE(status, 0);
    EXPECT_EQ(slow.rfind("track_author: ring: speed lost to the smooth steps", 0), 0u) << slow;
    EXPECT_NE(slow.find(" % of 135 units/s (2.25 a frame) and "), std::string::npos) << slow;
    EXPECT_NE(slow.find(" % of 270 on the boost (4.5 a frame), at least 95 % needed"), std::string::npos)
        << slow;
    EXPECT_EQ(std::count(slow.begin(), slow.end(), '\n'), 1) << slow;
    EXPECT_FALSE(std::filesystem::exists(out));

    // A shipped track with the same tool and output path must succeed, which shows that the
    // refusals above came from the sources.
    const std::string good = RunCommand(tool + " " + TrackPath("0_coast") + " " + out.string(), status);
    EXPECT_EQ(status, 0) << good;
    EXPECT_TRUE(LoadLevelFile(out.string()).data);

    // Anything but a regular file is refused before it is opened: a folder does not abort the tool, a pipe
    // does not leave it waiting for a writer.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> special[] = {
        {"is a folder", [](const auto& p) { std::filesystem::create_directory(p); }},
        {"is a pipe", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& [fault, make] : special) {
        // The path must be free first: mkfifo fails on an existing file, and create_directory does
        // not replace one with a folder.
        std::filesystem::remove(src);
        make(src);
        const std::string refused = RunCommand(tool + " " + src.string() + " " + out.string(), status);
        // Exit code 1 is the tool's own refusal.
        EXPECT_EQ(WEXITSTATUS(status), 1) << refused;
        // Compared in full, with the newline, so any extra output fails as well.
        EXPECT_EQ(refused, "track_author: " + src.string() + ": " + fault + ", not a file\n");
        std::filesystem::remove(src);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Racing::RoadMeshAnalyzerEditor
