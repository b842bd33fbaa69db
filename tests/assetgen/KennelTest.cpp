// The kennel's roof is where the game stands a dog that lands on a dog house: the flat ridge on the
// grid line 20 units above the house's cell, across the house's grab box (x -4 to 24 from the
// cell's left edge). A roof drawn lower leaves the dog floating over it.
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>

namespace tw::assetgen {
namespace {

// Height above the cell's top edge of the highest clearly visible pixel in the column at x units
// from the cell's left edge, or -100 if the column is empty.
double topAt(const Sprite& s, double x) {
    const int w = s.image.width(), h = s.image.height();
    const double ppu = w / s.worldW;
    const int col = static_cast<int>((s.pivotX * s.worldW + x) * ppu);
    for (int y = 0; y < h; ++y)
        if ((s.image.row(y)[col] >> 24) > 128) return s.pivotY * s.worldH - y / ppu;
    return -100;
}

TEST(Kennel, TheRoofIsFlatOnTheGridLineOverTheGrabBox) {
    std::vector<Sprite> houses;
    for (ArtJob& j : artJobs())
        if (j.atlas == "objects")
            for (Sprite& s : j.make())
                if (s.name == "doghouse/house_00" || s.name == "doghouse/house_37") houses.push_back(std::move(s));
    ASSERT_EQ(houses.size(), 2u);
    for (const Sprite& s : houses) {
        EXPECT_NEAR(s.pivotY * s.worldH - s.worldH, -20, 1e-9) << s.name << " stands on the cell's bottom edge";
        for (double x = -3.5; x <= 20.5; x += 1) // the flag's pole rises at 22
            EXPECT_NEAR(topAt(s, x), 20, 0.8) << s.name << " at x " << x;
    }
}

} // namespace
} // namespace tw::assetgen
