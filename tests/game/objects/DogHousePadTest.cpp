#include "game/objects/DogHousePad.h"

#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;
using play4x::PlayOptions;
using play4x::S;

// What an object shows: the first drawer in its tree that draws.
const eng::Sprite* pictureOf(eng::Object* o) {
    std::vector<eng::SpriteRenderer*> drawers;
    o->getComponentsInChildren(drawers);
    for (const eng::SpriteRenderer* r : drawers)
        if (r->enabled) return r->sprite;
    return nullptr;
}

// Play starts on the narrow first level's pad; the next levels each hold a dog house sunk into the
// floor, whose roof the dog meets heading right along the floor.
struct PadScene {
    explicit PadScene(std::map<std::string, int> prefs = {})
        : game(options(std::move(prefs))) {}
    static PlayOptions options(std::map<std::string, int> prefs) {
        PlayOptions o = PlayGame::options("pad_next");
        o.levels[0] = "pad_start";
        o.prefs = std::move(prefs);
        return o;
    }
    PlayGame game;
    DogHousePad& first = pad(0);
    DogHousePad& next = pad(1);

    DogHousePad& pad(int level) { return *game.level(level).dogHousePad->getComponent<DogHousePad>(); }
    const eng::Sprite* houseShows(int level) { return pictureOf(game.level(level).dogHouse); }
    Checkpoint& dialog() { return *game.gc().ui->checkpoint; }
    // Off the first pad to the next level's dog house, and standing again.
    void reachTheNextHouse() {
        game.key(D::RIGHT);
        ASSERT_GT(game.until([] { return DogController::state == S::LANDING; }, 300), 0) << game.log;
        ASSERT_GT(game.until([] { return DogController::state == S::IDLE; }, 300), 0);
        ASSERT_EQ(GameController::currentLevelIndex, 1);
        ASSERT_EQ(game.dog().deadTimer, 0);
    }
};

TEST(DogHousePad, ShowsTheSeenCheckpointsInOrderAndOnlyTheStartOneLit) {
    PadScene s;
    EXPECT_EQ(s.game.gc().checkpoints[0], 2); // the first one is always open
    EXPECT_EQ(s.game.gc().checkpoints[1], 1);
    EXPECT_EQ(s.game.prefs().getInt("cp1"), 1);
    for (int level : {0, 1, 2})
        EXPECT_EQ(s.pad(level).number->getValue(), level + 1) << level;
    EXPECT_TRUE(s.first.activated);
    EXPECT_EQ(s.houseShows(0), s.first.doghouseSrites.back());
    EXPECT_FALSE(s.next.activated);
    EXPECT_EQ(s.houseShows(1), s.next.doghouseSrites.front());
    // No basket here: the dog may start at once.
    EXPECT_EQ(s.game.dog().autoStartTimer, 0);
}

// A locked dog house opens the checkpoint dialog and stays dark. Unlocking it stores it, makes it
// the active checkpoint and lights it over 75 steps, while the old one goes dark.
TEST(DogHousePad, ALockedHouseOpensTheDialogAndUnlockingLightsIt) {
    PadScene s;
    s.reachTheNextHouse();
    EXPECT_TRUE(s.dialog().isOpen());
    EXPECT_FALSE(s.next.activated);
    EXPECT_EQ(s.next.activateTimer, 0);
    EXPECT_EQ(s.game.gc().lastCheckPointLevel, 0);
    EXPECT_EQ(s.game.sounds.count("sfx/checkpoint_activate"), 0);

    s.next.unlock();
    EXPECT_EQ(s.game.gc().checkpoints[1], 2);
    EXPECT_EQ(s.game.prefs().getInt("cp1"), 2);
    EXPECT_EQ(s.game.prefs().getInt("last cp"), 1);
    EXPECT_EQ(s.game.gc().lastCheckPointLevel, 1);
    EXPECT_FALSE(s.first.activated);
    EXPECT_EQ(s.houseShows(0), s.first.doghouseSrites.front());
    EXPECT_EQ(s.game.sounds.count("sfx/checkpoint_activate"), 1);

    ASSERT_GE(s.next.doghouseSrites.size(), 38u);
    for (int step = 1; step <= DogHousePad::ACTIVATE_STEPS; ++step) {
        s.game.frame();
        EXPECT_TRUE(s.next.activated) << step;
        EXPECT_EQ(s.houseShows(1), s.next.doghouseSrites[static_cast<std::size_t>(step / 2)]) << step;
    }
    EXPECT_EQ(s.next.activateTimer, 0);
    s.game.frames(10);
    EXPECT_EQ(s.houseShows(1), s.next.doghouseSrites[37]);

    // Unlocking again changes nothing.
    s.game.prefs().setInt("last cp", 7);
    s.next.unlock();
    EXPECT_EQ(s.next.activateTimer, 0);
    EXPECT_EQ(s.game.prefs().getInt("last cp"), 7);
    EXPECT_EQ(s.game.sounds.count("sfx/checkpoint_activate"), 1);
}

