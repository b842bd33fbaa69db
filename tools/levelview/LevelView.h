#pragma once
// The level viewer: builds levels with the game itself (headless engine, the game's scenes and
// templates, the game controller's construction) and paints what they show into one PNG.
#include <filesystem>
#include <string>
#include <vector>

namespace tw::levelview {

struct ViewRequest {
    // One file, shown as the level at `index` (or, when that is -1, at its name's first index in
    // the level list)...
    std::filesystem::path file;
    int index = -1;
    // ... or the strip's levels first..last, side by side as the game places them.
    int first = -1;
    int last = -1;

    float pixelsPerUnit = 2; // a 17-row level is 680 pixels tall
    int steps = 2;           // fixed steps run after building, so objects stand as they start
    bool grid = false;       // cells, column and row numbers, the camera's bands
    std::filesystem::path replay; // a recorded replay whose dog's head path is drawn over the levels
    std::filesystem::path out;
    std::vector<std::filesystem::path> dataDirs; // the game's data folders
};

struct ViewResult {
    std::string error;                  // empty when the picture was written
    std::vector<std::string> warnings;  // what the game logged about the content, one line each
    int width = 0, height = 0;          // of the picture, in pixels
};

ViewResult render(const ViewRequest& request);

// Where the dog's head went in a replay, in the levels it went through: one run of points per
// life (a death reloads the game scene and starts a new one).
struct HeadPoint {
    int level = 0;  // level index
    float x = 0;    // level-local, world units
    float y = 0;
};
struct HeadPath {
    std::vector<std::vector<HeadPoint>> lives;
    std::string error;
};
// Plays the replay headless as the app would (from the start level its header names, or from the
// intro), on a scratch store.
HeadPath playReplay(const std::filesystem::path& replay, const std::vector<std::filesystem::path>& dataDirs);

// The first index of the level list that uses this level name, or -1.
int firstIndexOf(const std::string& levelName);

} // namespace tw::levelview
