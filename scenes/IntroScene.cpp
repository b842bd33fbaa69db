/*
 * Registers the opening scene. Its builder installs the services, adds the shared singletons,
 * camera, picture and UI, and then wires the picture and transition into a VornaleIntro component.
 * The settings are read once, at registration, and reused whenever the builder runs.
 */
#include "scenes/IntroScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/Intro.h"
#include "platform/ConfigFile.h"
#include "templates/ScreenTemplates.h"

namespace tw {

void registerIntroScene(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides) {
    registerScreenTemplates(engine);
    const ConfigFile settings = loadScreenSettings(engine, overrides);
    // Both are captured by value because the builder can run after this function has returned,
    // when the caller's overrides may be gone.
    engine.registerScene(INTRO_SCENE, [settings, overrides](eng::Engine& e) {
        // The services component comes up with the app's first scene and stays for the run.
        ServicesSetup::install(e, overrides);
        addSceneSingletons(e, settings);
        eng::Object* camera = addScreenCamera(e, "vornale_intro/backdrop");
        eng::Object* picture = addPicture(e, nullptr, "picture", "", {0, 0, 0}, screenLayer::PICTURE);
        TransitionController* transition = nullptr;
        addScreenUi(e, *camera, transition, false);

        VornaleIntro& intro = e.world().createObject("VornaleIntro")->addComponent<VornaleIntro>();
        intro.picture = picture->getComponent<eng::SpriteRenderer>();
        intro.transition = transition;
    });
}

} // namespace tw