TEST(DogHousePad, AnUnlockedHouseBecomesActiveWhenTheDogLands) {
    PadScene s({{"cp1", 2}});
    s.reachTheNextHouse();
    EXPECT_FALSE(s.dialog().isOpen());
    EXPECT_TRUE(s.next.activated);
    EXPECT_GT(s.next.activateTimer, 0);
    EXPECT_EQ(s.game.prefs().getInt("last cp"), 1);
    EXPECT_FALSE(s.first.activated);
    // A second report while it is active does nothing.
    s.next.dogLanded();
    EXPECT_EQ(s.game.sounds.count("sfx/checkpoint_activate"), 1);
}

// The desktop's rewarded video covers the game as a phone's would: while it shows, the world stands
// still and neither a swipe nor the back key does anything, so the dog is still on the house when
// the reward unlocks it; then the game runs on.
TEST(DogHousePad, TheGameStandsStillUnderTheRewardedVideo) {
    PadScene s;
    ServicesRegistry::remove(&s.game.services);
    ServicesSetup::install(*s.game.engine, {{"desktop.videoFrames", "30"}});
    s.reachTheNextHouse();
    ASSERT_TRUE(s.dialog().isOpen());
    ASSERT_TRUE(s.dialog().watchAdButton->object().activeSelf()) << "the video is on offer";
    const eng::Vec3 standing = s.game.dog().object().worldPosition();
    auto keys = [&](eng::Key k) {
        eng::InputState in;
        in.keysDown = static_cast<std::uint32_t>(k);
        s.game.frame(in);
    };
    keys(eng::Key::Right);
    keys(eng::Key::Confirm);
    ASSERT_FALSE(s.dialog().isOpen());
    EXPECT_EQ(s.game.engine->timeScale(), 0);
    const int timer = s.game.gc().timer;
    s.game.key(D::LEFT);
    keys(eng::Key::Back);
    s.game.frames(5);
    s.game.key(D::UP);
    EXPECT_EQ(DogController::state, S::IDLE);
    EXPECT_EQ(s.game.dog().object().worldPosition(), standing);
    EXPECT_EQ(s.game.gc().timer, timer);
    EXPECT_FALSE(s.game.gc().ui->pauseMenu->isOpen) << "the back key belongs to the video";
    EXPECT_EQ(s.game.gc().checkpoints[1], progress::CHECKPOINT_LOCKED);
    s.game.frames(30);
    EXPECT_EQ(s.game.gc().checkpoints[1], progress::CHECKPOINT_UNLOCKED);
    EXPECT_EQ(s.game.engine->timeScale(), 1);
    EXPECT_FALSE(s.game.gc().pausedForVideo);
    s.game.frames(2);
    EXPECT_TRUE(s.next.activated);
    EXPECT_EQ(s.game.gc().lastCheckPointLevel, 1);
    s.game.key(D::LEFT); // away from the roof it holds
    EXPECT_EQ(DogController::state, S::EXTENDING) << "swipes count again";
}

// The way into a locked house is shown at it until the player has found it once: over the house of
// the level the dog is in, while the dog is not on it; the dialog takes over on the roof, and once a
// house has been unlocked no later one shows it.
TEST(DogHousePad, ALockedHouseShowsTheWayInUntilAHouseHasBeenUnlocked) {
    {
        PadScene s;
        s.game.frames(2);
        ASSERT_NE(s.next.wayIn, nullptr);
        EXPECT_FALSE(s.next.wayIn->activeSelf()) << "not in its level yet";
        EXPECT_FALSE(s.first.wayIn->activeSelf()) << "the start's house is open";
        s.game.key(D::RIGHT);
        ASSERT_GT(s.game.until([] { return GameController::currentLevelIndex == 1; }, 300), 0);
        s.game.frame();
        EXPECT_TRUE(s.next.wayIn->activeSelf());
        EXPECT_EQ(s.next.wayInText->getStringValue(), DogHousePad::WAY_IN_TEXT);
        ASSERT_GT(s.game.until([&] { return s.dialog().isOpen(); }, 300), 0);
        s.game.frame();
        EXPECT_FALSE(s.next.wayIn->activeSelf()) << "on the roof the dialog speaks";
        s.dialog().close();
        s.game.frames(2);
        EXPECT_FALSE(s.next.wayIn->activeSelf()) << "still standing on it";
        s.next.unlock();
        s.game.frames(2);
        EXPECT_FALSE(s.next.wayIn->activeSelf());
    }
    PadScene later({{"cp5", 2}}); // some house was unlocked before
    later.game.key(D::RIGHT);
    ASSERT_GT(later.game.until([] { return GameController::currentLevelIndex == 1; }, 300), 0);
    later.game.frame();
    EXPECT_FALSE(later.next.wayIn->activeSelf());
}

