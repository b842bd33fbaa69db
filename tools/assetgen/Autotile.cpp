#include "tools/assetgen/Autotile.h"

#include <algorithm>
#include <set>

namespace tw::assetgen {

uint8_t canonicalMask(uint8_t m) {
    auto need = [&](uint8_t diag, uint8_t a, uint8_t b) {
        if (!((m & a) && (m & b))) m |= diag;
    };
    need(kNE, kN, kE);
    need(kSE, kS, kE);
    need(kSW, kS, kW);
    need(kNW, kN, kW);
    return m;
}

namespace {
int openCount(uint8_t m) {
    return !(m & kN) + !(m & kE) + !(m & kS) + !(m & kW);
}
int innerCount(uint8_t m) {
    return !(m & kNE) + !(m & kSE) + !(m & kSW) + !(m & kNW);
}

std::vector<AutoPiece> buildPieces() {
    const uint8_t all = 0xff;
    // The pieces authors reach for most come first, in the order of a drawn 3x3 block.
    std::vector<uint8_t> first = {
        all,                              // 1 solid fill
        uint8_t(all & ~kN),               // 2 top edge
        uint8_t(all & ~kS),               // 3 bottom edge
        uint8_t(all & ~kW),               // 4 left edge
        uint8_t(all & ~kE),               // 5 right edge
        uint8_t(all & ~(kN | kW)),        // 6 top-left corner
        uint8_t(all & ~(kN | kE)),        // 7 top-right corner
        uint8_t(all & ~(kS | kW)),        // 8 bottom-left corner
        uint8_t(all & ~(kS | kE)),        // 9 bottom-right corner
        uint8_t(all & ~kNW),              // 10 inner corner top-left
        uint8_t(all & ~kNE),              // 11 inner corner top-right
        uint8_t(all & ~kSW),              // 12 inner corner bottom-left
        uint8_t(all & ~kSE),              // 13 inner corner bottom-right
        uint8_t(all & ~(kN | kS)),        // 14 horizontal strip
        uint8_t(all & ~(kE | kW)),        // 15 vertical strip
        uint8_t(all & ~(kN | kE | kS)),   // 16 right end of a horizontal strip
        uint8_t(all & ~(kN | kW | kS)),   // 17 left end of a horizontal strip
        uint8_t(all & ~(kN | kE | kW)),   // 18 top end of a vertical strip
        uint8_t(all & ~(kS | kE | kW)),   // 19 bottom end of a vertical strip
        uint8_t(0),                       // 20 single block
    };
    for (auto& m : first) m = canonicalMask(m);
    std::set<uint8_t> used(first.begin(), first.end());
    std::vector<uint8_t> rest;
    for (int m = 0; m < 256; ++m) {
        uint8_t c = canonicalMask(static_cast<uint8_t>(m));
        if (c == m && !used.count(c)) {
            used.insert(c);
            rest.push_back(c);
        }
    }
    std::stable_sort(rest.begin(), rest.end(), [](uint8_t a, uint8_t b) {
        if (openCount(a) != openCount(b)) return openCount(a) < openCount(b);
        if ((a & 15) != (b & 15)) return (a & 15) > (b & 15);
        if (innerCount(a) != innerCount(b)) return innerCount(a) < innerCount(b);
        return a > b;
    });
    std::vector<AutoPiece> out;
    int n = 1;
    for (uint8_t m : first) out.push_back({n++, m, 0});
    out.push_back({n++, rest[0], 0}); // 21
    out.push_back({n++, all, 1});     // 22: alternative fill (the back wall's ivy)
    for (size_t i = 1; i < rest.size(); ++i) out.push_back({n++, rest[i], 0});
    out.push_back({n++, all, 2});
    out.push_back({n++, all, 3});
    return out;
}
} // namespace

const std::vector<AutoPiece>& autoPieces() {
    static const std::vector<AutoPiece> pieces = buildPieces();
    return pieces;
}

int autoPieceNumber(uint8_t neighbours) {
    uint8_t c = canonicalMask(neighbours);
    for (const auto& p : autoPieces())
        if (p.variant == 0 && p.mask == c) return p.number;
    return 1;
}

std::string describePiece(const AutoPiece& p) {
    if (p.variant > 0) return "solid fill, alternative texture " + std::to_string(p.variant);
    std::vector<std::string> open, inner;
    if (!(p.mask & kN)) open.push_back("top");
    if (!(p.mask & kE)) open.push_back("right");
    if (!(p.mask & kS)) open.push_back("bottom");
    if (!(p.mask & kW)) open.push_back("left");
    if (!(p.mask & kNW)) inner.push_back("top-left");
    if (!(p.mask & kNE)) inner.push_back("top-right");
    if (!(p.mask & kSE)) inner.push_back("bottom-right");
    if (!(p.mask & kSW)) inner.push_back("bottom-left");
    auto join = [](const std::vector<std::string>& v) {
        std::string s;
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
        return s;
    };
    std::string d = "open: " + (open.empty() ? std::string("none") : join(open));
    if (!inner.empty()) d += "; inner corners: " + join(inner);
    return d;
}

} // namespace tw::assetgen
