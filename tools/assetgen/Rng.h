// Small seeded random numbers: the same seed gives the same art on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace tw::assetgen {

class Rng {
public:
    // Seed 0 is replaced by the constant, so both give the same sequence; the first number is
    // drawn and dropped.
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9e3779b97f4a7c15ull) { next(); }
    explicit Rng(const std::string& seed) : Rng(hash(seed)) {}

    uint64_t next() {
        // splitmix64
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The top 53 bits, scaled by 2^-53, give a value from 0 up to but not including 1.
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    // n must be positive; results run from 0 to n - 1.
    int below(int n) { return static_cast<int>(uniform() * n); }

    static uint64_t hash(const std::string& s) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        return h;
    }

private:
    uint64_t s_;
};

} // namespace tw::assetgen
