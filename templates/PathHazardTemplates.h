#pragma once

namespace eng {
class Templates;
}

namespace tw {

// Completes the templates of the moving hazards -- "spinner_pref", "dice_blade" and "hand" -- with
// their behaviour, pictures, shapes and parts, adds the hand's "clang" spark, and hands the path
// lookup to the levels' linking. Call it once at start-up, after the level templates are registered.
void addPathHazardComponents(eng::Templates& templates);

} // namespace tw
