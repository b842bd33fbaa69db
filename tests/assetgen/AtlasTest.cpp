// The generated atlases as the engine will read them: format, page limits, rectangles, and every
// name the game loads, with the frame counts its animations index.
#include "tests/assetgen/DataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace tw::assetgen::test {
namespace {

// Loads every generated atlas once for the whole suite, merges their sprites into one map by name,
// and lets the tests check that shared data without changing it. Tests about names go through the
// merged map, mostly by way of find, while tests about pages and rectangles walk the atlases one
// by one, since a rectangle only has meaning within its own page. The tables between the tests
// hold the expected names and geometry, so a change to what the game loads is made there.
class GeneratedAtlases : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlases_ = new std::vector<AtlasFile>(loadAtlases(dataDir()));
        sprites_ = new std::map<std::string, SpriteEntry>();
        for (const auto& a : *atlases_)
            for (const auto& [name, e] : a.sprites) {
                // Has to run before the assignment below, which overwrites an earlier entry of the
                // same name and would hide the clash. A name repeated within one atlas is caught
                // too, because a.sprites is a list and keeps both.
                if (sprites_->count(name)) duplicates_.push_back(name);
                (*sprites_)[name] = e;
            }
    }
    static void TearDownTestSuite() {
        delete atlases_;
        delete sprites_;
    }
    // The pointer leads into the shared map, so it stays valid until TearDownTestSuite; null means
    // no atlas has the name.
    static const SpriteEntry* find(const std::string& name) {
        auto it = sprites_->find(name);
        return it == sprites_->end() ? nullptr : &it->second;
    }
    // The suite owns both heap objects: they are made in SetUpTestSuite and freed in
    // TearDownTestSuite, so they must not be used outside a running test.
    static std::vector<AtlasFile>* atlases_;
    static std::map<std::string, SpriteEntry>* sprites_;
    static std::vector<std::string> duplicates_;
};
std::vector<AtlasFile>* GeneratedAtlases::atlases_ = nullptr;
std::map<std::string, SpriteEntry>* GeneratedAtlases::sprites_ = nullptr;
std::vector<std::string> GeneratedAtlases::duplicates_;

// Pads with zeros up to the given width and never cuts: (7, 2) gives "07", (1, 4) gives "0001",
// and (114, 2) stays "114". Sequences longer than 100 frames therefore change from two digits to
// three at frame 100.
std::string numbered(const std::string& prefix, int i, int digits) {
    std::string n = std::to_string(i);
    while (static_cast<int>(n.size()) < digits) n = "0" + n;
    return prefix + n;
}

// Covers the frames first to first + count - 1, so a row with first 1 and count 47 asks for 1 to
// 47, and one with first 0 and count 16 asks for 0 to 15.
struct Sequence {
    const char* prefix;
    int first;   // index of the first frame
    // Only these frames are looked up, so an atlas may hold more without failing.
    int count;   // frames the game indexes at least
    int digits;  // zero fill
};

