#include "engine/core/Trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The algorithm and coefficients of the float sine/cosine that glibc has used since 2.28 (written
// by Arm, BSD-licensed), evaluated in double as it is. On CPUs with FMA glibc runs a copy built
// with fused multiply-adds; the one that shows in float results is the reduction x - n pi/2, and
// reduceSmall gets that exact value rounded once with plain operations. Only IEEE +, -, * and
// conversions remain, never contracted (the build passes -ffp-contract=off), so the bits do not
// depend on the compiler, the CPU or the C library. Checked against glibc over every float.

namespace eng {
namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Sign, exponent and the top 3 fraction bits: the coarse magnitude the range checks compare.
std::uint32_t top12(float f) { return (bitsOf(f) >> 20) & 0x7ff; }

struct Poly {
    double c0, c1, c2, c3, c4; // cosine: c0 + c1 x^2 + ... + c4 x^8
    double s1, s2, s3;         // sine: x + s1 x^3 + s2 x^5 + s3 x^7
};

// The second entry gives -cos, so quadrants 2 and 3 negate the cosine for free.
constexpr Poly kPoly[2] = {
    {0x1p0, -0x1.ffffffd0c621cp-2, 0x1.55553e1068f19p-5, -0x1.6c087e89a359dp-10, 0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
    {-0x1p0, 0x1.ffffffd0c621cp-2, -0x1.55553e1068f19p-5, 0x1.6c087e89a359dp-10, -0x1.99343027bf8c3p-16,
     -0x1.555545995a603p-3, 0x1.1107605230bc4p-7, -0x1.994eb3774cf24p-13},
};
constexpr double kQuadrantSign[4] = {1, -1, -1, 1};
constexpr double kHalfPiHi = 0x1.921fb54442p0; // + kHalfPiLo = pi/2 in double, 0x1.921fb54442d18p0
constexpr double kHalfPiLo = 0xd18p-52;
constexpr double kInvHalfPiScaled = 0x1.45f306dc9c883p+23; // 2/pi * 2^24
constexpr double kPiScaled = 0x1.921fb54442d18p-62;        // 2 pi * 2^-64

// 2/pi (the same bits as 4/pi) to 192 bits, 8 new bits per entry so any 32-bit window is aligned.
constexpr std::uint32_t kInvPio4[24] = {
    0xa2,       0xa2f9,     0xa2f983,   0xa2f9836e, 0xf9836e4e, 0x836e4e44, 0x6e4e4415, 0x4e441529,
    0x441529fc, 0x1529fc27, 0x29fc2757, 0xfc2757d1, 0x2757d1f5, 0x57d1f534, 0xd1f534dd, 0xf534ddc0,
    0x34ddc0db, 0xddc0db62, 0xc0db6295, 0xdb629599, 0x6295993c, 0x95993c43, 0x993c4390, 0x3c439041,
};

// sin(x) for even n, cos(x) for odd n, |x| <= pi/4, x2 = x * x.
float poly(double x, double x2, const Poly& p, int n) {
    if ((n & 1) == 0) {
        const double x3 = x * x2;
        const double s1 = x2 * p.s3 + p.s2;
        const double x7 = x3 * x2;
        const double s = x3 * p.s1 + x;
        return static_cast<float>(x7 * s1 + s);
    }
    const double x4 = x2 * x2;
    const double c2 = x2 * p.c4 + p.c3;
    const double c1 = x2 * p.c1 + p.c0;
    const double x6 = x4 * x2;
    const double c = x4 * p.c2 + c1;
    return static_cast<float>(x6 * c2 + c);
}

// |x| < 128: x - n pi/2 with n the nearest quadrant, rounded once as a fused multiply-add would.
// pi/2 splits into 41 + 12 significant bits; with |n| < 128 both products are exact, and so is
// x - n * hi (a multiple of 2^-40 under 2^7), which leaves one rounding.
double reduceSmall(double x, int& n) {
    const double r = x * kInvHalfPiScaled;
    n = (static_cast<std::int32_t>(r) + 0x800000) >> 24;
    const double dn = n;
    return (x - dn * kHalfPiHi) - dn * kHalfPiLo;
}

// Any larger finite |x|: the fraction of x * 2/pi from a 96-bit window of 2/pi, in integers.
double reduceLarge(std::uint32_t xi, int& n) {
    const std::uint32_t* arr = &kInvPio4[(xi >> 26) & 15];
    const int shift = (xi >> 23) & 7;
    xi = ((xi & 0xffffff) | 0x800000) << shift;
    std::uint64_t res0 = static_cast<std::uint32_t>(xi * arr[0]);
    const std::uint64_t res1 = static_cast<std::uint64_t>(xi) * arr[4];
    const std::uint64_t res2 = static_cast<std::uint64_t>(xi) * arr[8];
    res0 = (res2 >> 32) | (res0 << 32);
    res0 += res1;
    const std::uint64_t q = (res0 + (1ull << 61)) >> 62;
    res0 -= q << 62;
    n = static_cast<int>(q);
    return static_cast<double>(static_cast<std::int64_t>(res0)) * kPiScaled;
}

// cosine = the sine's polynomial one quadrant on.
float sinCos(float y, bool cosine) {
    double x = y;
    const int odd = cosine ? 1 : 0;
    if (top12(y) < top12(0x1.921fb6p-1f)) { // |y| < pi/4
        if (top12(y) < top12(0x1p-12f)) return cosine ? 1.0f : y;
        return poly(x, x * x, kPoly[0], odd);
    }
    int n = 0, quadrant = 0;
    if (top12(y) < top12(120.0f)) {
        x = reduceSmall(x, n);
        quadrant = n;
    } else if (top12(y) < top12(INFINITY)) {
        const std::uint32_t xi = bitsOf(y);
        x = reduceLarge(xi, n);
        quadrant = n + static_cast<int>(xi >> 31); // the reduction dropped the sign
    } else {
        return y - y; // NaN for infinities and NaN
    }
    const Poly& p = kPoly[(quadrant & 2) ? 1 : 0];
    return poly(x * kQuadrantSign[quadrant & 3], x * x, p, n ^ odd);
}

} // namespace

float portableSin(float x) { return sinCos(x, false); }
float portableCos(float x) { return sinCos(x, true); }

} // namespace eng
