// Pictures drawn on a canvas that is too small come out with a hard, straight cut where the canvas
// ends (a key flying off the top of its burst, the dog's hop out of its basket). Trimmed pictures
// of the level objects, the dog and the front end are meant to float free, so none may touch the
// edge of the canvas it was drawn on. The scenes' full-screen sequences and the big dog house's
// rainbow, which stands on the ground, fill their canvas on purpose.
#include "tools/assetgen/Generator.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

namespace tw::assetgen {
namespace {

// Counts the clearly visible pixels along each edge of a picture.
struct EdgeInk {
    int top = 0, bottom = 0, left = 0, right = 0;
    bool any() const { return top || bottom || left || right; }
};

EdgeInk edgeInk(const Image& im) {
    constexpr uint32_t kVisible = 8; // alpha above this is more than antialiasing dust
    EdgeInk e;
    const int w = im.width(), h = im.height();
    for (int x = 0; x < w; ++x) {
        e.top += (im.row(0)[x] >> 24) > kVisible;
        e.bottom += (im.row(h - 1)[x] >> 24) > kVisible;
    }
    for (int y = 0; y < h; ++y) {
        e.left += (im.row(y)[0] >> 24) > kVisible;
        e.right += (im.row(y)[w - 1] >> 24) > kVisible;
    }
    return e;
}

TEST(Framing, FreeStandingPicturesAreNotCutByTheirCanvas) {
    const std::set<std::string> checked = {"objects", "dog", "ui", "tiles", "background"};
    std::vector<ArtJob> jobs;
    for (ArtJob& j : artJobs())
        if (checked.count(j.atlas)) jobs.push_back(std::move(j));
    std::vector<SpriteList> made(jobs.size());
    parallelFor(jobs.size(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())),
                [&](size_t i) { made[i] = jobs[i].make(); });
    size_t looked = 0;
    for (const SpriteList& list : made)
        for (const Sprite& s : list) {
            if (!s.trim) continue; // cut to size later; a tile fills its cell on purpose
            ++looked;
            const EdgeInk e = edgeInk(s.image);
            EXPECT_FALSE(e.any()) << s.name << " is cut by its canvas (visible pixels on the edge: top "
                                  << e.top << ", bottom " << e.bottom << ", left " << e.left << ", right "
                                  << e.right << ")";
        }
    EXPECT_GT(looked, 300u); // the families above really were drawn
}

} // namespace
} // namespace tw::assetgen
