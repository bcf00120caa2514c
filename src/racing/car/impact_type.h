#pragma once

namespace Racing {

// What the car touched.
enum class ImpactType { Bonus = 0, Obstacle = 10, Heart = 20, Speed = 30 };

}  // namespace Racing
