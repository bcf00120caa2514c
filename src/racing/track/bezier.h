#pragma once
// Curves through points: the closed uniform Catmull-Rom curve through a lane, a
// quadratic Bezier, and an open Catmull-Rom spline with its control-point helper.
//
// Stateless and pure: no operation changes its inputs, every result is a new value. All arithmetic is in
// single-precision floats, in one fixed order, so results are the same bit for bit
// on a compiler that does not contract multiply-adds.
#include <vector>

#include "racing/track/checkpoint.h"

namespace Racing::Utils {

class Bezier {
  public:
    // The point at parameter t in [0, 1] of the closed curve through `checkpoints` (at least 1 entry).
    // t = 0 and t = 1 both give entry 1 (mod n); t runs through entries 2, 3, ..., n - 1, 0 in between.
    // The normal is blended from the two control points nearest to the position, normalised, or the zero
    // vector when the blend vanishes or is undefined. Indexes the list modulo n and never copies it.
    // An empty list gives a default Checkpoint; a negative or NaN t is evaluated as the first segment.
    static Checkpoint GetCheckpoint(const Lane& checkpoints, float t);

    // Quadratic Bezier of pts[0..2] (at least 3 entries) at t clamped to [0, 1].
    static engine::Vec3 GetPoint3(const std::vector<engine::Vec3>& pts, float t);

    // Open Catmull-Rom curve through pts (at least 4 entries): pts[1] at t = 0, pts[L - 2] at t = 1; t is
    // not clamped beyond the last segment. A negative or NaN t is evaluated on the first segment.
    static engine::Vec3 GetPoint4(const std::vector<engine::Vec3>& pts, float t);

    // Control points for GetPoint4 from a path of at least 2 points, with `offset` (>= 1) entries added:
    // with offset 2, each end mirrored about its neighbour, or for a closed path (first and last point
    // coincide) wrapped round the joint. A shorter path or an offset below 1 gives an empty array.
    static std::vector<engine::Vec3> PathControlPoints(const std::vector<engine::Vec3>& path, int offset);

    // The uniform Catmull-Rom segment CR(C0, C1, C2, C3, u), coordinate by coordinate.
    static engine::Vec3 CatmullRom(engine::Vec3 c0, engine::Vec3 c1, engine::Vec3 c2, engine::Vec3 c3,
                                   float u);
};

namespace detail {
// The literal form of GetCheckpoint, which copies the list into the extended list E on every
// call (linear in n). Kept only so the benchmark can report what indexing modulo n saves, and so a test
// can check both give identical results.
Checkpoint GetCheckpointCopying(const Lane& checkpoints, float t);
}  // namespace detail

}  // namespace Racing::Utils
