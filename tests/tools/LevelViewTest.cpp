#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "game/core/GameController.h"
#include "game/dog/DogController.h"
#include "game/level/LevelReader.h"
#include "tests/support/ScratchDir.h"
#include "tools/levelview/LevelView.h"

namespace tw::levelview {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> dataDirs() {
    std::vector<fs::path> dirs;
    std::stringstream ss(std::getenv("TUMBLEWAG_DATA") ? std::getenv("TUMBLEWAG_DATA") : "");
    for (std::string part; std::getline(ss, part, ':');)
        if (!part.empty()) dirs.emplace_back(part);
    return dirs;
}

fs::path fixture(const std::string& name) {
    const char* f = std::getenv("TUMBLEWAG_TEST_FIXTURES");
    return fs::path(f && *f ? f : fs::path(__FILE__).parent_path().parent_path() / "fixtures") / "levelview" / name;
}

// A picture's pixels as 0xAARRGGBB (premultiplied, as cairo keeps them).
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Image load(const fs::path& png, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    Image img;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        img.w = w < 0 ? cairo_image_surface_get_width(s) : w;
        img.h = h < 0 ? cairo_image_surface_get_height(s) : h;
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                img.px.push_back(*reinterpret_cast<const std::uint32_t*>(data + (y0 + y) * stride + 4 * (x0 + x)));
    }
    cairo_surface_destroy(s);
    return img;
}

// The crate's own picture, as the art generator wrote it into the tiles atlas.
Image cratePicture() {
    for (const fs::path& d : dataDirs()) {
        std::ifstream index(d / "atlases" / "tiles.atlas");
        for (std::string line; std::getline(index, line);) {
            std::istringstream ls(line);
            std::string kind, name;
            int x = 0, y = 0, w = 0, h = 0;
            if (ls >> kind >> name >> x >> y >> w >> h && name == "tiles/grab_tile1")
                return load(d / "atlases" / "tiles.png", x, y, w, h);
        }
    }
    return {};
}

class LevelView : public testing::Test {
protected:
    void SetUp() override {
        // The viewer's scratch folder goes under TMPDIR: the test sees that it is gone afterwards.
        oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", tmp_.path().c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_.empty()) unsetenv("TMPDIR");
        else setenv("TMPDIR", oldTmp_.c_str(), 1);
    }
    ViewRequest request() {
        ViewRequest rq;
        rq.dataDirs = dataDirs();
        rq.out = out_.path() / "view.png";
        return rq;
    }
    testsupport::ScratchDir tmp_{"levelview-tmp"}, out_{"levelview-out"};
    std::string oldTmp_;
};

TEST_F(LevelView, PaintsALevelFileWithTheGamesArtWhereConstructionPutIt) {
    ViewRequest rq = request();
    rq.file = fixture("view_room.xml");
    rq.index = 1; // not a name of the level list: shown as level 1
    // The tiles atlas holds 5 pixels per unit: painted at that scale, a tile is its picture exactly.
    rq.pixelsPerUnit = 5;
    const ViewResult r = render(rq);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    EXPECT_EQ(r.width, 8 * 20 * 5);
    EXPECT_EQ(r.height, 17 * 20 * 5);
    Image pic = load(rq.out);
    ASSERT_EQ(pic.w, r.width);
    ASSERT_EQ(pic.h, r.height);

    // The crate at (3, 12) is its picture, pixel for pixel.
    const Image crate = cratePicture();
    ASSERT_EQ(crate.w, 100);
    int worst = 0, opaque = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            for (int shift : {0, 8, 16, 24}) {
                if ((crate.at(x, y) >> 24) != 0xff) continue; // its rounded corners show what is behind
                opaque += shift == 0;
                worst = std::max(worst, std::abs(static_cast<int>((pic.at(300 + x, 1200 + y) >> shift) & 0xff) -
                                                 static_cast<int>((crate.at(x, y) >> shift) & 0xff)));
            }
    EXPECT_GT(opaque, 9000);
    EXPECT_LE(worst, 2) << "the crate's cell does not show the crate";

    // Rock above and below, sky between, and the cyan gem beside the crate: opaque everywhere.
    auto rgb = [&](int x, int y) { return pic.at(x, y) & 0xffffff; };
    for (int x = 0; x < pic.w; x += 37)
        for (int y = 0; y < pic.h; y += 41) EXPECT_EQ(pic.at(x, y) >> 24, 0xffu) << x << "," << y;
    const std::uint32_t sky = rgb(400, 650), rock = rgb(400, 150);
    EXPECT_NE(sky, rock);
    EXPECT_NE(rgb(400, 1550), sky); // the floor's rock
    const std::uint32_t gem = rgb(450, 1250);
    EXPECT_GT(gem & 0xff, 0x90u) << std::hex << gem;            // blue
    EXPECT_GT((gem >> 8) & 0xff, 0x90u) << std::hex << gem;     // green
    EXPECT_LT((gem >> 16) & 0xff, 0x90u) << std::hex << gem;    // little red

    // Nothing of the run is left behind.
    EXPECT_TRUE(fs::is_empty(tmp_.path()));
}

