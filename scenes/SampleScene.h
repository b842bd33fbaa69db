#pragma once

namespace eng {
class Engine;
}

namespace tw {

// A small scene that exercises the engine end to end (sprites, camera, physics, input) until the
// game's own scenes take over the start of the app.
void registerSampleScene(eng::Engine& engine);

} // namespace tw
