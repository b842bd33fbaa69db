/*
 * Brings a run up to its first scene in a fixed order: settle the start level, finish the engine's
 * configuration, build the engine, add services and scenes, then load. The settled startLevel_
 * picks between a seeded game scene and the normal first scene.
 */
#include "app/Session.h"

#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "game/core/StartPoint.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/TransitionController.h"

namespace tw {

Session::Session(SessionConfig cfg) : startLevel_(cfg.startLevel) {
    eng::EngineConfig& ec = cfg.engine;
    if (!ec.replayFile.empty()) {
        // The recording says where its run began; read it before the engine opens the store.
        if (auto replay = eng::InputRecorder::openForReplay(ec.replayFile)) {
            // Drops the caller's level, so a readable replay without a tag begins at the normal
            // first scene. If the replay cannot be opened, the caller's level stands.
            startLevel_ = -1;
            if (const std::string* tag = replay->header().tag(START_LEVEL_TAG)) {
                if (auto level = startpoint::parseLevelIndex(*tag))
                    startLevel_ = *level;
                else
                    eng::Log::error(ec.replayFile.string() + ": start-level \"" + *tag + "\" is not a level index");
            }
        }
    }
    if (startLevel_ >= 0) {
        if (ec.prefsDir.empty()) ec.prefsInMemory = true;
        // Tags the recording so that its replay finds the same level in the branch above. This
        // must precede the engine, which is built from ec.
        if (!ec.recordFile.empty()) ec.recordTags.emplace_back(START_LEVEL_TAG, std::to_string(startLevel_));
    }
    engine_ = std::make_unique<eng::Engine>(ec);
    // The platform services come first: the intro signs in and starts analytics.
    ServicesSetup::install(*engine_, cfg.settings);
    registerScenes(*engine_, cfg.settings);
    if (startLevel_ >= 0) {
        // The store is seeded before the game scene loads, so the scene starts with that progress
        // in place.
        startpoint::seedProgress(engine_->prefs(), startLevel_);
        engine_->prefs().save();
        eng::Log::info("starting at level " + std::to_string(startLevel_) + ", dog house of level " +
                       std::to_string(startpoint::checkpointFor(startLevel_)));
        engine_->loadSceneNow(TransitionController::GAME);
    } else {
        engine_->loadSceneNow(firstSceneName());
    }
}

Session::~Session() = default;

} // namespace tw
