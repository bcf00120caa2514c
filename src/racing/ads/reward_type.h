#pragma once
// What a rewarded ad unlocks.
namespace Racing::AdMob {

enum class RewardType : int { Car = 0, Map = 10 };

}  // namespace Racing::AdMob
