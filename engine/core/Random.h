#pragma once
#include <cstdint>
#include <random>

namespace eng {

// Seeded random numbers; the seed is recorded with replays so a run repeats exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed), seed_(seed) {}
    void reseed(std::uint64_t seed) { gen_.seed(seed); seed_ = seed; }
    std::uint64_t seed() const { return seed_; }
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float range(float min, float max);

private:
    std::mt19937_64 gen_;
    std::uint64_t seed_;
};

} // namespace eng
