#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Trig.h"

namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float fromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

struct Case {
    std::uint32_t x, sin, cos;
    const char* what;
};

// The bits the desktop build has always given (and every replay was recorded with). Most are
// inputs where the browser build's C library rounds the other way, so a build that falls back to
// its own std::sin/std::cos, or rounds the reduction x - n pi/2 twice, fails here.
const Case kCases[] = {
    {0x44e7fedc, 0x3f2834a1, 0xbf40fbf2, "camera shake at step 1655 (1655 * 3.14 / 2.8)"},
    {0x3dfa35de, 0x3df996a4, 0x3f7e1781, "7 degrees"},
    {0x3f3de44e, 0x3f2cf37b, 0x3f3cbe35, "42.5 degrees"},
    {0x3f4fc395, 0x3f39b222, 0x3f303802, "46.5 degrees"},
    {0x3fe85697, 0x3f78654d, 0xbe77ba66, "104 degrees"},
    {0x401cf0a4, 0x3f22d607, 0xbf458930, "140.5 degrees"},
    {0xbea9c91f, 0xbea6b0df, 0x3f720d81, "-19 degrees"},
    {0xc087db3f, 0x3f649a45, 0xbee6734c, "-243.25 degrees"},
    {0x418a3ade, 0xbf800000, 0xb784f770, "near 11 pi / 2: cos needs the reduction rounded once"},
    {0x42a97360, 0x3dc7b08a, 0xbf7ec7ba, "sin needs the reduction rounded once"},
    {0xc2a35c07, 0x3adaa3b4, 0x3f7fffe9, "negative, near a multiple of pi"},
    {0x7e967699, 0x3f7d39e2, 0x3e1655cd, "1e38: the long reduction"},
    {0x39800000, 0x39800000, 0x3f800000, "tiny: sin x = x, cos x = 1"},
    {0x80000000, 0x80000000, 0x3f800000, "-0 keeps its sign"},
};

TEST(PortableTrig, GivesTheDesktopBitsWhereLibrariesPart) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bitsOf(eng::portableSin(fromBits(c.x))), c.sin);
        EXPECT_EQ(bitsOf(eng::portableCos(fromBits(c.x))), c.cos);
    }
}

// Every exponent and both signs, against double precision: a wrong coefficient or a wrong word
// of the 2/pi table shows here as an error far over one unit in the last place.
TEST(PortableTrig, StaysWithinOneUlpEverywhere) {
    for (std::uint32_t u = 0; u < 0x7f800000u; u += 0x1fffu) {
        for (const std::uint32_t bits : {u, u | 0x80000000u}) {
            const float x = fromBits(bits);
            const float sinRef = static_cast<float>(std::sin(static_cast<double>(x)));
            const float cosRef = static_cast<float>(std::cos(static_cast<double>(x)));
            const float s = eng::portableSin(x), c = eng::portableCos(x);
            ASSERT_LE(std::fabs(s - sinRef), std::nextafter(std::fabs(sinRef), 2.0f) - std::fabs(sinRef))
                << "sin of " << x;
            ASSERT_LE(std::fabs(c - cosRef), std::nextafter(std::fabs(cosRef), 2.0f) - std::fabs(cosRef))
                << "cos of " << x;
        }
    }
}

TEST(PortableTrig, NotANumberForInfinityAndNaN) {
    for (const float x : {INFINITY, -INFINITY, NAN}) {
        EXPECT_TRUE(std::isnan(eng::portableSin(x)));
        EXPECT_TRUE(std::isnan(eng::portableCos(x)));
    }
}

} // namespace