// Unlocking the 50th checkpoint reports it; the 51st does not.
TEST(DogHousePad, TheFiftiethUnlockedCheckpointIsAnAchievement) {
    for (int othersUnlocked : {49, 50}) {
        SCOPED_TRACE(othersUnlocked);
        std::map<std::string, int> prefs;
        for (int i = 2, n = 1; n < othersUnlocked; ++i, ++n)
            prefs["cp" + std::to_string(i)] = 2; // cp0 is the 1st
        PadScene s(prefs);
        s.reachTheNextHouse();
        s.next.unlock();
        const bool reported = othersUnlocked == 49;
        EXPECT_EQ(s.game.services.achievements(),
                  reported ? std::vector<Achievements::ACHIEVEMENTS>{Achievements::UNLOCK_ALL_DOGHOUSES}
                           : std::vector<Achievements::ACHIEVEMENTS>{});
        EXPECT_EQ(s.game.log.find("REPORT ACHIEVEMENT: ALL CHECKPOINTS UNLOCKED") != std::string::npos,
                  reported);
    }
}

// Where play starts with a basket, the dog sleeps in it: invisible and deaf to swipes for 62 steps
// while the basket plays the wake-up, then it shows and may go. The basket stands 34 right and 30
// down from the cell it was built in.
TEST(DogHousePad, TheDogWakesInItsBasketWhereItStarts) {
    PlayGame g("pad_basket");
    DogHousePad& pad = g.first<DogHousePad>();
    eng::Object* basket = g.level().dogBasket;
    ASSERT_NE(basket, nullptr);
    ASSERT_GE(pad.dogBasketSprites.size(), 32u);
    EXPECT_EQ(g.dog().headSpriteDisplay->color.a, 0);
    g.frame();
    EXPECT_EQ(basket->worldPosition().xy(), (eng::Vec2{60 + 34, -220 - 30}));
    for (int step = 2; step <= 61; ++step) {
        if (step == 30) {
            g.key(D::UP);
        } else {
            g.frame();
        }
        ASSERT_EQ(g.dog().autoStartTimer, 1) << step;
        ASSERT_EQ(DogController::state, S::IDLE) << step;
        EXPECT_EQ(pictureOf(basket), pad.dogBasketSprites[static_cast<std::size_t>(step / 2)]) << step;
        EXPECT_EQ(g.dog().headSpriteDisplay->color.a, 0) << step;
    }
    g.frame();
    EXPECT_EQ(pictureOf(basket), pad.dogBasketSprites[31]);
    EXPECT_EQ(pad.dogBasketTimer, 0);
    EXPECT_EQ(g.dog().autoStartTimer, 0);
    EXPECT_EQ(g.dog().headSpriteDisplay->color, (eng::Color{1, 1, 1, 1}));
    // The wake-up's last frames draw the dog standing with its head 1 right of and 19 above the
    // basket picture's pivot; the dog that takes over stands just there.
    std::vector<eng::SpriteRenderer*> drawers;
    basket->getComponentsInChildren(drawers);
    auto shown =
        std::find_if(drawers.begin(), drawers.end(), [](const eng::SpriteRenderer* r) { return r->enabled; });
    ASSERT_NE(shown, drawers.end());
    const eng::Vec2 pivot = (*shown)->object().worldPosition().xy();
    EXPECT_EQ(g.dog().object().worldPosition().xy() - pivot, (eng::Vec2{1, 19}));
    g.key(D::UP);
    EXPECT_EQ(DogController::state, S::EXTENDING);
}

