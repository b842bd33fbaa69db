#pragma once
// Every key the game keeps in the preferences store, in one place. Values are ints; an absent key
// reads as 0 except the two sound switches, which read as on. Every write is followed by a save.
#include <string>

namespace tw::progress {

inline constexpr const char* TOTAL_GEMS = "total gems";
inline constexpr const char* TOTAL_GEMS_COLLECTED = "total gems collected";
inline constexpr const char* HAS_SEEN_TUTORIAL = "has seen tutorial";
inline constexpr const char* LAST_CP = "last cp";
inline constexpr const char* SINGLE_LIFE_COMPLETE_IS_ON = "singleLifeCompleteIsOn";
inline constexpr const char* MUSIC_ENABLED = "music enabled";
inline constexpr const char* SFX_ENABLED = "sfx enabled";
inline constexpr const char* CROSS_PROMOTION_SESSION_NUMBER = "crossPromotionSessionNumber";
inline constexpr const char* CROSS_PROMOTION_LAST_SESSION_TIME = "crossPromotionLastSessionTime";
inline constexpr const char* CROSS_PROMOTION_ROLLING_COUNTER = "crossPromotionRollingCounter";

// Checkpoint state of a level: 0 none seen, 1 seen but locked, 2 unlocked.
inline constexpr int CHECKPOINT_NONE = 0;
inline constexpr int CHECKPOINT_LOCKED = 1;
inline constexpr int CHECKPOINT_UNLOCKED = 2;

// "cp" + level index, e.g. cp12.
inline std::string checkpointKey(int levelIndex) { return "cp" + std::to_string(levelIndex); }
// "gems collected" + level index, e.g. "gems collected7".
inline std::string gemsCollectedKey(int levelIndex) { return "gems collected" + std::to_string(levelIndex); }
// "L" level "X" column "Y" row, e.g. L5X12Y3: 1 once that gem has been collected.
inline std::string gemKey(int levelIndex, int x, int r) {
    return "L" + std::to_string(levelIndex) + "X" + std::to_string(x) + "Y" + std::to_string(r);
}

} // namespace tw::progress