// Every family the game indexes, with the frame counts its Parts read.
const Sequence kSequences[] = {
    {"ground/ground", 1, 47, 1},          {"back/back", 1, 22, 1},
    {"girder/girder", 1, 16, 1},          {"metal/metal_", 0, 16, 2},
    {"mine/mine_", 0, 15, 2},             {"cloud/cloud_", 0, 12, 2},
    {"cloud/puff_", 0, 6, 2},             {"switch/red_", 0, 4, 2},
    {"switch/blue_", 0, 4, 2},            {"colour_tile/red_", 0, 5, 2},
    {"colour_tile/blue_", 0, 5, 2},       {"flip_tile/plain_", 0, 9, 2},
    {"flip_tile/arrow_", 0, 9, 2},        {"speed/speed_tile1_", 0, 17, 2},
    {"speed/speed_tile2_", 0, 17, 2},     {"speed/speed_cloud1_", 0, 17, 2},
    {"speed/speed_cloud2_", 0, 17, 2},    {"speed/speed_cloud3_", 0, 17, 2},
    {"pipe/pipe", 1, 4, 1},               {"gem/small_", 0, 1, 2},
    {"gem/small_collect_", 0, 11, 2},     {"gem/big_", 0, 1, 2},
    {"gem/big_collect_", 0, 11, 2},       {"key/key_", 0, 9, 2},
    {"key/collect_", 0, 11, 2},           {"crusher/puff_", 0, 14, 2},
    {"flame/box_", 0, 5, 2},              {"flame/body_", 0, 5, 2},
    {"flame/tip_", 0, 5, 2},              {"door/end_", 0, 2, 2},
    {"door/lock_", 0, 10, 1},             {"door/clang_", 0, 8, 2},
    {"button/button_", 0, 2, 2},          {"hand/clang_", 0, 8, 2},
    {"spinner/spinner_", 0, 3, 2},        {"dice_blade/blade_", 0, 3, 2},
    {"doghouse/house_", 0, 38, 2},        {"dog_basket/basket_", 0, 32, 2},
    {"big_dog_house/rainbow_", 0, 165, 2}, {"impact/impact_", 0, 1, 2},
    {"dog/start_straight_", 0, 9, 2},     {"dog/start_side_", 0, 9, 2},
    {"dog/turn_up_side_", 0, 9, 2},       {"dog/turn_side_down_", 0, 9, 2},
    {"dog/land_", 0, 17, 2},              {"dog/no_up_", 0, 16, 2},
    {"dog/no_side_", 0, 16, 2},           {"dog/no_down_", 0, 16, 2},
    {"dog/sleepy_", 0, 33, 2},            {"dog/side_look_", 0, 34, 2},
    {"dog/pant_", 0, 16, 2},              {"dog/blink_", 0, 6, 2},
    {"dog/ear_flick_", 0, 6, 2},          {"dog/bark_", 0, 18, 2},
    {"dog/legs_", 0, 12, 2},              {"dog/death_", 0, 1, 2},
    {"text/char_", 0, 42, 2},             {"text/digit_", 0, 10, 1},
    {"ui/key_hint_", 0, 8, 1},            {"ui/loading_", 0, 2, 1},
    {"vornale_intro/vornale_intro_", 0, 115, 2},
    {"title_screen_new/intro_frames_", 0, 70, 2},
    {"ending/ending", 1, 94, 4},          {"ending2/ending2", 1, 59, 4},
};

