// The numbered ground pieces: one piece for every neighbour arrangement, and pieces that join
// without a seam wherever two solid cells meet.
#include "tests/assetgen/DataFolder.h"
#include "tools/assetgen/Autotile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace tw::assetgen {
namespace {

TEST(Autotile, EveryArrangementHasExactlyOnePieceAndNumbersRunWithoutGaps) {
    std::set<uint8_t> masks;
    std::set<int> numbers;
    for (const auto& p : autoPieces()) {
        EXPECT_TRUE(numbers.insert(p.number).second);
        if (p.variant == 0) {
            EXPECT_TRUE(masks.insert(p.mask).second) << int(p.mask);
        }
    }
    EXPECT_EQ(masks.size(), 47u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()));
    for (int m = 0; m < 256; ++m) {
        int n = autoPieceNumber(static_cast<uint8_t>(m));
        const auto& p = autoPieces()[n - 1];
        EXPECT_EQ(p.mask, canonicalMask(static_cast<uint8_t>(m))) << m;
    }
    // the slot the back walls use for their overlay is an alternative fill for ground
    EXPECT_NE(autoPieces()[kBackOverlayNumber - 1].variant, 0);
}

TEST(Autotile, TheCommonPiecesHaveTheirDocumentedNumbers) {
    struct Case {
        uint8_t solid;
        int number;
    } cases[] = {
        {0xff, 1},
        {uint8_t(0xff & ~kN), 2},
        {uint8_t(0xff & ~kS), 3},
        {uint8_t(0xff & ~(kN | kW)), 6},
        {uint8_t(0xff & ~kNW), 10},
        {uint8_t(0xff & ~kSE), 13},
        {0, 20},
        {uint8_t(kS | kN), 15},                // vertical strip: open left and right
        {uint8_t(kE | kW | kSE | kSW | kNE), 14}, // horizontal strip; diagonals do not matter
    };
    for (const auto& c : cases) EXPECT_EQ(autoPieceNumber(c.solid), c.number) << int(c.solid);
}

// NAMES.md is what level authors read: its table must say what the generator draws.
TEST(Autotile, NamesDocumentDescribesEveryGroundPiece) {
    std::ifstream in(test::sourceDir() / "tools/assetgen/NAMES.md");
    ASSERT_TRUE(in);
    std::map<int, std::string> doc;
    std::regex row(R"(^\| ground(\d+) \| ([^|]+) \|)");
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            std::string d = m[2];
            while (!d.empty() && d.back() == ' ') d.pop_back();
            doc[std::stoi(m[1])] = d;
        }
    }
    ASSERT_EQ(doc.size(), autoPieces().size());
    for (const auto& p : autoPieces()) EXPECT_EQ(doc[p.number], describePiece(p)) << "ground" << p.number;
}

// Two solid cells side by side: the pixel columns either side of their shared edge must match,
// whatever the pieces (a piece that drew an outline on a solid side would show a dark seam).
TEST(Autotile, PiecesJoinWithoutSeamsAcrossSolidEdges) {
    using namespace test;
    auto atlas = parseAtlas(dataDir() / "atlases" / "tiles.atlas");
    Page page(dataDir() / "atlases" / "tiles.png");
    std::map<int, SpriteEntry> ground;
    for (const auto& [name, e] : atlas.sprites)
        if (name.rfind("ground/ground", 0) == 0) ground[std::stoi(name.substr(13))] = e;
    auto channelDiff = [](uint32_t a, uint32_t b) {
        int d = 0;
        for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
        return d;
    };
    int pairs = 0;
    for (const auto& a : autoPieces()) {
        if (a.variant != 0 || !(a.mask & kE)) continue;
        for (const auto& b : autoPieces()) {
            if (b.variant != 0 || !(b.mask & kW)) continue;
            // consistent neighbourhood: a's NE/SE cells are b's N/S cells
            bool aNE = a.mask & kNE, aSE = a.mask & kSE, bN = b.mask & kN, bS = b.mask & kS;
            bool bNW = b.mask & kNW, bSW = b.mask & kSW, aN = a.mask & kN, aS = a.mask & kS;
            if ((a.mask & kN) && (aNE != bN)) continue;
            if ((a.mask & kS) && (aSE != bS)) continue;
            if ((b.mask & kN) && (bNW != aN)) continue;
            if ((b.mask & kS) && (bSW != aS)) continue;
            const auto& ea = ground[a.number];
            const auto& eb = ground[b.number];
            int worst = 0, worstY = 0;
            for (int y = 0; y < ea.h; ++y) {
                int d = channelDiff(page.at(ea.x + ea.w - 1, ea.y + y), page.at(eb.x, eb.y + y));
                if (d > worst) {
                    worst = d;
                    worstY = y;
                }
            }
            ++pairs;
            EXPECT_LE(worst, 90) << "ground" << a.number << " | ground" << b.number << " at row " << worstY;
        }
    }
    EXPECT_GT(pairs, 100);
}

} // namespace
} // namespace tw::assetgen
