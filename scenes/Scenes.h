#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace tw {

using SceneSettings = std::vector<std::pair<std::string, std::string>>;

// Registers every scene of the game (and the templates they use) with the engine.
void registerScenes(eng::Engine& engine, const SceneSettings& settings);
// The scene the app opens with.
const char* firstSceneName();

} // namespace tw
