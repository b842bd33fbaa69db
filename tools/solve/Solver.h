#pragma once
// Finds solution replays by searching the real game, headless in lockstep.
//
// A state of the search is a paused copy of the whole game: a process forked from the one before
// it, waiting on a socket. The player's choices are arrow-key swipes on chosen frames: a swipe from
// standing, a turn or a pull-back every few steps while the head stretches, a wait for moving
// hazards, Back to leave a dog-house dialog. Each choice runs in a child forked from its state until
// the next point where the player can choose again; the child reports a hash of what matters (the
// dog's body, the level objects' places and phases) so repeated states are dropped, and a distance
// over the tile grid to what is left to do (the gems still out, then the level's right edge), which
// orders the search best first. Every core runs children at once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/solve/GameProbe.h"

namespace tw::kit {

enum class Goal {
    Cross, // beyond the level's right edge, alive
    Gems,  // every gem of the level taken, then beyond its right edge, alive
    Ending, // into the ending scene, until it shows the share of gems collected (level 83's goal;
            // asked of level 83, the other two goals mean this one)
};

struct SolveOptions {
    int level = -1;
    Goal goal = Goal::Cross;
    std::vector<std::filesystem::path> dataDirs;
    int jobs = 0;                     // children simulating at once; 0: one per core
    double budgetSeconds = 300;       // give up after this long
    std::size_t maxLive = 1500;       // paused states kept; the worst go first beyond it
    std::size_t maxKept = 200;        // states kept to fork copies from; the least used go first beyond it
    std::filesystem::path out;        // where the replay goes (empty: nowhere)
    std::filesystem::path prefix;     // continue from the end of this replay instead of a start level
    bool fresh = false;               // begin as a new player at the studio intro, through the title
    bool progress = false;            // a progress line on stderr
};

struct SolveResult {
    bool solved = false;
    bool exhausted = false;           // every reachable state was searched
    long states = 0;                  // states reported by the children
    double seconds = 0;
    long frames = 0;                  // length of the replay found
    std::vector<GemSpot> unreachable; // gems proved out of reach: sealed off, or no state took them in a full search
    std::vector<GemSpot> unreached;   // gems no state took before the search stopped
    bool blindStart = false;          // the walk that guides the search saw no way from the start to the right edge
    std::string message;              // one line
};

SolveResult solve(const SolveOptions& options);

const char* goalName(Goal g);

} // namespace tw::kit
