/*
 * Replays a recorded run in a new game session and turns the outcome into a pass or one line
 * saying what failed. The header tags are checked first, so a replay with an unusable claim is
 * refused before a game is started. The session is then stepped frame by frame while a GameProbe
 * watches the dog, whose first death ends the check. What stands when the frames run out is judged
 * either by the ending's percentage or by the level's right edge and gems.
 */
#include "tools/solve/ReplayCheck.h"

#include <cmath>
#include <sstream>

#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "game/core/GameController.h"
#include "game/core/StartPoint.h"
#include "game/dog/DogController.h"
#include "game/level/LevelList.h"
#include "game/ui/Ending.h"
#include "game/ui/TransitionController.h"
#include "tools/solve/GameProbe.h"

namespace tw::kit {

namespace {

Ending* findEnding(eng::World& world) {
    for (eng::Object* root : world.roots())
        if (Ending* e = root->getComponentInChildren<Ending>()) return e;
    return nullptr;
}

std::string levelName(int index) {
    if (index < 0 || index >= LEVEL_LIST_SIZE) return "?";
    return LEVEL_LIST[static_cast<std::size_t>(index)].name;
}

} // namespace

ReplayVerdict checkReplay(const std::filesystem::path& file, const std::vector<std::filesystem::path>& dataDirs) {
    ReplayVerdict v;
    const std::string who = file.filename().string();
    auto header = eng::InputRecorder::openForReplay(file);
    if (!header) {
        v.message = who + ": not a usable replay file";
        return v;
    }
    const auto& h = header->header();
    const std::string* check = h.tag("check");
    if (!check) {
        v.message = who + ": the header names no check (check=cross, gems or ending)";
        return v;
    }
    // An ending check goes by its percentage and needs no level tag, so level stays -1 on that
    // path.
    const bool ending = *check == "ending";
    int level = -1;
    if (!ending) {
        if (*check != "cross" && *check != "gems") {
            v.message = who + ": unknown check \"" + *check + "\"";
            return v;
        }
        const std::string* lv = h.tag("level");
        auto parsed = lv ? startpoint::parseLevelIndex(*lv) : std::nullopt;
        if (!parsed) {
            v.message = who + ": the header names no level=N (0-83)";
            return v;
        }
        level = *parsed;
    }
    int wantPercent = -1;
    if (ending) {
        const std::string* p = h.tag("percent");
        // Digits only, and three at most, so the stoi below can neither throw nor meet a sign.
        if (!p || p->empty() || p->find_first_not_of("0123456789") != std::string::npos || p->size() > 3) {
            v.message = who + ": an ending check needs percent=P";
            return v;
        }
        wantPercent = std::stoi(*p);
    }
    const std::string subject = ending ? who : who + " (level " + std::to_string(level) + ", " + levelName(level) + ")";

    SessionConfig cfg;
    // The solver runs its games with these same settings; keep the two in step, so that a replay
    // it wrote meets the same conditions here.
    cfg.engine.headless = true;
    cfg.engine.lockstep = true;
    cfg.engine.mute = true;
    cfg.engine.prefsInMemory = true;
    cfg.engine.quietLog = true;
    cfg.engine.dataDirs = dataDirs;
    cfg.engine.replayFile = file;
    Session session(std::move(cfg));
    eng::Engine& engine = session.engine();
    GameProbe probe(engine);

    long frame = 0;
    std::optional<eng::Vec2> lastSeen;
    while (engine.runFrame()) {
        ++frame;
        if (auto at = probe.dogPosition()) lastSeen = at;
        // Frames outside the game scene have no dog and are passed over, not counted as a death.
        // The position is noted before this test, so lastSeen holds a value whenever a death is
        // reported below.
        if (!probe.dog() || probe.dogAlive()) continue;
        std::ostringstream m;
        m << subject << ": the dog died at frame " << frame << " in " << probe.placeOf(*lastSeen).describe()
          << " (x " << std::lround(lastSeen->x) << ", y " << std::lround(lastSeen->y) << "), killed by "
          << probe.deathCause();
        v.message = m.str();
        return v;
    }

    if (ending) {
        // The ending must be the scene after the last frame; having passed through it earlier does
        // not count.
        Ending* e = engine.currentScene() == TransitionController::ENDING ? findEnding(engine.world()) : nullptr;
        if (!e) {
            v.message = subject + ": the replay ended at frame " + std::to_string(frame) + " in the scene \"" +
                        engine.currentScene() + "\", not in the ending";
            return v;
        }
        // Any fraction is cut off, as it is where the solver writes percent= into the header, so
        // the two compare as whole numbers: 57.9 counts as 57.
        const int shown = static_cast<int>(e->percentGems);
        if (shown != wantPercent) {
            v.message = subject + ": the ending shows " + std::to_string(shown) + " percent, the replay promises " +
                        std::to_string(wantPercent);
            return v;
        }
        v.passed = true;
        v.message = subject + ": reached the ending in " + std::to_string(frame) + " frames, showing " +
                    std::to_string(shown) + " percent";
        return v;
    }

    if (!probe.dog()) {
        v.message = subject + ": the replay ended at frame " + std::to_string(frame) + " with no dog in the game (scene \"" +
                    engine.currentScene() + "\")";
        return v;
    }
    const auto edge = probe.rightEdge(level);
    const eng::Vec2 at = *probe.dogPosition();
    // A head exactly on the edge has not crossed, the same rule as in beyondRightEdge. With offset
    // 40 and size 30 the edge is 20 * 70 = 1400, so x must be above 1400.
    if (!edge || at.x <= *edge) {
        std::ostringstream m;
        m << subject << ": the replay ended at frame " << frame << " with the dog alive in " << probe.placeOf(at).describe()
          << " (x " << std::lround(at.x) << "), short of the level's right edge";
        if (edge) m << " at x " << std::lround(*edge);
        else m << " (the level was never built)";
        v.message = m.str();
        return v;
    }
    const auto gems = probe.gems(level);
    int taken = 0, value = 0;
    std::string missing;
    for (const GemSpot& g : gems) {
        if (probe.taken(g)) {
            ++taken;
            value += g.value;
        } else {
            missing += (missing.empty() ? "" : ", ") + std::string(g.value == 5 ? "big" : "small") + " gem at column " +
                       std::to_string(g.column) + " row " + std::to_string(g.row);
        }
    }
    // A cross check passes with gems left behind; they only show in the final count.
    if (*check == "gems" && !missing.empty()) {
        v.message = subject + ": crossed in " + std::to_string(frame) + " frames but left " +
                    std::to_string(gems.size() - static_cast<std::size_t>(taken)) + " of " + std::to_string(gems.size()) +
                    " gems: " + missing;
        return v;
    }
    // The store holds a flag for each gem and a separate count for the level, and the two must
    // agree: two small gems and a big one have to give 1 + 1 + 5 = 7.
    if (*check == "gems" && probe.gemsCollectedKey(level) != value) {
        v.message = subject + ": every gem taken, but the store counts " + std::to_string(probe.gemsCollectedKey(level)) +
                    " collected in the level against " + std::to_string(value);
        return v;
    }
    v.passed = true;
    v.message = subject + ": crossed alive in " + std::to_string(frame) + " frames, " + std::to_string(taken) + "/" +
                std::to_string(gems.size()) + " gems taken";
    return v;
}

} // namespace tw::kit
