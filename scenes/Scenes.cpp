#include "scenes/Scenes.h"

#include "scenes/SampleScene.h"

namespace tw {

void registerScenes(eng::Engine& engine, const Settings&) { registerSampleScene(engine); }

const char* firstSceneName() { return "EngineSample"; }

} // namespace tw
