// The app from its first scene, headless: the studio intro, the title, the game, its pause menu
// and level select, and back to the title, with nothing but scripted taps and keys.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/physics/Collider.h"
#include "game/core/GameController.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "scenes/Scenes.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

using tw::GameController;

class TitleScreenFlowTest : public twtest::ScreenTest {
protected:
    // Frames in real time (scene loads may run in the background) until `done`. Not a timing
    // test: the deadline only keeps a broken flow from hanging the suite.
    bool framesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
    bool inScene(const char* name) { return engine().currentScene() == name; }
    eng::Object* named(const char* name) const {
        for (eng::Object* root : engine_->world().roots()) {
            if (root->name == name) return root;
            if (eng::Object* o = root->findDescendant(name)) return o;
        }
        return nullptr;
    }
};

TEST_F(TitleScreenFlowTest, IntroTitleGamePauseLevelSelectAndBackToTheTitle) {
    startEngine();
    tw::registerScenes(engine(), {});
    engine().loadSceneNow(tw::firstSceneName());
    ASSERT_EQ(engine().currentScene(), "VornaleIntro");

    frames(20);
    tap({0, 0}); // skips the intro
    ASSERT_TRUE(framesUntil([&] { return inScene("TitleScreen"); }));

    frames(150); // the title animation has finished
    eng::Object* play = named("playButton");
    ASSERT_NE(play, nullptr);
    const eng::Vec2 playArea = play->transformPoint(play->getComponent<eng::Collider>()->offset);
    pointerDown(playArea);
    pointerUp(playArea);
    ASSERT_TRUE(framesUntil([&] { return inScene("Game"); }));
    GameController* gc = GameController::instance;
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(gc->ui, nullptr);
    tw::PauseMenu* menu = gc->ui->pauseMenu;
    tw::LevelSelect* levelSelect = gc->ui->levelSelect;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(levelSelect, nullptr);
    EXPECT_FALSE(gc->ui->extraButtons && gc->ui->extraButtons->activeSelf()) << "no extra buttons from the title";

    // The curtain slides away, then Back pauses.
    frames(40);
    key(eng::Key::Back);
    ASSERT_TRUE(menu->isOpen);
    EXPECT_EQ(engine().timeScale(), 0);
    ASSERT_TRUE(framesUntil([&] { return menu->openTimer == 0; }));

    // "Dog houses": the menu goes, and the level select opens over the stopped game.
    tapOn(menu->restartButton->object());
    ASSERT_TRUE(framesUntil([&] { return levelSelect->object().activeInHierarchy(); }));
    EXPECT_EQ(engine().timeScale(), 0);
    frames(10);
    key(eng::Key::Back);
    EXPECT_FALSE(levelSelect->object().activeInHierarchy());
    EXPECT_EQ(engine().timeScale(), 1);
    EXPECT_EQ(engine().currentScene(), "Game") << "closing the level select changes no scene";

    // Pause again and leave for the title.
    frames(5);
    key(eng::Key::Back);
    ASSERT_TRUE(menu->isOpen);
    ASSERT_TRUE(framesUntil([&] { return menu->openTimer == 0; }));
    tapOn(menu->exitButton->object());
    ASSERT_TRUE(framesUntil([&] { return inScene("TitleScreen"); }));
    EXPECT_EQ(GameController::instance, nullptr);
    ASSERT_NE(named("playButton"), nullptr);
    tw::SoundManager* sm = tw::SoundManager::instance;
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->musicPlayer->clip(), sm->musicTitleAudioClip) << "the title's music is back";
    const std::vector<std::string> views = services_.texts("reportScreenView");
    ASSERT_GE(views.size(), 3u);
    EXPECT_EQ(views.front(), "Title");
    EXPECT_EQ(views.back(), "Title");
}

} // namespace
