#include "engine/core/Random.h"

namespace eng {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Plain modulo over 64 bits: portable and identical on every standard library, unlike the distributions.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(gen_() % span));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0); // [0,1)
    return static_cast<float>(min + (max - min) * unit);
}

} // namespace eng
