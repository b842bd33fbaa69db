#pragma once

namespace eng {
class Object;
}

namespace tw {

// Moves `o` by `distance` world units along its own x axis. The step is the same on screen whatever
// the scale of the parents, which is how the curtain, the menus and the logo slide: their thresholds
// compare local x, so a scaled overlay reaches them in more or fewer frames.
void moveRight(eng::Object& o, float distance);

} // namespace tw
