#include <gtest/gtest.h>

#include "game/core/GlobalSettings.h"
#include "game/ui/TitleScreen.h"
#include "tests/game/ui/UiTestSupport.h"

namespace tw {
namespace {

using uitest::UiHarness;

TEST(UIController, TheOverlayFollowsTheGameCameraZoom) {
    UiHarness h("ui-scale");
    h.start([&](GameController& g) { authorDogFields(g, h.engine()); }, "dog_level");
    ASSERT_EQ(&h.ui().object().parent()->getComponent<eng::Camera>()->object(), &h.game.camera->object());
    h.frames(2);
    EXPECT_FLOAT_EQ(h.ui().object().localScale().x, 1);
    // Zoomed out: the overlay grows with the view so it keeps its size on screen.
    h.game.camera->size = GlobalSettings::cameraZoomNormalSize * 1.34f;
    h.frames(1); // the game controller scales it each frame (the dog's zoom eases the size meanwhile)
    const float s = h.game.camera->size / GlobalSettings::cameraZoomNormalSize;
    EXPECT_GT(s, 1.2f);
    EXPECT_FLOAT_EQ(h.ui().object().localScale().x, s);
    EXPECT_FLOAT_EQ(h.ui().object().localScale().y, s);
    EXPECT_EQ(h.ui().object().localScale().z, 1);
}

TEST(UIController, WithoutAGameItTakesTheTitleScale) {
    UiHarness h("ui-title-scale");
    eng::World::Batch batch(h.engine().world());
    eng::Object* cam = h.engine().world().createObject("cam");
    cam->addComponent<eng::Camera>();
    UIController& root = buildUiRoot(h.engine(), *cam);
    const float saved = TitleScreen::titleUIScale;
    TitleScreen::titleUIScale = 0.8f;
    root.customUpdate();
    TitleScreen::titleUIScale = saved;
    EXPECT_FLOAT_EQ(root.object().localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(root.object().localScale().y, 0.8f);
}

} // namespace
} // namespace tw