TEST_F(LevelView, AFlatPictureLeavesTheRestOfTheLevelDrawn) {
    // A resting knife's blade is scaled to nothing; the crate and the floor drawn after it must
    // still come out as in the same room without the knife.
    ViewRequest rq = request();
    rq.index = 1;
    rq.pixelsPerUnit = 1;
    rq.file = fixture("view_room.xml");
    ASSERT_EQ(render(rq).error, "");
    const Image plain = load(rq.out);
    rq.file = fixture("view_knife.xml");
    rq.out = out_.path() / "knife.png";
    const ViewResult r = render(rq);
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    const Image knife = load(rq.out);
    ASSERT_EQ(knife.px.size(), plain.px.size());
    int differ = 0;
    for (int y = 12 * 20; y < 14 * 20; ++y) // the crate's row and the floor's top row
        for (int x = 0; x < knife.w; ++x) differ += knife.at(x, y) != plain.at(x, y);
    EXPECT_EQ(differ, 0);
}

TEST_F(LevelView, PutsTheStripsLevelsSideBySideAndMarksTheGrid) {
    ViewRequest rq = request();
    rq.first = 0;
    rq.last = 2;
    rq.pixelsPerUnit = 0.5f;
    const ViewResult plain = render(rq);
    ASSERT_EQ(plain.error, "");
    int width = 0; // of the three levels' files, in tiles
    std::vector<int> lefts;
    for (const char* name : {"t_easystart", "cp_1", "t_mines_spikes_intro"})
        for (const fs::path& d : dataDirs()) {
            std::ifstream in(d / "levels" / (std::string(name) + ".xml"));
            if (!in) continue;
            std::stringstream text;
            text << in.rdbuf();
            lefts.push_back(width * 20 / 2);
            width += LevelReader::read(text.str()).w;
            break;
        }
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_EQ(plain.width, width * 20 / 2);
    EXPECT_EQ(plain.height, 170);
    const Image a = load(rq.out);

    rq.grid = true;
    rq.out = out_.path() / "grid.png";
    const ViewResult grid = render(rq);
    ASSERT_EQ(grid.error, "");
    const Image b = load(rq.out);
    ASSERT_EQ(a.px.size(), b.px.size());
    // The same picture under the grid: most pixels stay, the lines change some in every level.
    for (int levelLeft : lefts) {
        int changed = 0;
        for (int y = 0; y < 170; ++y) changed += a.at(levelLeft, y) != b.at(levelLeft, y);
        EXPECT_GT(changed, 150) << "no boundary line at x " << levelLeft;
    }
}

