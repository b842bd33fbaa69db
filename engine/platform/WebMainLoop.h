#pragma once

namespace eng {

class Engine;

// Runs the engine on the browser's frame callback: one frame per animation frame, until the game
// quits or `maxFrames` (when not negative) have run. Does not return: the page keeps the engine.
int runOnBrowserFrames(Engine& engine, long maxFrames);

} // namespace eng
