/*
 * Tests how Resources turns data folders into sprites, texts and clips, and what it refuses.
 * Folder writes a small data tree, a Resources object built on it reads the atlas indexes at once,
 * and the tests then ask by name. Log capture and quiet mode are global, so a test that points the
 * capture at a local string must take it back before the string dies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path root;
    explicit Folder(const std::string& name) {
        // The process id keeps parallel runs apart; the name keeps two folders of one test apart.
        root = fs::temp_directory_path() / ("tw-res-" + name + "-" + std::to_string(::getpid()));
        // A killed run with the same id may have left files that would add to the index.
        fs::remove_all(root);
        fs::create_directories(root / "atlases");
        fs::create_directories(root / "levels");
    }
    ~Folder() { fs::remove_all(root); }
    void write(const fs::path& rel, const std::string& text) const {
        // The path must be relative, as an absolute one would replace root.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
};

} // namespace

TEST(Resources, AtlasIndexKeepsGoodLinesAndNamesEachBadOne) {
    Folder f("index");
    f.write("atlases/a.atlas", "# tumblewag atlas 1\n"
                               "image a.png 64 64\n"
                               "sprite mine/mine_00 0 0 16 16 0.5 0.5 20 20\n"
                               "sprite mine/mine_01 16 0 16 16 0.5 0.5 20 20\n"
                               "sprite broken 0 0 -4 16 0 0 1 1\n"
                               "sprite outside 60 60 16 16 0 0 1 1\n"
                               "sprite short 1 2 3\n"
                               "sprite mine/mine_00 32 0 16 16 0 0 1 1\n");
    f.write("atlases/b.atlas", "# tumblewag atlas 1\nimage b.png 8 8\nsprite mine/mine_02 0 0 8 8 0 0 5 5\n");
    std::string log;
    eng::Log::setCapture(&log);
    eng::Log::setQuiet(true);
    eng::Resources r({f.root}, nullptr, nullptr);
    eng::Log::setCapture(nullptr);
    ASSERT_NE(r.sprite("mine/mine_00"), nullptr);
    EXPECT_EQ(r.sprite("mine/mine_00")->x, 0) << "the first definition wins";
    EXPECT_EQ(r.sprite("mine/mine_01")->worldW, 20);
    for (const char* bad : {"broken", "outside", "short"}) EXPECT_FALSE(r.hasSprite(bad)) << bad;
    for (const char* where : {"a.atlas:5", "a.atlas:6", "a.atlas:7", "a.atlas:8"})
        EXPECT_NE(log.find(where), std::string::npos) << where << " in\n" << log;

    // Frames across atlases come back in name order; a missing frame is left out and logged once.
    auto frames = r.sprites("mine/mine_");
    // Two from a.atlas and one from b.atlas; the refused second mine_00 adds none.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2]->name, "mine/mine_02");
    eng::Log::setCapture(&log);
    log.clear();
    auto seq = r.sequence("mine/mine_", 0, 4, 2);
    // Asks by name for a frame that no atlas defines, after the sequence; two log lines for it
    // would put find and rfind at different places.
    r.sprite("mine/mine_03");
    eng::Log::setCapture(nullptr);
    EXPECT_EQ(seq.size(), 3u);
    EXPECT_EQ(log.find("mine/mine_03"), log.rfind("mine/mine_03")) << "one line per missing name";
}

TEST(Resources, ARefusedAtlasIndexLeavesNoSpriteBehindAndNothingOverflows) {
    struct Case {
        const char* name;
        const char* text;
        bool loads;
    };
    // A kept index may still drop its sprite. With the 2 by 2 size a 4 by 4 sprite sticks out, and
    // two values of 2147483647 added as int would overflow, commonly to -2, which passes a test
    // against 8.
    const Case cases[] = {
        // Its sprite would point at an atlas that was never kept.
        {"a sprite before a bad image line", "sprite a 0 0 4 4 0.5 0.5 1 1\nimage a.png x y\n", false},
        // The first picture's size holds: a second one cannot stretch it over a sprite.
        {"a second image line", "image a.png 2 2\nimage a.png 8 8\nsprite a 0 0 4 4 0 0 1 1\n", true},
        {"a sprite before the image line", "sprite a 0 0 4 4 0 0 1 1\nimage a.png 8 8\n", true},
        {"a picture by absolute path", "image /etc/a.png 8 8\nsprite a 0 0 4 4 0.5 0.5 1 1\n", false},
        {"a picture outside the folder", "image ../a.png 8 8\nsprite a 0 0 4 4 0.5 0.5 1 1\n", false},
        {"an edge past the largest int", "image a.png 8 8\nsprite a 2147483647 0 2147483647 4 0.5 0.5 1 1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Log::setQuiet(true);
        eng::Resources r({}, nullptr, nullptr);
        EXPECT_EQ(r.loadAtlasIndexText(c.text, "/data/atlases/t.atlas"), c.loads);
        EXPECT_FALSE(r.hasSprite("a"));
        EXPECT_EQ(r.atlases().size(), c.loads ? 1u : 0u);
        eng::Log::setQuiet(false);
    }
}

TEST(Resources, TextsByNameStayInsideTheDataFolders) {
    Folder f("text");
    f.write("levels/one.xml", "<level w=\"3\" h=\"2\"/>");
    f.write("notes.txt", "hello");
    Folder g("text2");
    g.write("levels/one.xml", "second root");
    // Names are given without an extension, and the folders are searched in this order.
    eng::Resources r({f.root, g.root}, nullptr, nullptr);
    EXPECT_EQ(r.text("levels/one"), std::optional<std::string>("<level w=\"3\" h=\"2\"/>")) << "first root wins";
    EXPECT_EQ(r.text("notes"), std::optional<std::string>("hello"));
    EXPECT_FALSE(r.text("levels/none"));
    // The third name starts inside a data folder and only its second ".." steps above it, so a
    // look at the first part alone would let it pass.
    for (const char* escape : {"../text2/levels/one", "/etc/hostname", "levels/../../etc/hostname"})
        EXPECT_FALSE(r.findFile(escape)) << escape;
}

TEST(Resources, ReleaseFreesPicturesNobodyDrawsAndClipsNobodyHolds) {
    Folder f("release");
    f.write("atlases/used.atlas", "# tumblewag atlas 1\nimage used.png 8 8\nsprite u 0 0 8 8 0 0 1 1\n");
    f.write("atlases/idle.atlas", "# tumblewag atlas 1\nimage idle.png 8 8\nsprite i 0 0 8 8 0 0 1 1\n");
    f.write("atlases/ui.atlas", "# tumblewag atlas 1\nimage ui.png 8 8\nsprite p 0 0 8 8 0 0 1 1\n");
    auto audio = eng::Audio::create(true);
    eng::Resources r({f.root}, audio.get(), nullptr);
    // No PNG is written, so the pixels are filled by hand: 8 x 8 x 4 = 256 values.
    for (const char* a : {"used", "idle", "ui"}) r.atlas(a)->pixels.assign(256, 1);
    r.atlas("ui")->pinned = true;

    // A 0.1 s mono WAV so the clip cache has something to hold.
    {
        // The block closes the stream, so the clip is read from a complete file.
        std::ofstream w(f.root / "beep.wav", std::ios::binary);
        // Writes in the host's byte order, which has to be little-endian to match the WAV layout.
        auto u32 = [&](std::uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t samples = 4410;
        w.write("RIFF", 4);
        // 36 header bytes after this field plus 4410 x 2 bytes of samples: 8856.
        u32(36 + samples * 2);
        w.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(44100);
        u32(88200);
        u16(2);
        u16(16);
        w.write("data", 4);
        u32(samples * 2);
        // Peaks at 99 x 300 = 29700, within a signed 16-bit sample.
        for (std::uint32_t i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>((i % 100) * 300));
    }
    auto held = r.clip("beep");
    ASSERT_NE(held, nullptr);
    r.clip("beep"); // cached

    eng::World w;
    eng::Object* o = w.createObject("o");
    auto& sr = o->addComponent<eng::SpriteRenderer>(r.sprite("u"));
    // The list names the renderers in use: u keeps its atlas, while idle has neither a renderer
    // nor a pin.
    r.releaseUnused({&sr});
    EXPECT_FALSE(r.atlas("used")->pixels.empty());
    EXPECT_TRUE(r.atlas("idle")->pixels.empty());
    EXPECT_FALSE(r.atlas("ui")->pixels.empty()) << "pinned atlases stay";
    EXPECT_EQ(r.clip("beep"), held) << "a clip someone holds stays cached";
    // Watches the clip without holding it. Once held is reset, the cache has the last reference
    // and the release must drop it.
    std::weak_ptr<eng::AudioClip> weak = held;
    held.reset();
    // No renderer this time, so the picture kept above goes too.
    r.releaseUnused({});
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(r.atlas("used")->pixels.empty());
}