// A short run recorded as the app records one that starts at level 0: once the dog is awake,
// one swipe up from the basket to the ceiling.
fs::path recordRun(const fs::path& folder) {
    const fs::path replay = folder / "run.replay";
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.lockstep = true;
    cfg.mute = true;
    cfg.quietLog = true;
    cfg.dataDirs = dataDirs();
    cfg.prefsDir = folder / "prefs";
    cfg.recordFile = replay;
    Session session({cfg, {}, 0});
    eng::Engine& e = session.engine();
    GameController* gc = GameController::instance;
    e.runFrame(); // the pad starts the wake-up in its first step
    for (int f = 0; f < 600 && !(gc && gc->dog && gc->dog->autoStartTimer == 0); ++f) e.runFrame();
    eng::InputState up{};
    up.keysDown = static_cast<std::uint32_t>(eng::Key::Up);
    e.injectInput(up);
    for (int f = 0; f < 150; ++f) e.runFrame();
    return replay;
}

TEST_F(LevelView, DrawsTheHeadPathOfAReplay) {
    testsupport::ScratchDir run("levelview-run");
    ViewRequest rq = request();
    rq.replay = recordRun(run.path());
    const HeadPath path = playReplay(rq.replay, rq.dataDirs);
    ASSERT_EQ(path.error, "");
    ASSERT_EQ(path.lives.size(), 1u);
    const std::vector<HeadPoint>& head = path.lives.front();
    ASSERT_GT(head.size(), 10u);
    // From the basket on the first pad (column 4) straight up to the ceiling (row 3's bottom edge).
    EXPECT_EQ(head.front().level, 0);
    EXPECT_EQ(head.back().level, 0);
    EXPECT_NEAR(head.front().x, 4 * 20 + 15, 15);
    EXPECT_NEAR(head.back().x, head.front().x, 3);
    EXPECT_LT(head.front().y, -13 * 20 + 40);
    float top = head.front().y;
    for (const HeadPoint& p : head) top = std::max(top, p.y);
    EXPECT_NEAR(top, -4 * 20, 10);

    rq.first = rq.last = 0;
    rq.pixelsPerUnit = 1;
    ASSERT_EQ(render(rq).error, "");
    const Image with = load(rq.out);
    rq.replay.clear();
    ASSERT_EQ(render(rq).error, "");
    const Image without = load(rq.out);
    // The line is drawn where the head went, and only there.
    const int x = static_cast<int>(head.front().x);
    int changed = 0, elsewhere = 0;
    for (int y = static_cast<int>(-top) + 10; y < static_cast<int>(-head.front().y) - 10; ++y) {
        changed += with.at(x, y) != without.at(x, y);
        elsewhere += with.at(x + 40, y) != without.at(x + 40, y);
    }
    EXPECT_GT(changed, (top - head.front().y - 20) * 0.9);
    EXPECT_EQ(elsewhere, 0);
}

struct Refused {
    const char* what;
    std::string file;
    int first, last;
    std::string error;
    bool withLevelFiles = true;
};

TEST_F(LevelView, RefusesWhatItCannotShow) {
    const std::vector<Refused> cases = {
        {"a file whose name is no level", fixture("view_room.xml").string(), -1, -1,
         fixture("view_room.xml").string() +
             ": no level of the level list is named \"view_room\"; say which index to show it at with --index"},
        {"past the strip", "", 80, 84, "levels 80-84: the strip's indexes are 0-83"},
        {"no level files at all", "", 0, 1, "no level of 0-1 has a level file", false},
    };
    for (const Refused& c : cases) {
        ViewRequest rq = request();
        rq.file = c.file;
        rq.first = c.first;
        rq.last = c.last;
        if (!c.withLevelFiles) // the generated art alone
            rq.dataDirs = {rq.dataDirs.front()};
        EXPECT_EQ(render(rq).error, c.error) << c.what;
        EXPECT_FALSE(fs::exists(rq.out)) << c.what;
    }
}

} // namespace
} // namespace tw::levelview
