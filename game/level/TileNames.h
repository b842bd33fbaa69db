#pragma once
// The tile names a level file may use: the named tiles of the creation table, and the numbered
// auto tiles (ground, girder and back walls). Construction and the validator both read them here.
#include <array>
#include <string_view>

namespace tw {

inline constexpr std::array<std::string_view, 47> NAMED_TILES = {
    "grab_tile1",   "grab_tile2",     "metal_tile",    "dicer_tile_mid1", "dicer_tile_mid2", "dicer_tile_end",
    "dicer_tile_corner", "mine",      "dog",           "pipe1",           "pipe2",           "pipe3",
    "pipe4",        "spinner",        "dice_blade",    "gem_small",       "gem",             "crusher_top",
    "crusher_bottom", "flame_box",    "flame_body",    "flame_tip",       "cloud",           "knife",
    "door_lock",    "door_end",       "door_body",     "button",          "hand",            "hand_fork",
    "red_switch",   "blue_switch",    "red_tile",      "blue_tile",       "spikes",          "doghouse_pad",
    "doghouse",     "doghouse_big",   "dog_basket",    "flip_tile",       "flip_tile_arrow", "speed_tile1",
    "speed_tile2",  "speed_cloud1",   "speed_cloud2",  "speed_cloud3",    "key"};

static_assert(!NAMED_TILES.back().empty(), "the list's size is larger than its names");

inline bool isNamedTile(std::string_view name) {
    for (std::string_view n : NAMED_TILES)
        if (n == name) return true;
    return false;
}

enum class AutoTile { NONE = 0, GROUND = 1, BACK = 2, GIRDER = 3 };

// Which auto tile a name asks for, by its prefix and length alone; the number after the prefix
// is checked separately (see autoTileNumber).
inline AutoTile autoTileType(std::string_view name) {
    if (name.size() >= 7) {
        if (name.substr(0, 6) == "ground") return AutoTile::GROUND;
        if (name.substr(0, 6) == "girder") return AutoTile::GIRDER;
        return AutoTile::NONE;
    }
    if ((name.size() == 5 || name.size() == 6) && name.substr(0, 4) == "back") return AutoTile::BACK;
    return AutoTile::NONE;
}

// The sprite number of an auto tile name (digits only, at least 1), or 0 when it has none.
inline int autoTileNumber(std::string_view name, AutoTile type) {
    std::string_view digits = name.substr(type == AutoTile::BACK ? 4 : 6);
    if (digits.empty() || digits.size() > 6) return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace tw
