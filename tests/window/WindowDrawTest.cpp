/*
 * Draws three sprites in a real window and checks single pixels of the screenshot. The test first
 * writes its own two-sprite atlas, since the engine gets that folder as its only data directory
 * when it is built; then it sets up the camera and the sprites, runs one frame, saves the picture
 * and reads it back. The sample points follow from the camera's scale: world (x, y) lands on pixel
 * (200 + 3x, 150 - 3y).
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "tests/support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Removed when the test process ends.
fs::path tempDir() {
    static const tw::testsupport::ScratchDir root("window");
    // Neither IMG_SavePNG nor std::ofstream creates a missing folder.
    fs::create_directories(root / "atlases");
    return root.path();
}

// A 2x1 atlas: a white 8x8 square and a red 8x8 square.
void writeFixtureAtlas(const fs::path& dir) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            px[y * (s->pitch / 4) + x] = x < 8 ? SDL_MapRGBA(s->format, 255, 255, 255, 255)
                                                : SDL_MapRGBA(s->format, 255, 0, 0, 255);
    ASSERT_EQ(IMG_SavePNG(s, (dir / "atlases" / "fixture.png").c_str()), 0);
    SDL_FreeSurface(s);
    // Red's cell starts at x 8 of the image, its pivot 0 0 is the top-left corner and its size is
    // 20 units, hence 60 px in the scene; white's pivot 0.5 0.5 is its middle.
    std::ofstream a(dir / "atlases" / "fixture.atlas");
    a << "# tumblewag atlas 1\nimage fixture.png 16 8\n"
         "sprite white 0 0 8 8 0.5 0.5 20 20\n"
         "sprite red 8 0 8 8 0 0 20 20\n";
}

// The pitch is a row's length in bytes, padding included, so it is divided by the 4 bytes of a
// pixel. This holds for 32-bit surfaces only, and x and y are not checked.
Uint32 pixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

} // namespace

TEST(WindowDraw, AKnownSceneLandsOnTheExpectedPixels) {
    fs::path dir = tempDir();
    writeFixtureAtlas(dir);
    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.mute = true;
    cfg.quietLog = true;
    cfg.width = 400;
    cfg.height = 300;
    cfg.dataDirs = {dir};
    cfg.prefsDir = dir / "prefs";
    eng::Engine e(cfg);
    ASSERT_FALSE(e.platform().isHeadless()) << "needs a display (run under xvfb-run)";
    ASSERT_EQ(e.screenSize().x, 400);
    ASSERT_EQ(e.screenSize().y, 300);

    eng::Object* cam = e.world().createObject("cam");
    auto& c = cam->addComponent<eng::Camera>();
    c.size = 50; // 100 units high on 300 px: 3 px per unit
    c.background = {0, 0, 1, 1};

    // A white square tinted green at the centre, a red square left of it partly under the green one,
    // and a mirrored red square on the right.
    eng::Object* red = e.world().createObject("red");
    red->setLocalPosition({-25, 10, 20});
    red->addComponent<eng::SpriteRenderer>(e.resources().sprite("red"));
    eng::Object* green = e.world().createObject("green");
    // The smaller z is nearer: 10 here against red's 20. Green covers columns 170 to 230 and red
    // 125 to 185, so they overlap from 170 to 185.
    green->setLocalPosition({0, 0, 10});
    green->addComponent<eng::SpriteRenderer>(e.resources().sprite("white")).color = {0, 1, 0, 1};
    eng::Object* mirrored = e.world().createObject("mirrored");
    mirrored->setLocalPosition({60, 10, 0});
    mirrored->setLocalScale({-1, 1, 1});
    mirrored->addComponent<eng::SpriteRenderer>(e.resources().sprite("red"));

    e.runFrame();
    fs::path shot = dir / "shot.png";
    ASSERT_TRUE(e.screenshot(shot));
    SDL_Surface* raw = IMG_Load(shot.c_str());
    ASSERT_NE(raw, nullptr);
    // A loaded PNG may have another pixel layout; the conversion gives the 4 bytes per pixel that
    // pixelAt relies on.
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(img->w, 400);
    auto rgb = [&](int x, int y) {
        Uint8 r, g, b, a;
        SDL_GetRGBA(pixelAt(img, x, y), img->format, &r, &g, &b, &a);
        return std::array<int, 3>{r, g, b};
    };
    using C = std::array<int, 3>;
    EXPECT_EQ(rgb(200, 150), (C{0, 255, 0})) << "green square at the centre";
    EXPECT_EQ(rgb(5, 5), (C{0, 0, 255})) << "background";
    // The red square's top-left pivot sits at world (-25, 10) = pixel (125, 120); it spans 60 px.
    EXPECT_EQ(rgb(130, 125), (C{255, 0, 0}));
    EXPECT_EQ(rgb(120, 125), (C{0, 0, 255}));
    EXPECT_EQ(rgb(180, 130), (C{0, 255, 0})) << "the nearer green square covers the red one";
    // Mirrored about its pivot: world x 40..60 = pixels 320..380.
    EXPECT_EQ(rgb(350, 130), (C{255, 0, 0}));
    // Without the mirroring the square would span columns 380 to 440 and this pixel would be red.
    EXPECT_EQ(rgb(390, 130), (C{0, 0, 255}));
    EXPECT_EQ(rgb(315, 130), (C{0, 0, 255}));
    SDL_FreeSurface(img);
}
