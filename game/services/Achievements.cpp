/*
 * Translates achievement numbers into platform identifiers and passes them to GameServices. The
 * table starts with placeholders, and configure replaces entries from the settings, so it must run
 * before any report that should carry a configured identifier.
 */
#include "game/services/Achievements.h"

#include "engine/core/Log.h"
#include "game/services/GameServices.h"
#include "platform/ConfigFile.h"

#include <cstdio>

namespace tw {

// Position ties a name to its number: index 4 is both the settings name and the table slot for
// SNIFF_YOUR_BUTT. A missing entry would leave a null pointer at the end, which configure would
// append to a string.
const std::array<const char*, Achievements::COUNT> Achievements::NAMES = {
    "COMPLETE_THE_GAME", "COLLECT_50_PERCENT_GEMS", "COLLECT_80_PERCENT_GEMS", "COLLECT_ALL_GEMS",
    "SNIFF_YOUR_BUTT",   "GO_THROUGH_4_PIPES",      "MAKE_40_TURNS",           "UNLOCK_ALL_DOGHOUSES",
    "REACH_DOGHOUSE_5",  "REACH_DOGHOUSE_10",       "REACH_DOGHOUSE_20",       "REACH_DOGHOUSE_30",
    "REACH_DOGHOUSE_40", "REACH_DOGHOUSE_50",       "SINGLE_LIFE_COMPLETION",
};

std::array<std::string, Achievements::COUNT> Achievements::placeholderIdentifiers() {
    std::array<std::string, COUNT> ids;
    for (int i = 0; i < COUNT; ++i) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "TUMBLEWAG-ACH-%04d", i);
        ids[static_cast<std::size_t>(i)] = buf;
    }
    return ids;
}

// Filled during static initialisation, whose order across source files is not fixed, so other
// static initialisers must not rely on it.
std::array<std::string, Achievements::COUNT> Achievements::achievements =
    Achievements::placeholderIdentifiers();

bool Achievements::validIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

void Achievements::report(ACHIEVEMENTS id) {
    // The enumeration has an int base, so a cast can carry any int here; the check keeps the index
    // within the table.
    if (id < 0 || id >= COUNT) {
        eng::Log::warn("achievement " + std::to_string(static_cast<int>(id)) +
                       " does not exist; not reported");
        return;
    }
    GameServices::ReportAchievement(achievements[static_cast<std::size_t>(id)]);
}

void Achievements::configure(const ConfigFile& cfg) {
    for (int i = 0; i < COUNT; ++i) {
        const std::string key = std::string(KEY_PREFIX) + NAMES[static_cast<std::size_t>(i)];
        const std::string* id = cfg.find(key);
        // Entries are handled one by one, so an absent or malformed identifier does not stop the
        // later ones from being applied.
        if (!id) continue;
        if (!validIdentifier(*id)) {
            eng::Log::warn(cfg.originOf(key) + ": " + key +
                           " is not an identifier (1 to 64 of A-Z a-z 0-9 . _ -); " + "keeping " +
                           achievements[static_cast<std::size_t>(i)]);
            continue;
        }
        achievements[static_cast<std::size_t>(i)] = *id;
    }
}

} // namespace tw