// The dog stands in front of its house, so the first swipe the tutorial shows, up, goes up behind
// the house to the ceiling; it does not catch the roof from below and hang the dog upside down in
// the house. From the ceiling, down lands on the house: on its flat ridge, the grid line 20 above
// the house's cell, where the picture's roof ends (not a tile above it).
TEST(DogHousePad, UpFromTheBasketGoesBehindTheHouseAndDownLandsOnItsRoof) {
    PlayGame g("pad_basket");
    g.frames(64); // the wake-up
    ASSERT_EQ(g.dog().autoStartTimer, 0);
    const float off = 7; // the legs' object stands 7 off the surface the dog holds
    g.key(D::UP);
    ASSERT_GT(g.until([] { return DogController::state == S::IDLE; }, 400), 0);
    EXPECT_EQ(g.dog().startOrientation, D::DOWN) << "hangs from the ceiling";
    EXPECT_FALSE(g.dog().hitDogHouse);
    EXPECT_FLOAT_EQ(g.dog().legs->worldPosition().y, -80 - off) << "the ceiling's underside";
    EXPECT_FALSE(g.gc().ui->checkpoint->isOpen());

    g.key(D::DOWN);
    ASSERT_GT(g.until([] { return DogController::state == S::IDLE; }, 400), 0);
    EXPECT_EQ(g.dog().startOrientation, D::UP);
    EXPECT_TRUE(g.dog().hitDogHouse);
    const float houseTop = g.level().dogHouse->worldPosition().y;
    EXPECT_FLOAT_EQ(g.dog().legs->worldPosition().y, houseTop + 20 + off);
    const eng::Collider* roof = g.level().dogHouse->getComponent<eng::Collider>();
    ASSERT_NE(roof, nullptr);
    EXPECT_FLOAT_EQ(roof->offset.y + roof->size.y / 2, 20) << "the box's top is the ridge";
}

// A basket in a level play does not start in shows the empty basket and keeps nobody waiting.
TEST(DogHousePad, ABasketElsewhereIsEmpty) {
    PlayOptions o = PlayGame::options("pad_basket");
    o.levels[0] = "pad_start";
    PlayGame g(o);
    g.frame();
    DogHousePad& pad = *g.level(1).dogHousePad->getComponent<DogHousePad>();
    EXPECT_EQ(pictureOf(g.level(1).dogBasket), pad.dogBasketSprites.back());
    EXPECT_EQ(pad.dogBasketTimer, 0);
    EXPECT_EQ(g.dog().autoStartTimer, 0);
    EXPECT_EQ(g.dog().headSpriteDisplay->color.a, 1);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The dog waking in its basket in front of its lit kennel, the checkpoint's number on the pad.
TEST(DogHousePad, TheWakeUpIsDrawnInFrontOfTheKennel) {
    play4x::showInPlay(
        "pad_wakeup", PlayGame::options("pad_basket"), [](PlayGame& g) { g.frames(24); },
        [](PlayGame&, const eng::DrawList& dl) {
            const auto basket = play4x::drawn(dl, "dog_basket/basket_12");
            const auto house = play4x::drawn(dl, "doghouse/house_37");
            ASSERT_EQ(basket.size(), 1u);
            ASSERT_EQ(house.size(), 1u);
            EXPECT_GT(basket[0]->order, house[0]->order);
            const auto one = play4x::drawn(dl, "text/digit_1");
            ASSERT_EQ(one.size(), 1u);
            EXPECT_EQ(one[0]->layer, 0); // in the world, on the pad, not on the overlay
            const auto pad = play4x::drawn(dl, "doghouse/pad");
            ASSERT_EQ(pad.size(), 1u);
            // The basket's base (its picture's pivot) stands on the floor, the pad's top.
            const eng::DrawItem& b = *basket[0];
            EXPECT_NEAR(b.corners[0].y + b.sprite->pivotY * (b.corners[3].y - b.corners[0].y),
                        pad[0]->corners[0].y, 0.5f);
            EXPECT_GE(one[0]->corners[0].x, pad[0]->corners[0].x);
            EXPECT_LE(one[0]->corners[1].x, pad[0]->corners[1].x);
            EXPECT_GE(one[0]->corners[0].y, pad[0]->corners[0].y);
            EXPECT_LE(one[0]->corners[2].y, pad[0]->corners[2].y);
        });
}

// The old checkpoint dark, the new one lighting up after it was unlocked.
TEST(DogHousePad, TheNewCheckpointLightsUpWhileTheOldGoesDark) {
    play4x::showInPlay(
        "pad_unlocked", PadScene::options({}),
        [](PlayGame& g) {
            g.key(D::RIGHT);
            ASSERT_GT(
                g.until(
                    [] { return DogController::state == S::IDLE && GameController::currentLevelIndex == 1; },
                    300),
                0);
            g.gc().ui->checkpoint->close();
            GameController::getLevel(1)->dogHousePad->getComponent<DogHousePad>()->unlock();
            g.frames(40);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            EXPECT_EQ(play4x::drawn(dl, "doghouse/house_00").size(), 1u);
            EXPECT_EQ(play4x::drawn(dl, "doghouse/house_20").size(), 1u);
            EXPECT_EQ(play4x::drawn(dl, "text/digit_1").size(),
                      1u); // the sunk pad's number is below the view
        });
}

} // namespace
} // namespace tw
