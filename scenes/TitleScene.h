#pragma once
#include <string>
#include <utility>
#include <vector>

namespace eng {
class Engine;
}

namespace tw {

// Registers "TitleScreen". `overrides` are the command line's --set pairs (see loadScreenSettings).
void registerTitleScene(eng::Engine& engine, const std::vector<std::pair<std::string, std::string>>& overrides);

} // namespace tw
