#pragma once
#include <array>
#include <string>

namespace tw {

class ConfigFile;

// Turns an achievement number into the identifier the game-services platform issued for it.
class Achievements {
public:
    enum ACHIEVEMENTS : int {
        COMPLETE_THE_GAME = 0,
        COLLECT_50_PERCENT_GEMS = 1,
        COLLECT_80_PERCENT_GEMS = 2,
        COLLECT_ALL_GEMS = 3,
        SNIFF_YOUR_BUTT = 4,
        GO_THROUGH_4_PIPES = 5,
        MAKE_40_TURNS = 6,
        UNLOCK_ALL_DOGHOUSES = 7,
        REACH_DOGHOUSE_5 = 8,
        REACH_DOGHOUSE_10 = 9,
        REACH_DOGHOUSE_20 = 10,
        REACH_DOGHOUSE_30 = 11,
        REACH_DOGHOUSE_40 = 12,
        REACH_DOGHOUSE_50 = 13,
        SINGLE_LIFE_COMPLETION = 14,
    };
    static constexpr int COUNT = 15;

    // The enumeration's names, in its order: the keys of the identifiers in the settings.
    static const std::array<const char*, COUNT> NAMES;
    // A name's settings key is this prefix and the name.
    static constexpr const char* KEY_PREFIX = "achievement.";

    // The platform's identifiers, in the enumeration's order. They belong to a deployment: each is
    // read from the services settings as "achievement.<NAME> = <identifier>" (ServicesSetup). The
    // built-in values are 18-character placeholders, TUMBLEWAG-ACH-0000 to TUMBLEWAG-ACH-0014, that
    // no platform issues; the desktop build keeps its achievements under them.
    static std::array<std::string, COUNT> achievements;
    static std::array<std::string, COUNT> placeholderIdentifiers();

    // Reports achievement `id` through the bridge. Reports may repeat freely; the component grants
    // an achievement once. An id outside the enumeration is logged and dropped.
    static void report(ACHIEVEMENTS id);

    // Takes the identifiers the settings give; a missing or malformed one keeps its current value.
    static void configure(const ConfigFile& cfg);
    // 1 to 64 of A-Z a-z 0-9 . _ -
    static bool validIdentifier(const std::string& id);
};

} // namespace tw
