#pragma once
// Random numbers: a seeded generator type, and the engine's one shared source.
//
// The generator is xoshiro128** seeded through splitmix64, so a seed gives the same sequence on every
// platform and compiler (the standard library's distributions do not promise that).
#include <cstdint>

namespace engine {

class Rng {
  public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // An integer from a to b - 1, each equally likely; a when b <= a (then nothing is drawn).
    int Range(int a, int b);
    // A float from a to b, both ends included.
    float Range(float a, float b);
    // A float from 0 to 1, both ends included.
    float Value();

  private:
    uint32_t s_[4];
};

// The shared source that the game's draws come from (road objects, decorations, music choice...).
namespace random {
Rng& Shared();
void InitState(uint64_t seed);
inline int Range(int a, int b) {
    return Shared().Range(a, b);
}
inline float Range(float a, float b) {
    return Shared().Range(a, b);
}
inline float Value() {
    return Shared().Value();
}
}  // namespace random

}  // namespace engine
