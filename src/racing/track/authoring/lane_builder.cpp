/*
 * Turns a closed centre line, given as control points with heights and banking, into the three raw
 * lanes, three smooth lanes and road parts of a LevelData. BuildLevel drives it: it refuses
 * unusable sources, measures the curve by arc length, builds the lanes (again with wider spacing
 * while the smooth steps are too short), then derives the parts and statistics and runs the
 * invariant check on the result. Failures come back as text in BuildResult rather than as
 * exceptions. CheckDeadStretch and CheckSpeedKept judge the statistics of a finished build, so
 * they need the data and stats of the same BuildResult. MakeRoadInfo converts finished level data
 * into a RoadInfo.
 */
#include "racing/track/authoring/lane_builder.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "racing/track/bezier.h"
#include "racing/track/level_checks.h"

namespace Racing::RoadMeshAnalyzerEditor {
namespace {

using engine::Vec3;
using Utils::Bezier;

constexpr float kDefaultSpacingPerStep = 5.5f;  // raw spacing = interpSteps x this, before widening
// Bounds the widening in BuildLevel; if the goal is still missed after the last pass, the lanes of
// that pass stand and go on to the invariant check.
constexpr int kMaxSpacingPasses = 8;

// The closed centre curve and its banking, with a dense arc-length table for resampling.
struct Curve {
    std::vector<Vec3> ctrl;   // PathControlPoints of the closed path of positions
    std::vector<Vec3> bank;   // the same for banking, degrees in x
    std::vector<double> arc;  // arc length at t = k / samples, k = 0..samples
    int samples = 0;
    double length = 0;
};

// Needs at least one control point and as many heights and banking values as control points;
// BuildLevel checks this before the call.
Curve MakeCurve(const TrackSource& s, int samplesPerSegment) {
    const size_t count = s.controlPoints.size();
    std::vector<Vec3> path, bank;
    // Runs to count inclusive, so the first point is entered again at the end and closes the loop:
    // 4 control points give 5 path entries.
    for (size_t j = 0; j <= count; ++j) {
        const size_t k = j % count;
        path.emplace_back(s.controlPoints[k].x, s.heights[k], s.controlPoints[k].y);
        bank.emplace_back(s.banking[k], 0.0f, 0.0f);
    }
    Curve c;
    c.ctrl = Bezier::PathControlPoints(path, 2);
    c.bank = Bezier::PathControlPoints(bank, 2);
    c.samples = static_cast<int>(count) * samplesPerSegment;
    c.arc.resize(static_cast<size_t>(c.samples) + 1);
    Vec3 prev = Bezier::GetPoint4(c.ctrl, 0.0f);
    for (int k = 1; k <= c.samples; ++k) {
        const Vec3 p = Bezier::GetPoint4(c.ctrl, static_cast<float>(k) / static_cast<float>(c.samples));
        // Sums chords between neighbouring samples; arc[0] is 0 from the resize, and the table
        // never decreases, which the binary search in ParamAtArc relies on.
        c.arc[k] = c.arc[k - 1] + glm::distance(prev, p);
        prev = p;
    }
    c.length = c.arc.back();
    return c;
}

// The curve parameter at arc length a, by linear interpolation in the dense table.
float ParamAtArc(const Curve& c, double a) {
    // Finds the first entry beyond a; the one before it starts the interval. With arc {0, 10, 30}
    // and a = 15, k is 1, f is 5 / 20 = 0.25 and the result is 1.25 / 2 = 0.625. The clamp keeps k
    // + 1 inside the table when a equals the full length.
    const auto it = std::upper_bound(c.arc.begin(), c.arc.end(), a);
    const int k = std::clamp(static_cast<int>(it - c.arc.begin()) - 1, 0, c.samples - 1);
    const double span = c.arc[k + 1] - c.arc[k];
    // Coinciding samples give an interval of no length, which must not be divided by.
    const double f = span > 0 ? std::clamp((a - c.arc[k]) / span, 0.0, 1.0) : 0.0;
    return static_cast<float>((k + f) / c.samples);
}

// The modulo includes the step from the last point back to the first. An empty lane yields
// kMaxFloat.
float MinSpacing(const Lane& lane) {
    float m = engine::kMaxFloat;
    for (size_t i = 0; i < lane.size(); ++i)
        m = std::min(m, glm::distance(lane[i].position, lane[(i + 1) % lane.size()].position));
    return m;
}

// Samples the closed lane at k / m, leaving out 1, which would repeat the first point. Entry 0
// lies on raw entry 1, an offset that BuildParts has to undo.
Lane Smooth(const Lane& raw, int interpSteps) {
    const size_t m = raw.size() * static_cast<size_t>(interpSteps);
    Lane out(m);
    for (size_t k = 0; k < m; ++k)
        out[k] = Bezier::GetCheckpoint(raw, static_cast<float>(k) / static_cast<float>(m));
    return out;
}

// Raw and smooth lanes for n raw points.
void BuildLanes(const TrackSource& s, const Curve& c, int n, LevelData& d) {
    // Replaces whatever an earlier spacing pass left in the lanes.
    d.checkpointsLeft.assign(n, {});
    d.checkpointsCenter.assign(n, {});
    d.checkpointsRight.assign(n, {});
    // Half a table interval, so the forward direction below is a difference taken across one whole
    // interval centred on t.
    const float h = 0.5f / static_cast<float>(c.samples);
    for (int k = 0; k < n; ++k) {
        // Equal steps of arc length, not of the curve parameter, space the centre points evenly.
        // The side lanes still close up on the inside of bends, which is why the spacing check
        // looks at all three.
        const float t = ParamAtArc(c, c.length * k / n);
        const Vec3 p = Bezier::GetPoint4(c.ctrl, t);
        const Vec3 forward =
            engine::Normalized(Bezier::GetPoint4(c.ctrl, t + h) - Bezier::GetPoint4(c.ctrl, t - h));
        const Vec3 flatRight = engine::Normalized(glm::cross(engine::kUp, forward));  // driver's right
        const Vec3 up = glm::cross(forward, flatRight);
        const float bank = glm::radians(Bezier::GetPoint4(c.bank, t).x);
        // Positive banking leans the normal toward the driver's right and so lowers that side: at
        // 30 degrees on a level road, a point 4 units to the right lies 2 units below the centre.
        const Vec3 normal = engine::Normalized(std::cos(bank) * up + std::sin(bank) * flatRight);
        const Vec3 right = engine::Normalized(glm::cross(normal, forward));  // banked driver's right
        // Lane 0 on the driver's right, lane 2 on the driver's left: see the header.
        d.checkpointsLeft[k] = {p + right * s.laneWidth, normal};
        d.checkpointsCenter[k] = {p, normal};
        d.checkpointsRight[k] = {p - right * s.laneWidth, normal};
    }
    d.checkpointsLeftSmooth = Smooth(d.checkpointsLeft, s.interpSteps);
    d.checkpointsCenterSmooth = Smooth(d.checkpointsCenter, s.interpSteps);
    d.checkpointsRightSmooth = Smooth(d.checkpointsRight, s.interpSteps);
}

// Anchors and smooth ranges. Smooth index k sits at raw position k / interpSteps + 1 (the closed curve's t =
// 0 gives raw entry 1), and raw entry r at the fraction r / n of the lap.
void BuildParts(const TrackSource& s, int n, LevelData& d) {
    const int m = n * s.interpSteps;
    d.nearestRoadCheckpoints.clear();
    d.roadParts.clear();
    for (size_t k = 0; k < s.roadParts.size(); ++k) {
        // A part ends where the next entry starts, so the entries must be in lap order; the last
        // one ends at the lap line.
        const float start = s.roadParts[k].start;
        const float end = k + 1 < s.roadParts.size() ? s.roadParts[k + 1].start : 1.0f;
        RoadPartData part;
        part.name = s.roadParts[k].name;
        // The middle of the part as a raw index. The modulo matters when rounding reaches n: with
        // n = 100, a part from 0.999 to 1 gives 99.95, rounded to 100, hence 0.
        part.anchor = static_cast<int>(std::lround(0.5 * (start + end) * n)) % n;
        const long begin = std::lround((static_cast<double>(start) * n - 1.0) * s.interpSteps);
        // The remainder of a negative number is negative in C++, so m is added before the second
        // modulo. With n = 100 and 10 steps, a start of 0 gives -10 and becomes 990, while a start
        // of 0.25 gives 240.
        part.smoothBegin = static_cast<int>((begin % m + m) % m);
        d.nearestRoadCheckpoints.push_back(part.anchor);
        d.roadParts.push_back(std::move(part));
    }
    // Needs every smoothBegin set, hence a second loop. A range may run over index 0, as from 990
    // to 240, so smoothEnd can be below smoothBegin; with a single part the two are equal.
    for (size_t k = 0; k < d.roadParts.size(); ++k)
        d.roadParts[k].smoothEnd = d.roadParts[(k + 1) % d.roadParts.size()].smoothBegin;
}

// Leaves data empty and puts the track's name before the text.
BuildResult Fail(const TrackSource& s, const std::string& text) {
    BuildResult r;
    r.error = s.name + ": " + text;
    return r;
}

}  // namespace

BuildResult BuildLevel(const TrackSource& s, const BuildLimits& limits) {
    const size_t count = s.controlPoints.size();
    if (count < 3) return Fail(s, "fewer than 3 control points at index " + std::to_string(count));
    if (s.heights.size() != count || s.banking.size() != count)
        return Fail(s, "heights and banking need one entry per control point at index " +
                           std::to_string(std::min(s.heights.size(), s.banking.size())));
    if (s.roadParts.empty()) return Fail(s, "no road parts at index 0");
    if (s.interpSteps < level_limits::kMinInterpSteps || s.interpSteps > level_limits::kMaxInterpSteps)
        return Fail(s, "interpSteps " + std::to_string(s.interpSteps) + " outside 2..100 at index 0");
    if (static_cast<double>(count) * limits.samplesPerSegment > 1e7)
        return Fail(s, "too many control points at index " + std::to_string(count));

    const Curve curve = MakeCurve(s, std::max(limits.samplesPerSegment, 4));
    // Written as a negated condition so that a length that is not a number is refused too.
    if (!(curve.length > 0 && curve.length <= limits.maxLength)) {
        std::ostringstream t;
        t << "centre line of " << curve.length << " units is outside 0.." << limits.maxLength
          << " at index 0";
        return Fail(s, t.str());
    }

    BuildResult r;
    LevelData& d = r.data.emplace();
    d.name = s.name;
    d.interpSteps = s.interpSteps;
    d.roadChangeOffsetId = s.roadChangeOffsetId;
    d.laneWidth = s.laneWidth;
    // A raw spacing of zero or less asks for automatic spacing; a positive one is used as given
    // and gets one pass.
    const bool automatic = !(s.rawSpacing > 0);
    double spacing = automatic ? s.interpSteps * kDefaultSpacingPerStep : s.rawSpacing;
    for (int pass = 0; pass < kMaxSpacingPasses; ++pass) {
        // Kept as a double until the limits have been checked, since a tiny spacing could ask for
        // more points than an int holds. A length of 3000 at spacing 55 gives 54.5, rounded to 55
        // points, unless the minimum count is higher.
        const double wanted =
            std::max<double>(level_limits::kMinRawCount, std::round(curve.length / spacing));
        if (wanted > limits.maxRawCount || wanted * s.interpSteps > limits.maxSmoothCount)
            return Fail(s, "needs " + std::to_string(static_cast<long long>(wanted)) +
                               " raw checkpoints, over the limit of " + std::to_string(limits.maxRawCount) +
                               " raw or " + std::to_string(limits.maxSmoothCount) + " smooth at index " +
                               std::to_string(limits.maxRawCount));
        const int n = static_cast<int>(wanted);
        BuildLanes(s, curve, n, d);
        r.stats.minSmoothSpacing =
            std::min({MinSpacing(d.checkpointsLeftSmooth), MinSpacing(d.checkpointsCenterSmooth),
                      MinSpacing(d.checkpointsRightSmooth)});
        const float goal = level_limits::kMinSmoothSpacing * 1.02f;
        // At the minimum count a wider spacing could not remove any more points.
        if (!automatic || r.stats.minSmoothSpacing >= goal || n == level_limits::kMinRawCount) break;
        const float minSpacing = r.stats.minSmoothSpacing;
        // Smooth steps grow roughly in proportion to the raw spacing, so the shortfall sets the
        // factor. A smallest step at 80 % of the minimum gives 1.05 / 0.8, about 1.31, taking 55
        // to about 72. Aiming at 1.05 while accepting 1.02 leaves room for the estimate to be off.
        // Near-zero steps just double the spacing, as the quotient would explode.
        spacing *= minSpacing > 0.1f ? level_limits::kMinSmoothSpacing * 1.05 / minSpacing : 2.0;
    }
    BuildParts(s, static_cast<int>(d.checkpointsCenter.size()), d);

    const size_t n = d.checkpointsCenter.size();
    double length = 0;
    // Measured along straight lines between raw points, so it comes out slightly below
    // curve.length on bends.
    for (size_t i = 0; i < n; ++i)
        length += glm::distance(d.checkpointsCenter[i].position, d.checkpointsCenter[(i + 1) % n].position);
    r.stats.centreLength = static_cast<float>(length);
    r.stats.rawSpacing = static_cast<float>(length / static_cast<double>(n));
    r.stats.lapSeconds = static_cast<float>(length / kCarSpeed);
    r.stats.deadStretchSeconds = kDeadStretchSteps * r.stats.rawSpacing / kCarSpeed;
    r.stats.deadStretchFraction = static_cast<float>(kDeadStretchSteps) / static_cast<float>(n);
    // 1 is the most SpeedKept can return; the loop lowers each figure to that of the worst lane.
    r.stats.normalSpeedKept = r.stats.boostSpeedKept = 1;
    for (const Lane* lane :
         {&d.checkpointsLeftSmooth, &d.checkpointsCenterSmooth, &d.checkpointsRightSmooth}) {
        r.stats.normalSpeedKept = std::min(r.stats.normalSpeedKept, SpeedKept(*lane, kNormalFrameStep));
        r.stats.boostSpeedKept = std::min(r.stats.boostSpeedKept, SpeedKept(*lane, kBoostFrameStep));
    }

    if (std::string fault = CheckLevelInvariants(d); !fault.empty()) {
        // Ends the life of the object d refers to, so d must not be used from here on. The
        // statistics stay in the result.
        r.data.reset();
        r.error = std::move(fault);
    }
    return r;
}

// Returns an empty string when both figures are strictly under their limits; reaching either limit
// already counts as a fault.
std::string CheckDeadStretch(const LevelData& data, const BuildStats& stats) {
    if (stats.deadStretchSeconds < kMaxDeadStretchSeconds &&
        stats.deadStretchFraction < kMaxDeadStretchFraction)
        return {};
    const size_t n = data.checkpointsCenter.size();
    std::ostringstream t;
    t.precision(3);
    t << data.name << ": dead stretch: no object can stand on the " << kDeadStretchSteps
      << " raw steps round the lap line, " << stats.deadStretchSeconds << " s at " << kCarSpeed << " (under "
      << kMaxDeadStretchSeconds << " s) and " << 100 * stats.deadStretchFraction << " % of the lap (under "
      << 100 * kMaxDeadStretchFraction << " %), raw spacing " << stats.rawSpacing << " and " << n
      << " raw checkpoints, at index " << (n > 41 ? n - 41 : 0);
    return t.str();
}

// The mean share of full speed kept when each smooth step takes a whole number of frames. At 2
// units a frame, a step of 5.5 takes 3 frames and keeps 5.5 / 6, about 92 %, whereas 6.2 needs 4
// frames and keeps 78 %. Steps count equally, whatever their length.
float SpeedKept(const Lane& smooth, float frameStep) {
    if (smooth.empty() || !(frameStep > 0)) return 0;
    double total = 0;
    for (size_t i = 0; i < smooth.size(); ++i) {
        const double s = glm::distance(smooth[i].position, smooth[(i + 1) % smooth.size()].position);
        // At least one frame, or a step of zero length would divide zero by zero; it adds 0 to the
        // sum instead.
        const double frames = std::max(1.0, std::ceil(s / frameStep));
        total += s / (frames * frameStep);
    }
    return static_cast<float>(total / static_cast<double>(smooth.size()));
}

// Unlike the dead stretch limits, a share exactly at the minimum passes.
std::string CheckSpeedKept(const LevelData& data, const BuildStats& stats) {
    if (stats.normalSpeedKept >= kMinSpeedKept && stats.boostSpeedKept >= kMinSpeedKept) return {};
    std::ostringstream t;
    t.precision(3);
    t << data.name << ": speed lost to the smooth steps: the car keeps " << 100 * stats.normalSpeedKept
      << " % of " << kCarSpeed << " units/s (" << kNormalFrameStep << " a frame) and "
      << 100 * stats.boostSpeedKept << " % of " << kNitroMultiplier * kCarSpeed << " on the boost ("
      << kBoostFrameStep << " a frame), at least " << 100 * kMinSpeedKept << " % needed; smooth steps of "
      << stats.minSmoothSpacing << " and up, raw spacing " << stats.rawSpacing << " over " << data.interpSteps
      << " interpolation steps; keep the smooth steps a little under a multiple of " << kBoostFrameStep
      << ", at index 0";
    return t.str();
}

// Copies the raw lanes in the order left, centre, right, keeping positions and dropping normals.
// The interval is the mean centre spacing, closing step included, or 0 for an empty lane.
RoadInfo MakeRoadInfo(const LevelData& data) {
    RoadInfo info;
    info.lanesCount = 3;
    info.laneWidth = data.laneWidth;
    info.road = data.name;
    for (const Lane* lane : {&data.checkpointsLeft, &data.checkpointsCenter, &data.checkpointsRight}) {
        LaneInfo l;
        for (const auto& c : *lane)
            l.checkpoints.push_back(c.position);
        info.laneInfos.push_back(std::move(l));
    }
    const Lane& c = data.checkpointsCenter;
    double total = 0;
    for (size_t i = 0; i < c.size(); ++i)
        total += glm::distance(c[i].position, c[(i + 1) % c.size()].position);
    info.interval = c.empty() ? 0.0f : static_cast<float>(total / static_cast<double>(c.size()));
    return info;
}

}  // namespace Racing::RoadMeshAnalyzerEditor