// These names are looked up exactly as written; a digit at the end, as in door/lock_half_0, is
// part of the name and is not counted up.
const char* const kSingles[] = {
    "tiles/grab_tile1", "tiles/grab_tile2", "spikes/spikes", "dicer/dicer_tile_mid1", "dicer/dicer_tile_mid2",
    "dicer/dicer_tile_end", "dicer/dicer_tile_corner", "background/strip", "crusher/top", "crusher/bottom",
    "knife/mount", "knife/blade_shaft", "knife/blade_tip", "flame/ignition", "door/body", "door/tip",
    "door/lock_half_0", "door/lock_half_1", "hand/knife", "hand/fork", "doghouse/pad", "big_dog_house/house",
    "dog/body_outline_mid", "dog/body_outline_mid_retract", "dog/body_top_mid", "dog/body_top_mid_retract",
    "dog/body_highlight_mid", "dog/body_highlight_mid_retract", "dog/body_outline_end", "dog/body_top_end",
    "dog/body_highlight_end", "dog/latch_up", "dog/latch_side", "dog/latch_down", "dog/legs_retract",
    "ui/cog_up", "ui/cog_down", "ui/gem_counter", "ui/gem_icon", "ui/pause_panel", "ui/pause_continue_up",
    "ui/pause_continue_down", "ui/pause_restart_up", "ui/pause_restart_down", "ui/pause_exit_up",
    "ui/pause_exit_down", "ui/level_select_panel", "ui/level_select_go_up", "ui/level_select_go_down",
    "ui/level_select_go_grey", "ui/arrow_left_up", "ui/arrow_left_down", "ui/arrow_right_up", "ui/arrow_right_down",
    "ui/close_up", "ui/close_down", "ui/checkpoint_panel", "ui/checkpoint_pay_up", "ui/checkpoint_pay_down",
    "ui/checkpoint_video_up", "ui/checkpoint_video_down", "ui/checkpoint_video_grey", "ui/curtain_butt",
    "ui/curtain_torso", "ui/curtain_face", "ui/transition_cover", "ui/darken", "ui/video_overlay", "ui/logo",
    "ui/tutorial_finger",
    "ui/tutorial_trail_mid", "ui/tutorial_trail_end", "ui/settings_panel", "ui/music_on_up", "ui/music_on_down",
    "ui/music_off_up", "ui/music_off_down", "ui/sfx_on_up", "ui/sfx_on_down", "ui/sfx_off_up", "ui/sfx_off_down",
    "ui/more_games_up", "ui/more_games_down", "ui/clear_data_up", "ui/clear_data_down", "ui/clear_data_panel",
    "ui/yes_up", "ui/yes_down", "ui/no_up", "ui/no_down", "ui/extra_achievements_up", "ui/extra_achievements_down",
    "ui/extra_share_up", "ui/extra_share_down", "ui/extra_vornale_up", "ui/extra_vornale_down", "ui/title_play_up",
    "ui/title_play_down", "ui/sign_in_up", "ui/sign_in_down", "ui/start_prompt", "ui/popup_frame",
    "ui/popup_close_up", "ui/popup_close_down", "ui/percentage_panel", "vornale_intro/backdrop",
    "title_screen_new/backdrop", "ending/backdrop", "ending2/backdrop",
};

TEST_F(GeneratedAtlases, EveryIndexedFrameAndPictureExists) {
    // EXPECT keeps the loop going after a miss, so one run lists all the absent names.
    for (const auto& s : kSequences)
        for (int i = s.first; i < s.first + s.count; ++i)
            EXPECT_TRUE(find(numbered(s.prefix, i, s.digits))) << numbered(s.prefix, i, s.digits);
    for (const char* n : kSingles) EXPECT_TRUE(find(n)) << n;
    // The back/back row already reaches 22; this check would still hold the name in place if that
    // count were lowered.
    EXPECT_TRUE(find("back/back22")) << "back22 is drawn at its own depth and must exist";
}

TEST_F(GeneratedAtlases, NamesAreUniqueAcrossAtlasesAndListedInTheManifest) {
    // The message is only evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(duplicates_.empty()) << duplicates_.front();
    std::ifstream in(dataDir() / "manifest.txt");
    ASSERT_TRUE(in);
    // A set folds repeated manifest lines into one, but a blank line still enters as an empty name
    // and upsets the total below.
    std::set<std::string> listed;
    std::string line;
    while (std::getline(in, line)) listed.insert(line);
    for (const auto& [name, e] : *sprites_) EXPECT_TRUE(listed.count(name)) << name;
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    size_t sounds = std::count_if(listed.begin(), listed.end(), [](const std::string& n) {
        return n.rfind("sfx/", 0) == 0 || n.rfind("music/", 0) == 0;
    });
    EXPECT_EQ(sounds, 40u);
    // The loop above has shown that every sprite is listed, so equal totals leave no room for a
    // stray name: one extra line that is neither sprite nor sound makes the left side larger by
    // one.
    EXPECT_EQ(listed.size(), sprites_->size() + sounds) << "the manifest names something no atlas holds";
}

