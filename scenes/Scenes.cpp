#include "scenes/Scenes.h"

#include "engine/core/Engine.h"
#include "scenes/EndingScene.h"
#include "scenes/GameScene.h"
#include "scenes/IntroScene.h"
#include "scenes/SampleScene.h"
#include "scenes/TitleScene.h"
#include "templates/DogTemplates.h"
#include "templates/LevelTemplates.h"
#include "templates/PathHazardTemplates.h"
#include "templates/PickupTrapTemplates.h"
#include "templates/PlatformTemplates.h"
#include "templates/UiTemplates.h"

namespace tw {

void registerScenes(eng::Engine& engine, const SceneSettings& settings) {
    // The level templates first: the object classes complete them with their behaviour.
    registerLevelTemplates(engine);
    addPlatformComponents(engine.world().templates());
    addPathHazardComponents(engine.world().templates());
    addPickupAndTrapComponents(engine.world().templates());
    registerDogTemplates(engine);
    registerUiTemplates(engine);
    registerGameScene(engine);
    registerIntroScene(engine, settings);
    registerTitleScene(engine, settings);
    registerEndingScene(engine);
    registerSampleScene(engine);
}

// The studio intro opens the app; it leads to the title.
const char* firstSceneName() { return INTRO_SCENE; }

} // namespace tw
