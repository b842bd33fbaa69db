#include "game/objects/DoorButton.h"

#include "engine/render/SpriteRenderer.h"
#include "game/objects/Door.h"
#include "tests/fixtures/objects4x/PlayGame.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using play4x::D;
using play4x::PlayGame;
using play4x::S;

const eng::Sprite* pictureOf(eng::Object* o) {
    return o->getComponent<eng::SpriteRenderer>()->sprite;
}

// Button A under the standing dog, button B three tiles to its right, the door beyond them.
struct ButtonScene {
    PlayGame game{"buttons"};
    DoorButton& a = *game.all<DoorButton>().at(0);
    DoorButton& b = *game.all<DoorButton>().at(1);
    Door& door = active();

    Door& active() {
        for (Door* d : game.all<Door>())
            if (d->rotation == 180) return *d;
        throw std::runtime_error("no door");
    }
    float tipY() { return door.doorBodies.back()->worldPosition().y; }
    float headX() { return game.dog().object().worldPosition().x; }
};

TEST(DoorButton, OneHeldButtonOfTwoDoesNotOpenTheDoorBothDoAndLettingGoShutsItAtOnce) {
    ButtonScene s;
    s.game.frames(10);
    EXPECT_TRUE(s.a.activated);
    EXPECT_EQ(pictureOf(&s.a.object()), s.a.sprites[1]);
    EXPECT_FALSE(s.b.activated);
    EXPECT_EQ(s.door.openTimer, 0);
    EXPECT_FLOAT_EQ(s.tipY(), -260);
    EXPECT_EQ(s.game.sounds.count("sfx/door_button_bip"), 1);

    // The body reaching right over B: the door opens on the step B is held.
    s.game.key(D::RIGHT);
    ASSERT_GT(s.game.until([&] { return s.b.activated; }), 0);
    EXPECT_EQ(s.door.openTimer, 1);
    EXPECT_EQ(pictureOf(&s.b.object()), s.b.sprites[1]);
    EXPECT_EQ(s.game.sounds.count("sfx/door_button_bip"), 2);
    EXPECT_EQ(s.game.sounds.count("sfx/door_open"), 1);

    // Pulled back off B before reaching the door: the door turns down on the step B comes up.
    ASSERT_GT(s.game.until([&] { return s.headX() > 150; }), 0);
    s.game.key(D::LEFT);
    ASSERT_GT(s.game.until([&] { return !s.b.activated; }), 0);
    EXPECT_EQ(s.door.openTimer, 0);
    EXPECT_EQ(s.door.closeTimer, 1);
    EXPECT_EQ(pictureOf(&s.b.object()), s.b.sprites[0]);
    EXPECT_EQ(s.game.sounds.count("sfx/door_button_click"), 1);
    EXPECT_TRUE(s.a.activated);
    const float top = s.tipY();
    ASSERT_GT(top, -260);
    s.game.frame();
    EXPECT_FLOAT_EQ(s.tipY(), top - 2);
    ASSERT_GT(s.game.until([&] { return s.tipY() <= -260; }), 0);
    EXPECT_EQ(s.game.dog().deadTimer, 0);

    // Only the buttons of the current level act: the next level's door and buttons never moved.
    Level& next = s.game.level(1);
    for (eng::Object* o : next.buttons)
        EXPECT_FALSE(o->getComponent<DoorButton>()->activated);
    EXPECT_FALSE(next.buttonDoorsOpenPermanently);
}

// Through the open door to the wall beyond: once the dog pulls its body after its head, the door
// stays open and the buttons stay down, though the body leaves them.
TEST(DoorButton, PassingTheOpenDoorKeepsTheLevelsButtonDoorsOpen) {
    ButtonScene s;
    s.game.frame();
    s.game.key(D::RIGHT);
    ASSERT_GT(s.game.until([] { return DogController::state == S::LEGS_RETRACTING; }), 0);
    EXPECT_GT(s.headX(), 200);
    s.game.frame();
    EXPECT_TRUE(s.game.level().buttonDoorsOpenPermanently);

    ASSERT_GT(s.game.until([] { return DogController::state == S::IDLE; }), 0);
    s.game.frames(60);
    EXPECT_EQ(s.game.dog().deadTimer, 0);
    EXPECT_GT(s.game.dog().legs->worldPosition().x, 200); // off both buttons, past the door
    EXPECT_TRUE(s.a.activated);
    EXPECT_TRUE(s.b.activated);
    EXPECT_EQ(pictureOf(&s.a.object()), s.a.sprites[1]);
    EXPECT_EQ(pictureOf(&s.b.object()), s.b.sprites[1]);
    EXPECT_GT(s.door.openTimer, 0);
    EXPECT_EQ(s.door.closeTimer, 0);
    EXPECT_FLOAT_EQ(s.tipY(), -180);
    s.door.close();
    EXPECT_EQ(s.door.closeTimer, 0);
    EXPECT_EQ(s.game.sounds.count("sfx/door_button_click"), 0);
}

} // namespace
} // namespace tw

namespace tw {
namespace {

// The head at the open door: both buttons held by the body, both ends lit green.
TEST(DoorButton, TheOpenDoorAndHeldButtonsAreDrawn) {
    play4x::showInPlay(
        "buttons", PlayGame::options("buttons"),
        [](PlayGame& g) {
            g.frame();
            g.key(D::RIGHT);
            ASSERT_GT(g.until([&] { return g.dog().object().worldPosition().x > 170; }), 0);
        },
        [](PlayGame&, const eng::DrawList& dl) {
            EXPECT_EQ(play4x::drawn(dl, "button/button_01").size(), 2u);
            EXPECT_TRUE(play4x::drawn(dl, "button/button_00").empty());
            EXPECT_EQ(play4x::drawn(dl, "door/end_01").size(), 2u);
        });
}

} // namespace
} // namespace tw
