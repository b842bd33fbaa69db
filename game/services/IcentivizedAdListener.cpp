/*
 * Receives the outcome of a rewarded video by method name and sets the game going again:
 * receiveServicesMessage dispatches to VideoWatched or VideoNotWatched, and both end by resuming
 * the game and the music, a watched video first unlocking the pad.
 */
#include "game/services/IcentivizedAdListener.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/level/Level.h"
#include "game/objects/DogHousePad.h"

namespace tw {

IcentivizedAdListener& IcentivizedAdListener::create(eng::World& world) {
    eng::Object* o = world.createObject(OBJECT_NAME);
    o->keepAcrossLoads();
    return o->addComponent<IcentivizedAdListener>();
}

void IcentivizedAdListener::VideoWatched() {
    eng::Log::info("Video watched");
    // Controller, level and pad may each be missing, and then pad ends up null; the game and music
    // still resume below, so the player is not left paused.
    Level* level = GameController::instance ? GameController::getCurrentLevel() : nullptr;
    DogHousePad* pad =
        level && level->dogHousePad ? level->dogHousePad->getComponent<DogHousePad>() : nullptr;
    if (pad)
        pad->unlock();
    else
        eng::Log::warn("the watched video has no dog house to unlock here (no game scene or no pad)");
    resumeGame();
    resumeMusic();
}

void IcentivizedAdListener::VideoNotWatched() {
    eng::Log::info("Video not watched");
    resumeGame();
    resumeMusic();
}

void IcentivizedAdListener::resumeGame() {
    if (GameController* gc = GameController::instance) gc->resumeAfterVideo();
}

void IcentivizedAdListener::resumeMusic() {
    SoundManager* sm = SoundManager::instance;
    // Leaves music off for a player who disabled it, and avoids a second fade over music already
    // playing or fading in.
    if (sm && sm->musicEnabled != 0 && !sm->musicIsPlaying && !sm->musicFadingIn) sm->fadeInMusic();
}

bool IcentivizedAdListener::receiveServicesMessage(const std::string& method, const std::string&) {
    if (method == "VideoWatched")
        VideoWatched();
    else if (method == "VideoNotWatched")
        VideoNotWatched();
    else
        return false;
    return true;
}

} // namespace tw
