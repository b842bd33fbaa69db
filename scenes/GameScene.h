#pragma once

namespace eng {
class Engine;
}

namespace tw {

// The play scene, "Game": camera, screen settings, background, the game controller and its
// authored references.
void registerGameScene(eng::Engine& engine);

} // namespace tw
