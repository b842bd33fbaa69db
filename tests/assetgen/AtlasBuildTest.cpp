// Packing, trimming and border extrusion, on small fixtures where a fault would show.
#include "tools/assetgen/Atlas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw::assetgen {
namespace {

// Tests the atlas builder on inputs small enough to work out by hand. packRects gets bare sizes
// and is judged by bounds, spacing and fill; trimSprite gets one drawn rectangle that must stay
// put while the pivot is rewritten; buildAtlas gets a short list, and its text index is parsed
// back to find the pixels to compare. Each test builds its own input, so their order does not
// matter.
TEST(PackRects, KeepsEveryPictureInsideThePageWithItsBorderFree) {
    std::vector<std::pair<int, int>> sizes;
    for (int i = 0; i < 140; ++i) sizes.emplace_back(7 + (i * 37) % 90, 5 + (i * 53) % 70);
    sizes.emplace_back(600, 12);
    sizes.emplace_back(3, 400);
    AtlasLayout l = packRects(sizes, 2, 4096);
    ASSERT_EQ(l.rects.size(), sizes.size());
    for (size_t i = 0; i < l.rects.size(); ++i) {
        const auto& r = l.rects[i];
        EXPECT_EQ(r.w, sizes[i].first);
        EXPECT_EQ(r.h, sizes[i].second);
        EXPECT_GE(r.x, 2);
        EXPECT_GE(r.y, 2);
        EXPECT_LE(r.x + r.w + 2, l.width);
        EXPECT_LE(r.y + r.h + 2, l.height);
        for (size_t j = i + 1; j < l.rects.size(); ++j) {
            const auto& q = l.rects[j];
            // Two pictures need a gap of 4 along at least one axis, 2 pixels of border for each.
            // With r.x = 2 and r.w = 10, q.x must be 16 or more: r's border fills columns 12 and
            // 13, q's fills 14 and 15.
            bool apart = r.x + r.w + 4 <= q.x || q.x + q.w + 4 <= r.x || r.y + r.h + 4 <= q.y || q.y + q.h + 4 <= r.y;
            ASSERT_TRUE(apart) << i << " and " << j;
        }
    }
    // not wastefully large: at least half the page is pictures
    double used = 0;
    for (const auto& s : sizes) used += double(s.first + 4) * (s.second + 4);
    EXPECT_GT(used / (double(l.width) * l.height), 0.5);
}

TEST(PackRects, RefusesPicturesThatCannotFitOnePage) {
    EXPECT_THROW(packRects({{5000, 10}}, 2, 4096), std::runtime_error);
    // Each of these fits a page alone, but with borders only 4 go across and 4 down, 16 in all, so
    // 300 must throw.
    std::vector<std::pair<int, int>> many(300, {1000, 1000});
    EXPECT_THROW(packRects(many, 2, 4096), std::runtime_error);
}

// A dot drawn off-centre must stay at the same place relative to the pivot after trimming.
TEST(TrimSprite, CutsTransparentBordersWithoutMovingTheArt) {
    // At 5 pixels per unit the dot's edges fall on whole pixels (x 70 to 80, y 10 to 25), so no
    // half-transparent fringe widens the trimmed box.
    Sprite s = makeSprite("fixture", 20, 10, 5, 10, 5, [](cairo_t* cr) {
        cairo_rectangle(cr, 14, 2, 2, 3);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_fill(cr);
    });
    // Starting x0 at the width lets min find the leftmost column with any alpha. That gives 70 *
    // 20 / 100 - 10 = 4 units before trimming and 0 - (-4) = 4 after.
    auto dotFromPivot = [](const Sprite& sp) {
        // left edge of the visible area relative to the pivot, in world units
        int x0 = sp.image.width();
        for (int y = 0; y < sp.image.height(); ++y)
            for (int x = 0; x < sp.image.width(); ++x)
                if ((sp.image.pixel(x, y) >> 24) != 0) x0 = std::min(x0, x);
        return x0 * sp.worldW / sp.image.width() - sp.pivotX * sp.worldW;
    };
    double before = dotFromPivot(s);
    trimSprite(s);
    EXPECT_EQ(s.image.width(), 10);
    EXPECT_EQ(s.image.height(), 15);
    EXPECT_NEAR(s.worldW, 2, 1e-9);
    EXPECT_NEAR(s.worldH, 3, 1e-9);
    EXPECT_NEAR(dotFromPivot(s), before, 1e-9);
    EXPECT_NEAR(s.pivotX * s.worldW, -4, 1e-9); // the pivot now lies left of the picture
    EXPECT_NEAR(s.pivotY * s.worldH, 3, 1e-9);
}

TEST(BuildAtlas, ExtrudesEdgesSharesIdenticalPicturesAndWritesTheIndex) {
    SpriteList list;
    auto solid = [](double r, double g, double b) {
        // Captures by value, because r, g and b belong to the outer lambda's call and are gone
        // when the drawing runs.
        return [=](cairo_t* cr) {
            cairo_set_source_rgb(cr, r, g, b);
            cairo_paint(cr);
        };
    };
    list.push_back(makeSprite("a/red", 4, 4, 2, 0, 0, solid(1, 0, 0)));
    list.push_back(makeSprite("a/blue", 3, 2, 2, 1.5, 1, solid(0, 0, 1)));
    list.push_back(makeSprite("a/red_again", 4, 4, 2, 0, 0, solid(1, 0, 0)));
    AtlasPage page = buildAtlas("fixture", list);
    EXPECT_EQ(page.info.sprites, 3u);
    std::istringstream in(page.index);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "# tumblewag atlas 1");
    std::getline(in, line);
    EXPECT_EQ(line, "image fixture.png " + std::to_string(page.info.width) + " " + std::to_string(page.info.height));
    std::map<std::string, std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string kind, name;
        ls >> kind >> name;
        ASSERT_EQ(kind, "sprite");
        // The order is x, y, w, h, pivot x and y, world width and height; a row with too few
        // numbers leaves zeros at the end.
        std::vector<double> v(8);
        for (auto& x : v) ls >> x;
        rows[name] = v;
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows["a/red"], rows["a/red_again"]);
    EXPECT_EQ(rows["a/blue"][4], 0.5); // pivot fractions
    EXPECT_EQ(rows["a/blue"][5], 0.5);
    EXPECT_EQ(rows["a/blue"][6], 3);   // world size
    EXPECT_EQ(rows["a/blue"][7], 2);
    // every pixel of the 2-pixel border repeats the nearest edge pixel
    for (const auto& [name, v] : rows) {
        int x = static_cast<int>(v[0]), y = static_cast<int>(v[1]), w = static_cast<int>(v[2]), h = static_cast<int>(v[3]);
        // The pictures are one flat colour, so a single pixel can stand for whichever edge pixel
        // is nearest.
        uint32_t inside = page.image.pixel(x, y);
        for (int dy = -2; dy < h + 2; ++dy)
            for (int dx = -2; dx < w + 2; ++dx) EXPECT_EQ(page.image.pixel(x + dx, y + dy), inside) << name;
    }
}

} // namespace
} // namespace tw::assetgen
