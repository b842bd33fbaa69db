#pragma once

namespace eng {
class Templates;
}

namespace tw {

// Completes the templates of the pickups, dog houses, doors and fixed hazards -- "gem_small", "key",
// "doghouse_pad", "dog_basket", "doghouse_big", "door_end", "door_body", "door_tip", "button",
// "crusher_top", "crusher_bottom", "knife", "flame_box", "flame_body" and "flame_tip" -- with their
// behaviour, pictures and parts, and hands the door and crusher linking steps to the levels.
// Call it once at start-up, after the level templates are registered.
void addPickupAndTrapComponents(eng::Templates& templates);

} // namespace tw
