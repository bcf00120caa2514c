/*
 * Checks a level's lanes and road parts and turns the first fault it meets into one line of text;
 * an empty string means there was none. Each check returns either nothing or a Fault with a rule
 * number. CheckAll runs them in an order that later ones depend on: counts come before anything
 * that divides by them or indexes with them, finite positions before distances and the grid, raw
 * lanes before the smooth lanes compared with them. CheckLevelInvariants then puts the track's
 * name and the rule's words in front of the text.
 */
#include "racing/track/level_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

#include "racing/track/bezier.h"

namespace Racing {
namespace {

using engine::Vec3;
namespace lim = level_limits;

// Indexed by Fault::rule, so entry k must describe invariant k; 0 is no rule number, and its entry
// only fills the place.
const char* const kInvariantWords[] = {
    "",
    "invariant 1 (three raw lanes of equal count, index-aligned across the road)",
    "invariant 2 (each lane a closed loop in driving order)",
    "invariant 3 (unit normals pointing away from the road)",
    "invariant 4 (smooth lanes of equal count on the curve of the raw lanes, neighbours aligned)",
    "invariant 5 (one valid anchor per road part)",
};
constexpr int kFrameRateRule = 6;
constexpr int kInterpStepsRule = 7;

struct Fault {
    int rule;
    std::string text;
};

std::string Fmt(float v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

std::string At(const char* lane, size_t i) {
    return std::string(lane) + " at index " + std::to_string(i);
}

struct NamedLane {
    const char* name;
    const Lane* lane;
};

// Invariant 2 (and, for smooth lanes, the frame-rate rule): finite positions, no duplicate consecutive
// points, no step much longer than the lane's mean (which an open or shuffled list would show).
std::optional<Fault> CheckLoop(const NamedLane& l, float minSpacing, int minRule) {
    const Lane& lane = *l.lane;
    const size_t n = lane.size();
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = lane[i].position;
        // Written as a negated <= so that NaN, which fails every ordered comparison, is refused
        // along with infinities and far points. CheckAligned relies on this bound for the range of
        // its grid keys.
        if (!(std::fabs(p.x) <= 1e6f && std::fabs(p.y) <= 1e6f && std::fabs(p.z) <= 1e6f))
            return Fault{2, At(l.name, i) + " (position outside +-1e6 units)"};
        total += glm::distance(p, lane[(i + 1) % n].position);
    }
    // Steps of 10, 10, 10 and 50 have a mean of 20, so the last is 2.5 times the mean. The closing
    // step from the last point to point 0 counts too.
    const float maxStep = static_cast<float>(total / static_cast<double>(n)) * lim::kMaxSpacingOverMean;
    for (size_t i = 0; i < n; ++i) {
        const float d = glm::distance(lane[i].position, lane[(i + 1) % n].position);
        if (!(d >= lim::kMinRawSpacing))
            return Fault{2, At(l.name, i) + " (duplicate of the next point, " + Fmt(d) + " apart)"};
        if (!(d <= maxStep))
            return Fault{2, At(l.name, i) + " (step to the next point " + Fmt(d) + " is over " +
                                Fmt(lim::kMaxSpacingOverMean) + " x the mean)"};
        // Raw lanes come with a minSpacing of 0, which no distance falls below, so this test only
        // bites for smooth lanes, where minRule is the frame-rate rule.
        if (!(d >= minSpacing))
            return Fault{minRule, At(l.name, i) + " (step to the next point " + Fmt(d) + " below " +
                                      Fmt(minSpacing) + ")"};
    }
    return std::nullopt;
}

std::optional<Fault> CheckNormals(const NamedLane& l) {
    const Lane& lane = *l.lane;
    for (size_t i = 0; i < lane.size(); ++i) {
        const Vec3 nrm = lane[i].normal;
        const float len = glm::length(nrm);
        if (!(std::fabs(len - 1.0f) <= lim::kNormalLengthTolerance))
            return Fault{3, At(l.name, i) + " (normal length " + Fmt(len) + ")"};
        if (!(nrm.y > 0.0f)) return Fault{3, At(l.name, i) + " (normal.y " + Fmt(nrm.y) + " is not up)"};
    }
    return std::nullopt;
}

// Invariant 4, first half: smooth entry k is the closed curve at t = k / (n * interpSteps).
std::optional<Fault> CheckOnCurve(const NamedLane& smooth, const Lane& raw) {
    // CheckAll has made sure that m is the raw count times interpSteps. With 10 raw points and 4
    // steps m is 40, and entry 10 lies at t = 0.25. k stops short of m, since t = 1 would be entry
    // 0 again.
    const size_t m = smooth.lane->size();
    for (size_t k = 0; k < m; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(m);
        const Checkpoint want = Utils::Bezier::GetCheckpoint(raw, t);
        const Checkpoint& got = (*smooth.lane)[k];
        const float dp = glm::distance(want.position, got.position);
        if (!(dp <= lim::kSmoothPositionTolerance))
            return Fault{4, At(smooth.name, k) + " (" + Fmt(dp) + " off the smoothed raw lane)"};
        const float dn = glm::distance(want.normal, got.normal);
        if (!(dn <= lim::kSmoothNormalTolerance))
            return Fault{4, At(smooth.name, k) + " (normal " + Fmt(dn) + " off the smoothed raw normal)"};
    }
    return std::nullopt;
}

// Invariant 4, second half: for every entry i of `a`, the nearest entry of `b` lies within `window`
// indices of i (ties allowed). The best distance inside the window bounds the search, which looks only in
// the cells next to i's on a grid over x and z whose cells are as wide as the longest such distance (a lane's
// spacing): a handful of entries each, so the check stays linear on real tracks. Only occupied cells are
// kept, so the grid costs b's size however far the lanes spread; a lane too dense to check in bounded time
// is refused.
std::optional<Fault> CheckAligned(const NamedLane& na, const NamedLane& nb, int window) {
    const Lane& a = *na.lane;
    const Lane& b = *nb.lane;
    const int m = static_cast<int>(a.size());
    std::vector<float> best(static_cast<size_t>(m));
    float reach = 0;
    for (int i = 0; i < m; ++i) {
        // Compares squared distances and takes one root at the end. With i = 1, window = 3 and m =
        // 40 the walk starts at j = 38 and goes on to 39, 0, 1, 2, 3 and 4; m is added before the
        // second modulo because (i - window) % m is negative for small i.
        float d2 = engine::kMaxFloat;
        // b's entries i - window .. i + window, round the loop: one division to start, then steps.
        for (int o = -window, j = ((i - window) % m + m) % m; o <= window; ++o, j = j + 1 == m ? 0 : j + 1) {
            const Vec3 v = a[i].position - b[j].position;
            d2 = std::min(d2, glm::dot(v, v));
        }
        best[i] = std::sqrt(d2);
        // The longest window distance sets the cell size. An entry of b closer to a[i] than
        // best[i] is then less than one cell away in x and in z, so it must lie in the same cell
        // or one of the eight around it.
        reach = std::max(reach, best[i]);
    }
    // The box takes in both lanes, since points of a are looked up in the grid that b's points
    // fill. Height is left out: that can only add candidates, and the distance test below measures
    // all three axes.
    float x0 = engine::kMaxFloat, z0 = engine::kMaxFloat, x1 = -engine::kMaxFloat, z1 = -engine::kMaxFloat;
    for (const Lane* l : {&a, &b})
        for (const auto& c : *l) {
            x0 = std::min(x0, c.position.x), x1 = std::max(x1, c.position.x);
            z0 = std::min(z0, c.position.z), z1 = std::max(z1, c.position.z);
        }
    // Positions lie within +-1e6 (invariant 2), so with cells of at least 1e-3 a cell's key fits 64 bits.
    const float cell = std::max(reach, 1e-3f);
    // The + 1 makes room for the far edge: a width of 95 with cells of 10 gives 9 + 1 columns. At
    // the extreme, 2e6 / 1e-3 is about 2e9 columns and as many rows, and their product of 4e18
    // stays under the 9.2e18 an int64_t holds.
    const int64_t cols = static_cast<int64_t>((x1 - x0) / cell) + 1;
    const int64_t rows = static_cast<int64_t>((z1 - z0) / cell) + 1;
    auto cellOf = [&](Vec3 p) {
        const int64_t cx = std::clamp(static_cast<int64_t>((p.x - x0) / cell), int64_t{0}, cols - 1);
        const int64_t cz = std::clamp(static_cast<int64_t>((p.z - z0) / cell), int64_t{0}, rows - 1);
        return std::pair{cx, cz};
    };
    // An open-addressed table from each occupied cell to its run of b's entries, and the runs themselves:
    // each cell's entries lie together, in b's order (a counting sort by cell).
    struct Slot {
        int64_t key = -1;  // -1: empty
        int begin = 0, end = 0;
    };
    int bits = 4;
    // With at least twice as many slots as entries, half the table or more stays empty, so every
    // probe in slotOf ends, also for a cell that holds nothing. For m = 40 bits grows from 4 to 7,
    // which gives 128 slots.
    while ((size_t{1} << bits) < 2 * static_cast<size_t>(m))
        ++bits;
    const size_t slots = size_t{1} << bits;
    std::vector<Slot> table(slots);
    auto slotOf = [&](int64_t key) {
        // Fibonacci hashing: the top bits of the product, which every bit of the key stirs.
        size_t h = static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull >> (64 - bits));
        // Steps past other cells' keys and wraps by the mask, which needs slots to be a power of
        // two. The result is the cell's own slot or the empty one where it would go; the caller
        // tells them apart by key.
        while (table[h].key != -1 && table[h].key != key)
            h = (h + 1) & (slots - 1);
        return h;
    };
    std::vector<size_t> slotOfEntry(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
        const auto [cx, cz] = cellOf(b[j].position);
        const int64_t key = cz * cols + cx;
        Slot& slot = table[slotOfEntry[static_cast<size_t>(j)] = slotOf(key)];
        slot.key = key;
        ++slot.end;  // for now, the number of entries in the cell
    }
    int next = 0;
    // Turns counts into starts: counts of 2, 0 and 3 give begin 0, 2 and 2. end goes back to begin
    // and counts up again as the runs are filled.
    for (Slot& slot : table) {
        slot.begin = next;
        next += slot.end;
        slot.end = slot.begin;  // filled up to here
    }
    std::vector<int> sorted(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j)
        sorted[static_cast<size_t>(table[slotOfEntry[static_cast<size_t>(j)]].end++)] = j;
    // Counted for each entry of a on its own. It bounds the work when many points crowd into few
    // cells, where the search would grow with the square of m.
    constexpr int kMaxCandidates = 4096;
    // The runs of the nine cells around the last point's cell: the next point is often in the same one.
    std::array<std::pair<int, int>, 9> around{};
    size_t arounds = 0;  // the occupied ones among them, first in `around`
    int64_t aroundCell = -1;
    for (int i = 0; i < m; ++i) {
        const auto [cx, cz] = cellOf(a[i].position);
        if (cz * cols + cx != aroundCell) {
            aroundCell = cz * cols + cx;
            arounds = 0;
            // Stopping at the grid's edges is needed for right answers too: with 10 columns,
            // column 10 of row 2 would get key 30, which is column 0 of row 3.
            for (int64_t z = std::max<int64_t>(cz - 1, 0); z <= std::min(cz + 1, rows - 1); ++z)
                for (int64_t x = std::max<int64_t>(cx - 1, 0); x <= std::min(cx + 1, cols - 1); ++x) {
                    const Slot& slot = table[slotOf(z * cols + x)];
                    if (slot.key != -1) around[arounds++] = {slot.begin, slot.end};
                }
        }
        // Ties and rounding are forgiven by 1e-4: with a best of 5, an entry outside the window at
        // 4.99995 passes and one at 4.99 does not. A best below 1e-4 gives a limit of 0, which
        // nothing undercuts.
        const float r = std::max(best[i] - 1e-4f, 0.0f);
        const float limit = r * r;  // squared: an entry outside the window must not come closer than this
        int examined = 0;
        for (size_t run = 0; run < arounds; ++run) {
            for (int k = around[run].first, end = around[run].second; k < end; ++k) {
                if (++examined > kMaxCandidates)
                    return Fault{4, At(na.name, i) + " (lanes too dense to check their alignment)"};
                const int j = sorted[static_cast<size_t>(k)];
                const Vec3 v = a[i].position - b[j].position;
                if (!(glm::dot(v, v) < limit)) continue;
                if (Checkpoint::GetOffsetCycled(b, j, i) <= window) continue;
                return Fault{4, At(na.name, i) + " (nearest entry of " + nb.name + " is index " +
                                    std::to_string(j) + ", more than interpSteps away)"};
            }
        }
    }
    return std::nullopt;
}

std::optional<Fault> CheckRawLanes(const LevelData& d) {
    const size_t n = d.checkpointsCenter.size();
    if (d.checkpointsLeft.size() != n || d.checkpointsRight.size() != n)
        return Fault{1,
                     "raw counts differ: checkpointsLeft " + std::to_string(d.checkpointsLeft.size()) +
                         ", checkpointsCenter " + std::to_string(n) + ", checkpointsRight " +
                         std::to_string(d.checkpointsRight.size()) + " at index " +
                         std::to_string(std::min({n, d.checkpointsLeft.size(), d.checkpointsRight.size()}))};
    if (n < static_cast<size_t>(lim::kMinRawCount))
        return Fault{1, "only " + std::to_string(n) + " raw checkpoints, at least " +
                            std::to_string(lim::kMinRawCount) + " needed at index " + std::to_string(n)};
    const float w = d.laneWidth;
    if (!(w >= lim::kMinLaneWidth && w <= lim::kMaxLaneWidth))
        return Fault{1, "laneWidth " + Fmt(w) + " outside " + Fmt(lim::kMinLaneWidth) + ".." +
                            Fmt(lim::kMaxLaneWidth) + " at index 0"};
    return std::nullopt;
}

std::optional<Fault> CheckCrossSections(const LevelData& d) {
    const Lane& c = d.checkpointsCenter;
    const size_t n = c.size();
    const float w = d.laneWidth;
    for (size_t i = 0; i < n; ++i) {
        const float dl = glm::distance(d.checkpointsLeft[i].position, c[i].position);
        const float dr = glm::distance(d.checkpointsRight[i].position, c[i].position);
        // For a lane width of 10 a side lane must lie 5 to 15 from the centre point of the same
        // index.
        if (!(dl >= 0.5f * w && dl <= 1.5f * w))
            return Fault{1, At("checkpointsLeft", i) + " (" + Fmt(dl) + " from the centre, lane width " +
                                Fmt(w) + ")"};
        if (!(dr >= 0.5f * w && dr <= 1.5f * w))
            return Fault{1, At("checkpointsRight", i) + " (" + Fmt(dr) + " from the centre, lane width " +
                                Fmt(w) + ")"};
        const Vec3 toLeft = d.checkpointsLeft[i].position - c[i].position;
        const Vec3 toRight = d.checkpointsRight[i].position - c[i].position;
        const Vec3 forward = c[(i + 1) % n].position - c[(i + n - 1) % n].position;
        // With up (0, 1, 0) and forward (0, 0, 1) this is (1, 0, 0), so checkpointsLeft then needs
        // a positive x offset and checkpointsRight a negative one. Only the signs are used, so the
        // vectors need not have unit length.
        const Vec3 driversRight = glm::cross(engine::kUp, forward);
        if (!(glm::dot(toLeft, driversRight) > 0.0f && glm::dot(toRight, driversRight) < 0.0f))
            return Fault{1, At("checkpointsLeft", i) +
                                " (lane 0 must lie on the driver's right, lane 2 on "
                                "the left)"};
    }
    return std::nullopt;
}

std::optional<Fault> CheckRoadParts(const LevelData& d) {
    const int n = static_cast<int>(d.checkpointsCenter.size());
    const int m = static_cast<int>(d.checkpointsCenterSmooth.size());
    const size_t parts = d.roadParts.size();
    if (d.nearestRoadCheckpoints.size() != parts)
        return Fault{5, "nearestRoadCheckpoints has " + std::to_string(d.nearestRoadCheckpoints.size()) +
                            " entries for " + std::to_string(parts) + " road parts at index " +
                            std::to_string(std::min(parts, d.nearestRoadCheckpoints.size()))};
    for (size_t k = 0; k < parts; ++k) {
        const int a = d.nearestRoadCheckpoints[k];
        const RoadPartData& p = d.roadParts[k];
        if (a < 0 || a >= n)
            return Fault{5, At("nearestRoadCheckpoints", k) + " (" + std::to_string(a) + " is outside 0.." +
                                std::to_string(n - 1) + ")"};
        if (p.anchor != a)
            return Fault{5, At("roadParts", k) + " (anchor " + std::to_string(p.anchor) +
                                " differs from nearestRoadCheckpoints " + std::to_string(a) + ")"};
        if (p.smoothBegin < 0 || p.smoothBegin >= m || p.smoothEnd < 0 || p.smoothEnd >= m)
            return Fault{5, At("roadParts", k) + " (smooth range " + std::to_string(p.smoothBegin) + ".." +
                                std::to_string(p.smoothEnd) + " outside 0.." + std::to_string(m - 1) + ")"};
        // The last part is compared with the first, so the ranges form a closed chain without
        // gaps. A lone part is its own neighbour and must therefore begin and end at the same
        // index.
        const RoadPartData& next = d.roadParts[(k + 1) % parts];
        if (p.smoothEnd != next.smoothBegin)
            return Fault{5, At("roadParts", k) + " (ends at smooth index " + std::to_string(p.smoothEnd) +
                                " but the next part begins at " + std::to_string(next.smoothBegin) + ")"};
        // smoothEnd is exclusive, so equal ends mean an empty range; a lone part is excepted, as
        // its equal ends stand for the whole loop.
        if (parts > 1 && p.smoothBegin == p.smoothEnd)
            return Fault{5, At("roadParts", k) + " (covers no smooth checkpoint)"};
        // The smooth index of raw entry a: smooth 0 is raw 1 (t = 0 of the closed curve gives entry 1).
        const int s = ((a - 1 + n) % n) * d.interpSteps;
        // Both are counted forward round the loop. With n = 10 and interpSteps = 4, m is 40: a
        // part from 36 to 4 has length 8, anchor 0 has s = 36 and lies 0 into it, anchor 1 has s =
        // 0 and lies 4 into it.
        const int len = ((p.smoothEnd - p.smoothBegin) % m + m) % m;
        const int into = ((s - p.smoothBegin) % m + m) % m;
        if (parts > 1 && into >= len)
            return Fault{5, At("roadParts", k) + " (anchor " + std::to_string(a) + " lies outside the part)"};
    }
    if (d.roadChangeOffsetId < 0)
        return Fault{
            5, "roadChangeOffsetId " + std::to_string(d.roadChangeOffsetId) + " is negative at index 0"};
    if (parts > 1) {
        for (size_t k = 0; k < parts; ++k) {
            // A gap of 3 allows a roadChangeOffsetId of at most 2. The last part is measured to
            // the first, across the start of the loop.
            const int gap = Checkpoint::GetOffsetCycled(d.checkpointsCenter, d.nearestRoadCheckpoints[k],
                                                        d.nearestRoadCheckpoints[(k + 1) % parts]);
            if (d.roadChangeOffsetId >= gap)
                return Fault{5, At("roadParts", k) + " (roadChangeOffsetId " +
                                    std::to_string(d.roadChangeOffsetId) + " is not below the anchor gap " +
                                    std::to_string(gap) +
                                    " to the next part, so switching would skip parts)"};
        }
    }
    return std::nullopt;
}

std::optional<Fault> CheckAll(const LevelData& d) {
    // Comes first because interpSteps is multiplied into the expected smooth count and serves as
    // CheckAligned's window; a negative one would turn into a huge size_t.
    if (d.interpSteps < lim::kMinInterpSteps || d.interpSteps > lim::kMaxInterpSteps)
        return Fault{kInterpStepsRule, "interpSteps " + std::to_string(d.interpSteps) + " at index 0"};
    if (auto f = CheckRawLanes(d)) return f;
    const NamedLane raw[3] = {{"checkpointsLeft", &d.checkpointsLeft},
                              {"checkpointsCenter", &d.checkpointsCenter},
                              {"checkpointsRight", &d.checkpointsRight}};
    const NamedLane smooth[3] = {{"checkpointsLeftSmooth", &d.checkpointsLeftSmooth},
                                 {"checkpointsCenterSmooth", &d.checkpointsCenterSmooth},
                                 {"checkpointsRightSmooth", &d.checkpointsRightSmooth}};
    for (const auto& l : raw)
        if (auto f = CheckLoop(l, 0.0f, 2)) return f;
    if (auto f = CheckCrossSections(d)) return f;
    for (const auto& l : raw)
        if (auto f = CheckNormals(l)) return f;
    // 10 raw points at 4 steps call for 40 entries in each smooth lane. CheckAligned uses one
    // lane's count to index another, so the sizes are settled before it runs.
    const size_t m = d.checkpointsCenter.size() * static_cast<size_t>(d.interpSteps);
    for (const auto& l : smooth)
        if (l.lane->size() != m)
            return Fault{4, std::string(l.name) + " has " + std::to_string(l.lane->size()) + " entries, " +
                                std::to_string(m) + " (raw count x interpSteps) expected at index " +
                                std::to_string(std::min(m, l.lane->size()))};
    for (const auto& l : smooth)
        if (auto f = CheckLoop(l, lim::kMinSmoothSpacing, kFrameRateRule)) return f;
    for (const auto& l : smooth)
        if (auto f = CheckNormals(l)) return f;
    for (int k = 0; k < 3; ++k)
        if (auto f = CheckOnCurve(smooth[k], *raw[k].lane)) return f;
    // Being nearest is not mutual, so each side lane is held against the centre and the centre
    // against it. The side lanes are not compared with each other.
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}};
    for (auto [x, y] : pairs)
        if (auto f = CheckAligned(smooth[x], smooth[y], d.interpSteps)) return f;
    return CheckRoadParts(d);
}

}  // namespace

std::string CheckLevelInvariants(const LevelData& d) {
    const std::optional<Fault> f = CheckAll(d);
    if (!f) return {};
    std::string rule;
    if (f->rule >= 1 && f->rule <= 5) rule = kInvariantWords[f->rule];
    if (f->rule == kFrameRateRule) rule = "frame-rate rule (smooth spacing >= 4.05 units on every lane)";
    if (f->rule == kInterpStepsRule) rule = "interpSteps in 2..100";
    std::string out =
        (d.name.empty() ? std::string("(unnamed track)") : d.name) + ": " + rule + ": " + f->text;
    // The track's name comes from the data and may hold line breaks, which would split the
    // one-line message.
    for (char& ch : out)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return out;
}
}  // namespace Racing
