/*
 * Builds a row of three buttons in a small scene, taps them, and reads back what reached the
 * recorded services, the opened web address and the sprite colours. SetUp has to load the scene
 * first, since its builder is what fills row_ and level_; only then can the static fields of
 * GameController be pointed at the fixture's own controller and level. Those statics and the web
 * link outlive a single test, so TearDown resets them before the base class takes the engine down.
 */
#include "game/ui/ExtraButtons.h"

#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/ui/SimpleButton.h"
#include "templates/ScreenTemplates.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

using tw::ExtraButtons;
using tw::GameController;

// The row as the game overlay holds it, in a scene of its own; the game controller's progress is
// faked only as far as the share text reads it.
class ExtraButtonsTest : public twtest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        startEngine();
        engine().registerScene("Row", [this](eng::Engine& e) {
            tw::addScreenCamera(e, "");
            eng::Object* root = e.world().createObject("ExtraButtons");
            row_ = &root->addComponent<ExtraButtons>();
            // All three buttons rest at y 60. The held-button test depends on that height, so
            // moving the row here means changing the numbers there.
            row_->achievementsButton = &tw::addButton(e, root, "achievements", "ui/extra_achievements", {-40, 60, 0}, 10);
            row_->shareButton = &tw::addButton(e, root, "share", "ui/extra_share", {0, 60, 0}, 10);
            row_->vornaleButton = &tw::addButton(e, root, "vornale", "ui/extra_vornale", {40, 60, 0}, 10);
            level_ = &e.world().createObject("level")->addComponent<tw::Level>();
            level_->building = false;
        });
        engine().loadSceneNow("Row");
        GameController::instance = &controller_;
        // One zero per level: no dog house counts as seen until a test marks it. The vector needs
        // its full length first, because the tests write to it by index.
        controller_.checkpoints.assign(GameController::LEVEL_COUNT, 0);
        GameController::levels.fill(nullptr);
        // The slot must agree with currentLevelIndex on the next line, and level_ is set only once
        // the scene has been loaded.
        GameController::levels[9] = &level_->object();
        GameController::currentLevelIndex = 9;
        ExtraButtons::gameWebLink = "https://studio.example/mobile/?app=tumblewagmobile";
    }
    void TearDown() override {
        // controller_ is a member of the fixture and dies with it, so a pointer left in the static
        // would dangle into the next test.
        GameController::instance = nullptr;
        GameController::levels.fill(nullptr);
        GameController::currentLevelIndex = 0;
        ExtraButtons::gameWebLink.clear();
        ScreenTest::TearDown();
    }

    GameController controller_;
    ExtraButtons* row_ = nullptr;
    tw::Level* level_ = nullptr;
};

TEST_F(ExtraButtonsTest, ShareSendsTheReachedDogHouseOrTheGeneralText) {
    // Dog houses seen at levels 0, 3 and 5 put the one at level 9 fourth.
    for (int i : {0, 3, 5, 9}) controller_.checkpoints[static_cast<std::size_t>(i)] = 1;
    // The level's own object stands in as the pad. Between the first tap and the second only this
    // pointer changes, from set to null, and that alone switches the text from the numbered dog
    // house to the general one.
    level_->dogHousePad = &level_->object();
    tapOn(row_->shareButton->object());
    level_->dogHousePad = nullptr;
    tapOn(row_->shareButton->object());
    // dogHousePad is still null here, so the third text differs from the second only by the
    // missing link.
    ExtraButtons::gameWebLink.clear();
    tapOn(row_->shareButton->object());

    const std::vector<std::string> sent = services_.texts("openSharePanel");
    // Fatal on purpose: the lines below index sent[0] to sent[2].
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "I've reached doghouse 4 at Tumblewag! Check it out! #Vornale "
                       "https://studio.example/mobile/?app=tumblewagmobile \xF0\x9F\x90\xBE");
    EXPECT_EQ(sent[1], "Really enjoying Tumblewag! Check it out! #Vornale "
                       "https://studio.example/mobile/?app=tumblewagmobile \xF0\x9F\x90\xBE");
    EXPECT_EQ(sent[2], "Really enjoying Tumblewag! Check it out! #Vornale \xF0\x9F\x90\xBE")
        << "no link configured: no empty gap";
}

TEST_F(ExtraButtonsTest, AHeldButtonSinksAndAchievementsSignInFirst) {
    const eng::Vec2 at = row_->achievementsButton->object().worldPosition().xy();
    pointerDown(at);
    frames(1); // the row may read the button before or after the button reads the pointer
    // A held button sits 4 lower, 60 - 4 = 56. The neighbour staying at 60 shows that only the
    // pressed one moves.
    EXPECT_FLOAT_EQ(row_->achievementsButton->object().localPosition().y, 56);
    EXPECT_FLOAT_EQ(row_->shareButton->object().localPosition().y, 60);
    pointerUp(at);
    frames(1);
    EXPECT_FLOAT_EQ(row_->achievementsButton->object().localPosition().y, 60);
    // One tap while signed out gives both calls. The counts keep running through the test, so the
    // second tap, once signed in, must raise only showAchievements, from 1 to 2.
    ASSERT_EQ(services_.count("leaderboardUserSignIn"), 1);
    EXPECT_EQ(services_.count("showAchievements"), 1);

    services_.signedIn = true;
    tapOn(row_->achievementsButton->object());
    EXPECT_EQ(services_.count("leaderboardUserSignIn"), 1) << "signed in already";
    EXPECT_EQ(services_.count("showAchievements"), 2);
}

TEST_F(ExtraButtonsTest, StudioButtonOpensTheMoreGamesAddressOnlyWhenOneIsSet) {
    tapOn(row_->vornaleButton->object());
    EXPECT_EQ(openedUrl(), "") << "no cross-promotion, no address";

    // The component now exists but its address has not been set, which is a case of its own: the
    // tap must still open nothing.
    eng::Object* o = engine().world().createObject("CrossPromotion");
    tw::CrossPromotion& cp = o->addComponent<tw::CrossPromotion>();
    tapOn(row_->vornaleButton->object());
    EXPECT_EQ(openedUrl(), "");
    cp.moreVornaleURL = "https://studio.example/games";
    tapOn(row_->vornaleButton->object());
    EXPECT_EQ(openedUrl(), "https://studio.example/games");
}

TEST_F(ExtraButtonsTest, OpacityTintsTheRowOnlyWhileItShows) {
    row_->setOpacity(0.3f);
    for (tw::SimpleButton* b : {row_->achievementsButton, row_->shareButton, row_->vornaleButton})
        EXPECT_FLOAT_EQ(b->object().getComponent<eng::SpriteRenderer>()->color.a, 0.3f);
    // With the row inactive the call with 0.9 must change nothing, so the 0.3 set earlier is still
    // what the renderer holds.
    row_->object().setActive(false);
    row_->setOpacity(0.9f);
    EXPECT_FLOAT_EQ(row_->shareButton->object().getComponent<eng::SpriteRenderer>()->color.a, 0.3f);
}

} // namespace
