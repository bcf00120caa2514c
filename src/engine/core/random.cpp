#include "engine/core/random.h"

namespace engine {
namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Rng::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Rng::Range(int a, int b) {
    if (b <= a) return a;
    // Multiply-and-shift with rejection (Lemire): the few low products that would make some results one
    // count more likely than others are drawn again, so every result is exactly as likely. For the small
    // spans the game asks for a redraw is about one in a billion, so sequences barely ever change by it.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    uint64_t product = static_cast<uint64_t>(NextU32()) * span;
    if (static_cast<uint32_t>(product) < span) {
        const uint32_t threshold = (0u - span) % span;  // 2^32 mod span
        while (static_cast<uint32_t>(product) < threshold)
            product = static_cast<uint64_t>(NextU32()) * span;
    }
    return static_cast<int>(a + static_cast<int64_t>(product >> 32));
}

float Rng::Value() {
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float Rng::Range(float a, float b) {
    return a + (b - a) * Value();
}

namespace random {
Rng& Shared() {
    static Rng rng(0x5eed);
    return rng;
}
void InitState(uint64_t seed) {
    Shared().Seed(seed);
}
}  // namespace random

}  // namespace engine
