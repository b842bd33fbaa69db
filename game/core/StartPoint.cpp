/*
 * Finds the dog house a run restarts at and writes preferences to match. Every lookup rests on
 * hasDogHouse(), and seedProgress() passes its level through checkpointFor(), so a level without a
 * house seeds the nearest one before it.
 */
#include "game/core/StartPoint.h"

#include <charconv>

#include "engine/prefs/PrefsStore.h"
#include "game/core/Progress.h"
#include "game/level/LevelList.h"

namespace tw::startpoint {

bool hasDogHouse(int levelIndex) {
    if (levelIndex < 0 || levelIndex >= LEVEL_LIST_SIZE) return false;
    return levelIndex == 0 || LEVEL_LIST[static_cast<std::size_t>(levelIndex)].cost > 0;
}

int checkpointFor(int levelIndex) {
    if (levelIndex >= LEVEL_LIST_SIZE) levelIndex = LEVEL_LIST_SIZE - 1;
    // Stops before 0: level 0 has a house, so 0 is also the answer for negative input.
    for (int i = levelIndex; i > 0; --i)
        if (hasDogHouse(i)) return i;
    return 0;
}

int checkpointBefore(int levelIndex) {
    if (levelIndex <= 0) return 0;
    return checkpointFor(levelIndex - 1);
}

void seedProgress(eng::PrefsStore& prefs, int levelIndex) {
    prefs.deleteAll();
    const int house = checkpointFor(levelIndex);
    if (house == 0) return; // a new player: construction opens the first house and arms the run
    for (int i = 0; i <= house; ++i)
        if (hasDogHouse(i)) prefs.setInt(progress::checkpointKey(i), progress::CHECKPOINT_UNLOCKED);
    prefs.setInt(progress::LAST_CP, house);
    prefs.setInt(progress::HAS_SEEN_TUTORIAL, 1);
    prefs.setInt(progress::SINGLE_LIFE_COMPLETE_IS_ON, 0);
}

// The parse must reach the end of the text, so "12a" fails, as do "-1", " 12" and a number too big
// for int.
std::optional<int> parseLevelIndex(std::string_view text) {
    int v = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc{} || p != end || v < 0 || v >= LEVEL_LIST_SIZE) return std::nullopt;
    return v;
}

} // namespace tw::startpoint
