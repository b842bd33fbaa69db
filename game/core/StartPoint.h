#pragma once
// Starting the game anywhere on the strip, the way a player who got there would: designers jump to
// a level from the command line, and every solution replay of a level begins this way.
#include <optional>
#include <string_view>

namespace eng {
class PrefsStore;
}

namespace tw::startpoint {

// Level 0 and every level whose list entry has a price hold a dog house.
bool hasDogHouse(int levelIndex);
// The dog house a player who reached `levelIndex` restarts at: the level's own, else the nearest
// one before it. Level 0 for anything out of range below; the last house for anything beyond.
int checkpointFor(int levelIndex);
// The house before the level's left edge: where a run that crosses the whole level starts (the
// level's own house sits somewhere inside it). Level 0 starts at its own.
int checkpointBefore(int levelIndex);

// Rewrites the store as a player standing at the dog house of checkpointFor(levelIndex) has it:
// every house up to it unlocked, that one active, the tutorial seen, nothing collected, no
// single-life run. Level 0 is a new player's empty store. The store is not saved here.
void seedProgress(eng::PrefsStore& prefs, int levelIndex);

// "12" -> 12, for the command line and replay headers; nullopt unless a whole level index.
std::optional<int> parseLevelIndex(std::string_view text);

} // namespace tw::startpoint
