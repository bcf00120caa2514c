/*
 * Picks the end point of a boost's offset glide.
 */
#include "racing/camera/boost_offset.h"

namespace Racing::Camera {

engine::Vec3 BoostOffsetEnd(bool isOn, engine::Vec3 o, engine::Vec3 s, engine::Vec3 v,
                            bool isOffsetOverrided) {
    if (!isOn) return isOffsetOverrided ? v : o;
    // With o.y 4, s.y 6 and v.y 2, y is 3.
    const float y = o.y != 0 ? v.y * (s.y / o.y) : s.y;
    const float z = o.z != 0 ? v.z * (s.z / o.z) : s.z;
    return {0, y, z};
}

}  // namespace Racing::Camera
