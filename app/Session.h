#pragma once
#include <memory>

#include "engine/core/Engine.h"
#include "scenes/Scenes.h"

namespace tw {

struct SessionConfig {
    eng::EngineConfig engine;
    SceneSettings settings;
    // 0..83: begin in the game at the dog house a player who reached that level restarts at,
    // with the store seeded as that player's. -1: the normal start at the studio intro. A replay
    // that was recorded from a start level carries it in its header, and that wins.
    int startLevel = -1;
};

// Everything the app does before its first frame, shared by the game, the solution-replay checks,
// the solver and the level viewer, so that all of them start a run the same way: the engine, the
// platform services, every scene, the seeded store of a start level and the first scene.
//
// A start level keeps progress in memory unless a preferences folder was named: jumping to a
// level never touches a player's saved game by accident.
class Session {
public:
    explicit Session(SessionConfig cfg);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    eng::Engine& engine() { return *engine_; }
    int startLevel() const { return startLevel_; }
    // The replay header's start-level tag: the key, and its value for a level index.
    static constexpr const char* START_LEVEL_TAG = "start-level";

private:
    std::unique_ptr<eng::Engine> engine_;
    int startLevel_ = -1;
};

} // namespace tw
