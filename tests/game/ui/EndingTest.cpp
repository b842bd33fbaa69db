/*
 * Plays the ending scene frame by frame and checks its pictures, sounds, gem percentage,
 * achievement reports and the way out. The scene has two parts, and runningTimer starts again for
 * the second, so a moment is given by firstPart and the counter together. The openEnding method
 * sets the gem total and the single-life flag before loading the scene. Most later checks first
 * run the frames up to a given counter.
 */
#include "game/ui/Ending.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameController.h"
#include "game/core/Progress.h"
#include "game/services/Achievements.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/TransitionController.h"
#include "scenes/EndingScene.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

using tw::Achievements;
using tw::Ending;
using tw::GameController;

class EndingTest : public twtest::ScreenTest {
protected:
    // Both values are static and would carry over into the next test.
    void TearDown() override {
        GameController::totalGemsCollected = 0;
        GameController::singleLifeCompleteIsOn = 0;
        ScreenTest::TearDown();
    }
    Ending& openEnding(int gems, int singleLife) {
        startEngine();
        GameController::totalGemsCollected = gems;
        GameController::singleLifeCompleteIsOn = singleLife;
        engine().prefs().setInt(tw::progress::SINGLE_LIFE_COMPLETE_IS_ON, singleLife);
        tw::registerEndingScene(engine());
        // An almost empty title scene, just enough for the ending to have somewhere to go.
        engine().registerScene(tw::TransitionController::TITLE, [](eng::Engine& e) { e.world().createObject("title"); });
        engine().loadSceneNow(tw::TransitionController::ENDING);
        Ending* ending = find<Ending>();
        // Not an ASSERT, which cannot be used in a function that returns a value.
        EXPECT_NE(ending, nullptr);
        return *ending;
    }
    // Tests firstPart as well, because the first part's counter passes the same numbers. The limit
    // of 2000 frames ends the loop if the scene never gets there.
    void runToSecondPartCounter(const Ending& ending, int counter) {
        for (int i = 0; i < 2000 && (ending.firstPart || ending.runningTimer < counter); ++i) frames(1);
    }
    // Compares the reported texts with the configured identifier; each match adds 1 and each other
    // text 0.
    int reports(Achievements::ACHIEVEMENTS id) const {
        int n = 0;
        for (const std::string& s : services_.texts("reportAchievement"))
            n += s == Achievements::achievements[static_cast<std::size_t>(id)];
        return n;
    }
};

TEST_F(EndingTest, ShowsTheShareOfAllGemsAsAWholePercentage) {
    struct Case {
        int gems;
        float percent;
        int shown;
    };
    // 293 gems are 50 percent, so the full count is 586. The shown number is cut, not rounded: 292
    // / 586 gives 49.83 and shows 49, and 585 shows 99. More than the full count, such as 700,
    // stops at 100.
    for (const Case c : {Case{0, 0, 0}, Case{292, 49.829353f, 49}, Case{293, 50, 50}, Case{585, 99.829353f, 99},
                         Case{586, 100, 100}, Case{700, 100, 100}}) {
        SCOPED_TRACE(c.gems);
        Ending& ending = openEnding(c.gems, 0);
        EXPECT_NEAR(ending.percentGems, c.percent, 1e-4);
        EXPECT_FALSE(ending.percentageContainer->activeSelf());
        runToSecondPartCounter(ending, 119);
        EXPECT_FALSE(ending.percentageContainer->activeSelf()) << "not before the counter reaches 120";
        EXPECT_EQ(reports(Achievements::COMPLETE_THE_GAME), 0);
        frames(1);
        ASSERT_EQ(ending.runningTimer, 120);
        EXPECT_TRUE(ending.percentageContainer->activeSelf());
        EXPECT_EQ(ending.percent->getValue(), c.shown);
        // One digit object per figure, so 49 needs two and 100 needs three.
        EXPECT_EQ(ending.percent->digits.size(), std::to_string(c.shown).size());
        EXPECT_EQ(reports(Achievements::COMPLETE_THE_GAME), 1);
        frames(20);
        EXPECT_EQ(reports(Achievements::COMPLETE_THE_GAME), 1) << "once";
        // Without this the reports of one round would be counted in the next.
        services_.calls.clear();
    }
}

