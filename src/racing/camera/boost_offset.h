#pragma once
// Where the parented and targeted rigs glide to when the boost starts or ends.
#include "engine/math/math.h"

namespace Racing::Camera {

// Boost on: (0, v.y * s.y / o.y, v.z * s.z / o.z), so an override keeps its proportions; a zero o.y or o.z
// (no proportion to keep) takes s.y or s.z as it is. Boost off: v when an override is in force, else o.
// o = offset, s = speedOffset, v = overridedOffset.
engine::Vec3 BoostOffsetEnd(bool isOn, engine::Vec3 o, engine::Vec3 s, engine::Vec3 v,
                            bool isOffsetOverrided);

}  // namespace Racing::Camera
