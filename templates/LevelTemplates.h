#pragma once
#include <string>
#include <vector>

namespace eng {
class Engine;
struct Template;
} // namespace eng

namespace tw {

// The physics layer every level surface lies on: the one the dog's head probes read.
inline constexpr const char* GROUND_LAYER = "Ground";
// Flip tiles lie on their own layer; the dog adds it to its probes once it crosses an arrow the
// wrong way.
inline constexpr const char* FLIP_TILE_LAYER = "FlipTile";
// Dog houses lie on their own layer: the dog's probes read it, except a rising head's, which passes
// behind the house the dog stands in front of.
inline constexpr const char* DOGHOUSE_LAYER = "DogHouse";

// Registers the template of every level tile kind (everything but the dog's).
void registerLevelTemplates(eng::Engine& engine);

// The names of those templates, in the order the game controller's `templates` list holds them.
const std::vector<std::string>& levelTemplateNames();

} // namespace tw
