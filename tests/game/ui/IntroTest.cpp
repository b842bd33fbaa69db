/*
 * Steps the intro scene frame by frame and checks its pictures, its sounds, the services it starts
 * and the way it hands over to the title. openIntro registers both scenes before loading the
 * first, so the later scene change has somewhere to go, and framesUntilTitle then runs frames
 * until the engine names the title as current. The timing tests count steps from 0, one for each
 * frame, so an extra frames call in the middle shifts every number after it. A tap, the confirm
 * key and the end of the pictures all lead into the same covering transition.
 */
#include "game/ui/Intro.h"

#include "engine/core/Engine.h"
#include "engine/render/Atlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/ui/TitleScreen.h"
#include "game/ui/TransitionController.h"
#include "scenes/IntroScene.h"
#include "scenes/TitleScene.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace {

using tw::TransitionController;
using tw::VornaleIntro;

class IntroTest : public twtest::ScreenTest {
protected:
    // The reference points into the intro scene, so it should not be used once the title has
    // replaced that scene.
    VornaleIntro& openIntro() {
        startEngine();
        tw::registerIntroScene(engine(), {});
        tw::registerTitleScene(engine(), {});
        engine().loadSceneNow(tw::INTRO_SCENE);
        VornaleIntro* intro = find<VornaleIntro>();
        EXPECT_NE(intro, nullptr);
        return *intro;
    }
    // Frames until the title scene has replaced the intro; -1 if it never does within `limit`.
    int framesUntilTitle(int limit) {
        // Counting from 1 means an arrival is greater than 0, so the callers' checks against 0
        // also catch the -1 of a timeout.
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (engine().currentScene() == TransitionController::TITLE) return i;
        }
        return -1;
    }
};

TEST_F(IntroTest, StartsTheServicesAndKeepsTheSingletonsForTheRun) {
    openIntro();
    EXPECT_EQ(services_.count("leaderboardSignIn"), 1);
    ASSERT_EQ(services_.count("startGoogleAnalytics"), 1);
    EXPECT_EQ(services_.texts("startGoogleAnalytics").front(), tw::GameServices::analyticsTrackingId);
    ASSERT_NE(tw::SoundManager::instance, nullptr);
    ASSERT_NE(tw::CrossPromotion::instance, nullptr);
    // The addresses are kept because the later checks are about identity: the same objects must
    // still be there after the scene change, not merely some instance.
    tw::SoundManager* sound = tw::SoundManager::instance;
    tw::CrossPromotion* promotion = tw::CrossPromotion::instance;

    frames(3);
    tap({0, 0});
    ASSERT_GT(framesUntilTitle(80), 0);
    // Two more frames let the title scene's own objects run before the pointers are compared.
    frames(2);
    EXPECT_EQ(tw::SoundManager::instance, sound);
    EXPECT_EQ(tw::CrossPromotion::instance, promotion) << "the title's copy stood aside";
    EXPECT_EQ(services_.count("leaderboardSignIn"), 1) << "only the intro signs in";
}

TEST_F(IntroTest, PlaysThroughHoldsTheLastPictureThenCoversTowardTheTitle) {
    VornaleIntro& intro = openIntro();
    // The size is checked fatally before the loop, which indexes pictures 0 to 114.
    ASSERT_EQ(intro.sprites.size(), 115u);
    for (int i = 0; i < 115; ++i) ASSERT_NE(intro.sprites[static_cast<std::size_t>(i)], nullptr) << "picture " << i;
    tw::SoundManager& sm = *tw::SoundManager::instance;

    frames(1);
    EXPECT_EQ(intro.picture->sprite->name, "vornale_intro/vornale_intro_00");
    frames(124); // steps 0..124
    // Each picture lasts two steps: the first frame was step 0, these 124 bring it to step 124,
    // and 124 / 2 = 62.
    EXPECT_EQ(intro.picture->sprite->name, "vornale_intro/vornale_intro_62");
    EXPECT_EQ(sm.lastSoundPlayed, sm.dogStretchAudioClip);
    frames(58); // ..182
    EXPECT_EQ(sm.lastSoundPlayed, sm.grabAudioClip);
    // Playing the same clip again would leave lastSoundPlayed unchanged, so the sound slot is what
    // shows whether step 183 started it a second time.
    const int slot = sm.indexSound;
    frames(1); // 183: the second step of the pair is held off
    EXPECT_EQ(sm.indexSound, slot);
    frames(10); // ..193
    EXPECT_EQ(sm.lastSoundPlayed, sm.vornaleSoundAudioClip);

    // The last picture stays from step 230, and 39 steps later the cover starts.
    while (intro.timer < 231) frames(1);
    EXPECT_EQ(intro.picture->sprite->name, "vornale_intro/vornale_intro_114");
    EXPECT_EQ(intro.pauseTimer, 2);
    // The two frames calls together pin the exact frame: after 37 the intro must still be showing,
    // and the 38th must start the cover.
    frames(37);
    EXPECT_FALSE(intro.isLeaving());
    frames(1);
    ASSERT_TRUE(intro.isLeaving());
    EXPECT_EQ(intro.transition->nextScene, TransitionController::TITLE);
    EXPECT_FLOAT_EQ(intro.transition->transitionSpeed, 0.2f);
    EXPECT_FALSE(TransitionController::useDog);
    EXPECT_GT(framesUntilTitle(80), 0);
}

