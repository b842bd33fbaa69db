#pragma once

namespace eng {
class Templates;
}

namespace tw {

// Completes the templates of the tiles that change how the dog moves -- "cloud", "switch",
// "red_tile", "blue_tile", "flip_tile", the five speed tiles and "pipe1" -- with their behaviour,
// pictures, shapes and parts, and hands the pipe and cloud linking steps to the levels.
// Call it once at start-up, after the level templates are registered.
void addPlatformComponents(eng::Templates& templates);

} // namespace tw
