#include "scenes/Scenes.h"

#include "engine/core/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/SampleScene.h"
#include "templates/DogTemplates.h"
#include "templates/LevelTemplates.h"
#include "templates/PathHazardTemplates.h"
#include "templates/PlatformTemplates.h"
#include "templates/UiTemplates.h"

namespace tw {

void registerScenes(eng::Engine& engine, const Settings&) {
    // The level templates first: the object classes complete them with their behaviour.
    registerLevelTemplates(engine);
    addPlatformComponents(engine.world().templates());
    addPathHazardComponents(engine.world().templates());
    registerDogTemplates(engine);
    registerUiTemplates(engine);
    registerGameScene(engine);
    registerSampleScene(engine);
}

const char* firstSceneName() { return "Game"; }

} // namespace tw