TEST_F(IntroTest, ATapSkipsToTheTitleAtOnce) {
    VornaleIntro& intro = openIntro();
    frames(30);
    // Only a press, with no release: the skip must not wait for the finger to lift.
    pointerDown({50, 20});
    ASSERT_TRUE(intro.isLeaving());
    EXPECT_EQ(intro.transition->nextScene, TransitionController::TITLE);
    EXPECT_FLOAT_EQ(intro.transition->transitionSpeed, 0.2f);
    EXPECT_FALSE(TransitionController::useDog);
    // Even unseen, the curtain and the logo keep the transition's timing before the load.
    EXPECT_GT(framesUntilTitle(80), 30);
    EXPECT_NE(find<tw::TitleScreen>(), nullptr);
}

TEST_F(IntroTest, ConfirmSkipsToo) {
    VornaleIntro& intro = openIntro();
    frames(5);
    key(eng::Key::Confirm);
    EXPECT_TRUE(intro.isLeaving());
}

// The window shows splash.png from the moment it opens until the intro's first frame is drawn:
// that frame is the transition cover, tinted, over the whole screen, so the splash must be the same
// picture or the start flashes from one colour to another.
TEST_F(IntroTest, TheSplashIsTheCoverTheFirstFrameShows) {
    openIntro();
    const eng::SpriteRenderer* cover = nullptr;
    // There is no break, so if several enabled renderers show the cover, the last one in the list
    // is used.
    for (eng::SpriteRenderer* r : engine().renderers())
        if (r->sprite && r->sprite->name == "ui/transition_cover" && r->enabled) cover = r;
    ASSERT_NE(cover, nullptr);
    // The comparison below multiplies picture by tint and takes nothing behind the cover into
    // account, which holds only at full opacity.
    ASSERT_EQ(cover->color.a, 1.0f) << "the first frame shows the cover whole";
    eng::Atlas& ui = *cover->sprite->atlas;
    ASSERT_TRUE(eng::Resources::decodePixels(ui));
    // The splash is a loose file, so it is wrapped in an Atlas of its own to go through the same
    // pixel decoder as the cover.
    eng::Atlas splash;
    const auto file = engine().resources().findFile("splash.png");
    ASSERT_TRUE(file.has_value());
    splash.image = *file;
    ASSERT_TRUE(eng::Resources::decodePixels(splash));

    const eng::Sprite& s = *cover->sprite;
    const float tint[3] = {cover->color.r, cover->color.g, cover->color.b};
    // Samples lie at fractions of the height in the middle column, so the two images need not have
    // the same size: 0.05 is row 10 of a 200-row picture and row 20 of a 400-row one.
    for (double down : {0.05, 0.3, 0.5, 0.7, 0.95}) {
        const int cy = s.y + static_cast<int>(down * s.h), cx = s.x + s.w / 2;
        const int sy = static_cast<int>(down * splash.height), sx = splash.width / 2;
        // Four bytes make a pixel, and row times width plus column finds it. The cover is one
        // sprite inside a larger atlas, hence s.x and s.y in its coordinates; the splash starts at
        // 0.
        const std::uint8_t* c = &ui.pixels[(static_cast<std::size_t>(cy) * ui.width + cx) * 4];
        const std::uint8_t* p = &splash.pixels[(static_cast<std::size_t>(sy) * splash.width + sx) * 4];
        // Only red, green and blue are compared, each within 3 of 255; the alpha byte is left out.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], c[k] * tint[k], 3.0) << "channel " << k << " at " << down << " of the height";
    }
}

} // namespace