TEST_F(EndingTest, ReportsASingleLifeRunOnceAndEndsIt) {
    Ending& ending = openEnding(100, 1);
    // Reported as the scene opens; the test has not run a frame of its own yet.
    EXPECT_EQ(reports(Achievements::SINGLE_LIFE_COMPLETION), 1);
    // openEnding stored a 1 here, so the 0 shows that the ending itself closed the run.
    EXPECT_EQ(engine().prefs().getInt(tw::progress::SINGLE_LIFE_COMPLETE_IS_ON, -1), 0);
    EXPECT_EQ(services_.texts("reportScreenView").back(), "Ending");
    (void)ending;
    services_.calls.clear();

    openEnding(100, 0);
    EXPECT_EQ(reports(Achievements::SINGLE_LIFE_COMPLETION), 0);
}

TEST_F(EndingTest, PlaysBothSequencesWithTheHoldAndTheirSounds) {
    Ending& ending = openEnding(10, 0);
    ASSERT_EQ(ending.firstPartSprites.size(), 94u);
    ASSERT_EQ(ending.secondPartSprites.size(), 59u);
    EXPECT_EQ(Ending::pictureName(Ending::FIRST_PREFIX, 1), "ending/ending0001");
    // The second prefix ends in a 2 of its own, followed by the number padded to four digits:
    // "ending2" and "0059" make picture 59.
    EXPECT_EQ(Ending::pictureName(Ending::SECOND_PREFIX, 59), "ending2/ending20059");
    for (const auto* s : ending.firstPartSprites) ASSERT_NE(s, nullptr);
    for (const auto* s : ending.secondPartSprites) ASSERT_NE(s, nullptr);
    tw::SoundManager& sm = *tw::SoundManager::instance;

    frames(49); // the start delay; its last step also shows the first picture
    EXPECT_EQ(ending.runningTimer, 2);
    EXPECT_EQ(ending.picture->sprite->name, "ending/ending0001");
    int steps = 0;
    while (ending.firstPart) {
        frames(1);
        ++steps;
        if (ending.runningTimer == 75) {
            EXPECT_EQ(sm.lastSoundPlayed, sm.knifeHitAudioClip);
        }
    }
    // Up to counter 241, then five more steps of the fade: 245 steps in all with the first one.
    EXPECT_EQ(1 + steps, 245);
    EXPECT_EQ(ending.runningTimer, 1);
    EXPECT_EQ(ending.picture->sprite->name, "ending/ending0094");

    while (ending.runningTimer < 48) frames(1);
    EXPECT_EQ(sm.lastSoundPlayed, sm.finishAudioClip);
    // Counts the frames for which the counter stands still at 48; on the other frames of the
    // sequence it is expected to move on.
    int held = 0;
    while (ending.runningTimer == 48) {
        frames(1);
        ++held;
    }
    EXPECT_EQ(held, 29) << "the picture at counter 48 holds";
    while (ending.runningTimer < 118) frames(1);
    EXPECT_EQ(sm.lastSoundPlayed, sm.gemsSpendAudioClip);
    // Runs past the end of the pictures to show that the last one stays up.
    frames(10);
    EXPECT_EQ(ending.picture->sprite->name, "ending2/ending20059");
}

TEST_F(EndingTest, ATapLeavesForTheTitleOnlyFromCounter119) {
    Ending& ending = openEnding(10, 0);
    // Counter 100 lies before the limit of 119. The press is noticed but must not leave, and
    // reaching 125 with the finger lifted shows that it was not remembered either.
    runToSecondPartCounter(ending, 100);
    pointerDown({0, 0});
    EXPECT_TRUE(ending.tap->down);
    EXPECT_FALSE(ending.isLeaving());
    pointerUp({0, 0});
    runToSecondPartCounter(ending, 125);
    EXPECT_FALSE(ending.isLeaving());

    // The press alone is enough, with no release, and it lands away from the centre to show that
    // the tap area is not a small spot there.
    pointerDown({30, -40});
    ASSERT_TRUE(ending.isLeaving());
    EXPECT_EQ(ending.transition->nextScene, tw::TransitionController::TITLE);
    EXPECT_FLOAT_EQ(ending.transition->transitionSpeed, 0.08f);
    EXPECT_FALSE(tw::TransitionController::useDog);
    // The title loads only when the transition has run its course, so frames are run until it
    // does, at most 60.
    for (int i = 0; i < 60 && engine().currentScene() != tw::TransitionController::TITLE; ++i) frames(1);
    EXPECT_EQ(engine().currentScene(), tw::TransitionController::TITLE);
}

} // namespace
