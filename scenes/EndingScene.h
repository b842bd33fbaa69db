#pragma once

namespace eng {
class Engine;
}

namespace tw {

// Registers "Ending".
void registerEndingScene(eng::Engine& engine);

} // namespace tw
