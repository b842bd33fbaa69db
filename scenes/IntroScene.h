#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace tw {

// The app's first scene: the studio intro.
inline constexpr const char* INTRO_SCENE = "VornaleIntro";

// Registers the intro. `overrides` are the command line's --set pairs (see loadScreenSettings).
void registerIntroScene(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides);

} // namespace tw