TEST_F(GeneratedAtlases, PagesMatchTheirIndexAndStayWithinLimits) {
    // Also keeps the loop below from passing without checking anything when the folder is empty.
    ASSERT_GE(atlases_->size(), 8u);
    for (const auto& a : *atlases_) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.image, a.name + ".png");
        // Reads the size from the PNG header alone, without decoding the page, and throws if the
        // file is absent or not a PNG.
        auto [w, h] = pngSize(dataDir() / "atlases" / a.image);
        EXPECT_EQ(w, a.width);
        EXPECT_EQ(h, a.height);
        EXPECT_LE(w, 4096);
        EXPECT_LE(h, 4096);
        // parseAtlas accepts an index with no sprite lines, so emptiness has to be caught here.
        EXPECT_FALSE(a.sprites.empty());
    }
}

TEST_F(GeneratedAtlases, RectanglesKeepTheirBorderAndNeverOverlap) {
    for (const auto& a : *atlases_) {
        SCOPED_TRACE(a.name);
        std::vector<SpriteEntry> rects;
        // Only an exact match of all four numbers counts as sharing. Without this filter two names
        // on one rectangle would be compared with each other and fail as overlapping; rectangles
        // that overlap only in part still reach the check.
        std::set<std::tuple<int, int, int, int>> seen;
        for (const auto& [name, e] : a.sprites) {
            EXPECT_GE(e.x, 2) << name;
            EXPECT_GE(e.y, 2) << name;
            EXPECT_LE(e.x + e.w + 2, a.width) << name;
            EXPECT_LE(e.y + e.h + 2, a.height) << name;
            EXPECT_GT(e.worldW, 0) << name;
            EXPECT_GT(e.worldH, 0) << name;
            // identical pictures (held frames) may share one rectangle
            if (seen.insert({e.x, e.y, e.w, e.h}).second) rects.push_back(e);
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const auto &p = rects[i], &q = rects[j];
                // The gap of 4 is one 2-pixel border for each side: a rectangle at y 2 with height
                // 20 needs the one below it to start at 26 or later.
                bool apart = p.x + p.w + 4 <= q.x || q.x + q.w + 4 <= p.x || p.y + p.h + 4 <= q.y || q.y + q.h + 4 <= p.y;
                EXPECT_TRUE(apart) << "rectangles at " << p.x << "," << p.y << " and " << q.x << "," << q.y;
            }
    }
}

// Where level objects are placed by their cell corner, the picture's geometry is part of the contract.
struct Geometry {
    const char* name;
    // Pivots are fractions of the picture measured from its left and top, sizes are world units.
    // Pivot 0.5, 0.5 on a 20 by 20 picture lies 10 units in from both edges; 0.5, 1 is the middle
    // of the bottom edge.
    double pivotX, pivotY, worldW, worldH;
};
// The 3.0 / 7 for text/char_00 sets the pivot 3 units into a picture 7 units wide. The dog's body
// pieces have pivot y 1 and their retract forms 0, so the two attach at opposite ends.
const Geometry kGeometry[] = {
    {"ground/ground1", 0, 0, 20, 20},       {"ground/ground13", 0, 0, 20, 20},
    {"back/back1", 0, 0, 20, 20},           {"girder/girder1", 0, 0, 20, 20},
    {"tiles/grab_tile1", 0, 0, 20, 20},     {"metal/metal_00", 0, 0, 20, 20},
    {"spikes/spikes", 0, 0, 20, 20},        {"speed/speed_tile1_00", 0, 0, 20, 20},
    {"flip_tile/arrow_00", 0, 0, 20, 20},   {"colour_tile/red_04", 0, 0, 20, 20},
    {"mine/mine_00", 0.5, 0.5, 20, 20},     {"gem/small_00", 0.5, 0.5, 20, 20},
    {"gem/big_00", 0.5, 0.5, 40, 40},       {"key/key_00", 0.5, 0.5, 20, 20},
    {"crusher/top", 0, 0, 60, 40},          {"crusher/bottom", 0, 0, 60, 20},
    {"door/body", 0, 0, 20, 20},            {"door/end_00", 0, 0, 20, 20},
    {"door/lock_3", 0, 0, 20, 20},          {"button/button_00", 0, 0, 20, 20},
    {"doghouse/pad", 0, 0, 20, 20},         {"knife/blade_shaft", 0.5, 0, 12, 1},
    {"dog/body_outline_mid", 0.5, 1, 14, 1}, {"dog/body_outline_mid_retract", 0.5, 0, 14, 1},
    {"dog/body_top_mid", 0.5, 1, 11, 1},    {"dog/body_top_mid_retract", 0.5, 0, 11, 1},
    {"dog/body_outline_end", 0.5, 1, 14, 7}, {"dog/body_top_end", 0.5, 1, 11, 5.5},
    {"ui/curtain_torso", 0.5, 0.5, 1, 250}, {"ui/transition_cover", 0.5, 0.5, 50, 50},
    {"ui/tutorial_trail_mid", 0.5, 0, 6, 1}, {"text/char_00", 3.0 / 7, 0.5, 7, 11},
    {"text/char_36", 1, 0.5, 3, 11},        {"text/char_37", 1, 0.5, 3, 11},
    {"text/digit_0", 0.5, 0.5, 18, 24},
};

