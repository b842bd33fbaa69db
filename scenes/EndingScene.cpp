/*
 * Hands the engine a builder for the ending screen. The builder puts up a camera with a backdrop,
 * an empty picture, a full-screen tap button and a percentage panel, then creates one Ending
 * component and gives it pointers to those parts. Ending is wired last because the parts it points
 * to have to exist first.
 */
#include "scenes/EndingScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "game/ui/Ending.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/TransitionController.h"
#include "platform/ConfigFile.h"
#include "templates/ScreenTemplates.h"

namespace tw {

void registerEndingScene(eng::Engine& engine) {
    registerScreenTemplates(engine);
    engine.registerScene(TransitionController::ENDING, [](eng::Engine& e) {
        eng::World& w = e.world();
        eng::Resources& res = e.resources();
        addSceneSingletons(e, ConfigFile::parse({}, "ending"));
        eng::Object* camera = addScreenCamera(e, "ending/backdrop");

        eng::Object* picture = addPicture(e, nullptr, "picture", "", {0, 0, 0}, screenLayer::PICTURE);

        // The whole screen answers a tap.
        SimpleButton& tap = addButton(e, nullptr, "tap", "", {0, 0, 0}, screenLayer::UI, {1000, 1000});

        // On the ground strip below the dog and its house.
        eng::Object* container = addPicture(e, nullptr, "percentage", "ui/percentage_panel", {0, -81, 0}, screenLayer::UI);
        // The scale carries down to the figure, so its offset of 32 lands 22.4 units right of the
        // panel's origin.
        container->setLocalScale({0.7f, 0.7f, 1});
        eng::Object* figure = w.createObject("percent", container);
        figure->setLocalPosition({32, 2, 0});
        figure->addComponent<eng::SpriteRenderer>(nullptr, screenLayer::UI + 1, 0);
        TextComponent& percent = figure->addComponent<TextComponent>();
        // Pushed in order 0 to 9, so a digit's value is its index in the list.
        for (int d = 0; d < 10; ++d) percent.numberSprites.push_back(res.sprite("text/digit_" + std::to_string(d)));
        percent.glyph = w.templates().find("glyph_pref");
        percent.align = TextComponent::RIGHT;
        percent.labelSize = 17;

        // addScreenUi fills this in, so it must run before the pointer is copied into
        // ending.transition.
        TransitionController* transition = nullptr;
        addScreenUi(e, *camera, transition, false);

        Ending& ending = w.createObject("Ending")->addComponent<Ending>();
        ending.picture = picture->getComponent<eng::SpriteRenderer>();
        ending.tap = &tap;
        ending.percentageContainer = container;
        ending.percent = &percent;
        ending.transition = transition;
    });
}

} // namespace tw