TEST_F(GeneratedAtlases, PlacementGeometryMatchesTheTemplates) {
    for (const auto& g : kGeometry) {
        const SpriteEntry* e = find(g.name);
        // Has to be an ASSERT, since the lines below dereference e.
        ASSERT_TRUE(e) << g.name;
        // The index stores decimal text, and a value such as 3 / 7 has no finite decimal form, so
        // exact equality would not do. On a 20-unit picture 1e-4 allows the pivot to be off by
        // 0.002 units.
        EXPECT_NEAR(e->pivotX, g.pivotX, 1e-4) << g.name;
        EXPECT_NEAR(e->pivotY, g.pivotY, 1e-4) << g.name;
        EXPECT_NEAR(e->worldW, g.worldW, 1e-3) << g.name;
        EXPECT_NEAR(e->worldH, g.worldH, 1e-3) << g.name;
    }
}

// A scene's big picture sequence is released with the scene; decoded it must stay small.
TEST_F(GeneratedAtlases, EachSceneSequenceFitsItsMemoryBudget) {
    // Each inner list holds the atlases that share one budget. Names are compared whole, so
    // "ending" does not take in "ending2".
    const std::vector<std::vector<std::string>> scenes = {
        {"vornale_intro"}, {"title_screen_new"}, {"ending"}, {"big_dog_house"}};
    for (const auto& scene : scenes) {
        double bytes = 0;
        // Counts 4 bytes for each pixel of the full page, including empty space. A 4096 by 2048
        // page comes to exactly 32 MiB and just passes, while 4096 by 4096 takes 64 MiB and fails.
        for (const auto& a : *atlases_)
            if (std::find(scene.begin(), scene.end(), a.name) != scene.end()) bytes += 4.0 * a.width * a.height;
        // A scene name that matches no atlas adds up to 0 and would otherwise pass the upper limit
        // unnoticed.
        EXPECT_GT(bytes, 0) << scene.front();
        EXPECT_LE(bytes, 32.0 * 1024 * 1024) << scene.front();
    }
}

// Frames of one animation are drawn about the same pivot: a frame that jumped would show.
TEST_F(GeneratedAtlases, HeldSequenceFramesShareOnePicture) {
    const SpriteEntry* a = find("vornale_intro/vornale_intro_110");
    const SpriteEntry* b = find("vornale_intro/vornale_intro_114");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::tie(a->x, a->y, a->w, a->h), std::tie(b->x, b->y, b->w, b->h));
    // The counterpart to the held frames: two frames from the moving part must lie at different
    // places, so the test cannot pass just because all frames share one rectangle.
    const SpriteEntry* moving0 = find("vornale_intro/vornale_intro_70");
    const SpriteEntry* moving1 = find("vornale_intro/vornale_intro_80");
    ASSERT_TRUE(moving0 && moving1);
    EXPECT_NE(std::tie(moving0->x, moving0->y), std::tie(moving1->x, moving1->y));
}

} // namespace
} // namespace tw::assetgen::test
