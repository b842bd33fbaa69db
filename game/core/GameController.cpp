/*
 * Runs the game scene on a window of levels around the one the dog is in. awake() loads the saved
 * progress, builds the levels near the last checkpoint and sets up the camera and the counters.
 * From then on update() goes by the dog's position: it shifts the window, reports milestones,
 * moves the camera and only then looks at the cog and the Back key. These steps share the static
 * `levels` array and currentLevelIndex. Pausing works through the engine's time scale.
 */
#include "game/core/GameController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Trig.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/core/GlobalSettings.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/level/LevelList.h"
#include "game/services/Achievements.h"
#include "game/services/GameServices.h"
#include "game/ui/Checkpoint.h"
#include "game/ui/LevelSelect.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TextComponent.h"
#include "game/ui/UIController.h"

namespace tw {

GameController* GameController::instance = nullptr;
float GameController::currentHeight = 0;
float GameController::currentWidth = 0;
// Slot i belongs to level i and is null until that level is built. Streaming only switches a level
// off, so its pointer stays for reuse.
std::array<eng::Object*, GameController::LEVEL_SLOTS> GameController::levels{};
int GameController::currentLevelIndex = 0;
int GameController::currentLevelPos = 0;
int GameController::totalGemsCollected = 0;
int GameController::singleLifeCompleteIsOn = 0;

GameController::GameController() {
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        levelParameters[i] = {LEVEL_LIST[i].name, LEVEL_LIST[i].cost};
        totalGemsInLevels[i] = LEVEL_LIST[i].gems;
    }
}

Level* GameController::getLevel(int index) {
    if (index < 0 || index >= LEVEL_SLOTS || !levels[index]) return nullptr;
    return levels[index]->getComponent<Level>();
}

Level* GameController::getCurrentLevel() { return getLevel(currentLevelIndex); }

void GameController::screenShake(float xValue, float yValue) {
    screenShakeXValue = xValue;
    // A y of -1 means the same strength as x: (4, -1) shakes by 4 on both axes.
    screenShakeYValue = yValue == -1 ? xValue : yValue;
}

void GameController::pauseGame() { engine().setTimeScale(0); }
void GameController::unpauseGame() { engine().setTimeScale(1); }

void GameController::pauseForVideo() {
    pausedForVideo = true;
    pauseGame();
}

void GameController::resumeAfterVideo() {
    // Without a video pause to end, the call must not unfreeze a world that was paused for another
    // reason.
    if (!pausedForVideo) return;
    pausedForVideo = false;
    unpauseGame();
}

int GameController::getTotalGemsInLevel(int index) const {
    if (index < 0 || index >= LEVEL_COUNT) return 0;
    return totalGemsInLevels[index];
}

void GameController::readProgress() {
    eng::PrefsStore& prefs = engine().prefs();
    checkpoints.assign(LEVEL_COUNT, 0);
    totalGems = prefs.getInt(progress::TOTAL_GEMS);
    totalGemsCollected = prefs.getInt(progress::TOTAL_GEMS_COLLECTED);
    eng::Log::info("TOTAL GEMS COLLECTED: " + std::to_string(totalGemsCollected));
    hasSeenTutorial = prefs.getInt(progress::HAS_SEEN_TUTORIAL);
    currentLevelIndex = 0;
    // A stored index outside the strip would address a level that cannot exist.
    lastCheckPointLevel = std::clamp(prefs.getInt(progress::LAST_CP), 0, LEVEL_COUNT - 1);
    singleLifeCompleteIsOn = prefs.getInt(progress::SINGLE_LIFE_COMPLETE_IS_ON);
    // With the checkpoint at level 0 the flag is switched on again and saved at once; from a later
    // level the stored value stands.
    if (lastCheckPointLevel == 0) {
        singleLifeCompleteIsOn = 1;
        prefs.setInt(progress::SINGLE_LIFE_COMPLETE_IS_ON, 1);
        prefs.save();
    }
    for (int i = 0; i < LEVEL_COUNT; ++i) checkpoints[i] = prefs.getInt(progress::checkpointKey(i));
}

void GameController::buildStartWindow() {
    currentLevelIndex = lastCheckPointLevel;
    currentLevelPos = 0;
    levels.fill(nullptr);
    placingDog_ = true;
    // Two levels on each side, cut off at both ends of the strip: checkpoint 0 builds 0 to 2,
    // checkpoint 40 builds 38 to 42, checkpoint 83 builds 81 to 83.
    for (int buildIndex = std::max(0, currentLevelIndex - 2); buildIndex <= currentLevelIndex + 2; ++buildIndex) {
        if (buildIndex > LEVEL_COUNT - 1) break;
        createLevelXml(buildIndex, static_cast<float>(currentLevelPos), true);
    }
    // A checkpoint level without its pad (a missing or broken file, already reported by the
    // reader and by levelcheck) would leave the scene with no dog at all. Stand it on the floor
    // at the level's left edge, where every level has one.
    constexpr int kEdgeFloorRow = 13;
    if (!dog)
        if (Level* start = getLevel(currentLevelIndex)) placeDogOnPad(*start, nullptr, 0, kEdgeFloorRow);
    placingDog_ = false;
}

void GameController::awake() {
    engine().setTargetFrameRate(60);
    instance = this;
    // buildStartWindow() centres on the checkpoint level read here, and the gem count shown
    // further down comes from it too, so this runs first.
    readProgress();
    buildStartWindow();

    const float z = GlobalSettings::cameraZoomNormalSize;
    const float ratio = GlobalSettings::screenRatio;
    if (eng::Camera* cam = engine().mainCamera()) cam->size = z;
    cameraTargetSize = z;
    currentWidth = GlobalSettings::screenWidthInPixels;
    currentHeight = GlobalSettings::screenHeightInPixels;

    if (ui) {
        auto place = [](eng::Object* o, float x, float y) {
            if (o) o->setLocalPosition(x, y);
        };
        // The view reaches z up and z * ratio sideways from its centre. With z 100 and ratio 1.5
        // the cog lands at 134, 84, which is 16 in from the top right corner.
        if (ui->cogButton) place(&ui->cogButton->object(), z * ratio - 16, z - 16);
        place(ui->gemCounter, -z * ratio, z);
        place(ui->extraButtons, 0, z - 20);
        if (ui->gemCount) ui->gemCount->setValue(totalGems);
    }

    const int d = LevelSelect::getCheckpointDisplayNumber(currentLevelIndex);
    const char* view = d >= 40   ? "Game: 40-50"
                       : d >= 30 ? "Game: 30-39"
                       : d >= 20 ? "Game: 20-29"
                       : d >= 10 ? "Game: 10-19"
                       : d >= 5  ? "Game: 5-9"
                                 : "Game: 1-4";
    GameServices::TrackScreenView(view);
}

void GameController::onEnable() {
    if (musicStarted_) return;
    musicStarted_ = true;
    if (SoundManager* sm = SoundManager::instance) sm->playMusic(sm->musicGameAudioClip, 0.95f);
}

void GameController::fixedUpdate() { ++timer; }

void GameController::update() {
    // Zero means idle. Once the timer stands at 1, the 19th update brings it to 20 and opens the
    // level select. This comes before the dog check, so it works without a dog.
    if (openLevelSelectTimer >= 1) {
        ++openLevelSelectTimer;
        if (openLevelSelectTimer == 20) {
            openLevelSelectTimer = 0;
            if (ui && ui->levelSelect) ui->levelSelect->activate();
        }
    }
    if (!dog || dog->bodyParts.empty()) return;

    const float dogX = dog->object().worldPosition().x;
    // Streaming comes first so that the next steps see the new level index. The shake comes after
    // the camera move because followCamera() sets y outright and would wipe out an offset added
    // before it.
    streamLevels(dogX);
    reportDogHouseMilestones(dogX);
    followCamera(dog->getCameraCenterPosition().x);
    shakeCamera();

    if (ui) ui->customUpdate();
    if (pausedForVideo) return; // the video has the screen
    PauseMenu* menu = ui ? ui->pauseMenu : nullptr;
    if (ui && ui->cogButton && ui->cogButton->isPressed() && menu) menu->open();
    if (engine().input().keyDown(eng::Key::Back)) {
        const bool checkpointOpen = ui && ui->checkpoint && ui->checkpoint->isOpen();
        const bool levelSelectShown = ui && ui->levelSelect && ui->levelSelect->object().activeInHierarchy();
        if (!checkpointOpen && !levelSelectShown) {
            if (menu)
                menu->open();
            else if (engine().timeScale() == 0)
                unpauseGame(); // no overlay in this scene: the key toggles the frozen world
            else
                pauseGame();
        }
    }
}

// Offsets and sizes are in tiles of 20 units. A level with offset 30 and size 25 spans x 600 to
// 1100: beyond 1100 the index goes up, below 600 it goes down, by one level per call.
void GameController::streamLevels(float x) {
    Level* L = getCurrentLevel();
    if (!L) return;
    auto show = [](int i, bool on) {
        if (i >= 0 && i < LEVEL_SLOTS && levels[i]) levels[i]->setActive(on);
    };
    // The last level has nothing after it; moving past it would leave no current level.
    if (x - 20.0f * L->offset > 20.0f * L->levelSize && currentLevelIndex < LEVEL_COUNT - 1) {
        const int n = ++currentLevelIndex;
        // Entering level 6 shows 8 and hides 3, which leaves 4 to 8. Entering 82 or 83 brings in
        // nothing new, so nothing is hidden either.
        if (n + 2 <= LEVEL_COUNT - 1) {
            if (!levels[n + 2]) {
                Level* next = getLevel(n + 1);
                // The new level starts where its left neighbour ends: offset 30 plus size 25 gives
                // 55.
                const int pos = next ? next->offset + next->levelSize : 0;
                createLevelXml(n + 2, static_cast<float>(pos), false);
            }
            show(n + 2, true);
            if (n - 3 >= 0) show(n - 3, false);
        }
        dogHousePassedInLevel = false;
    } else if (currentLevelIndex >= 1 && x - 20.0f * L->offset < 0) {
        const int n = --currentLevelIndex;
        if (n - 2 >= 0) {
            if (!levels[n - 2]) {
                // A level added on the left is built at 0 and then moved, since its own size
                // decides where it goes; createLevelXml() must have set levelSize by the time it
                // returns. With the right neighbour at offset 30 and a size of 25, bx is 600 - 500
                // = 100 and the offset becomes 5.
                eng::Object* obj = createLevelXml(n - 2, 0, false);
                Level* built = obj ? obj->getComponent<Level>() : nullptr;
                Level* prev = getLevel(n - 1);
                if (built && prev) {
                    const float bx = 20.0f * prev->offset - 20.0f * built->levelSize;
                    obj->setLocalX(bx);
                    built->offset = static_cast<int>(bx / 20.0f);
                }
            }
            show(n - 2, true);
            if (n + 3 <= LEVEL_COUNT - 1) show(n + 3, false);
        }
    }
}

void GameController::reportDogHouseMilestones(float dogX) {
    if (dogHousePassedInLevel) return;
    Level* L = getCurrentLevel();
    if (!L || !L->dogHousePad || !(dogX > L->dogHousePad->worldPosition().x)) return;
    const int d = LevelSelect::getCheckpointDisplayNumber(currentLevelIndex);
    struct Milestone {
        int threshold;
        Achievements::ACHIEVEMENTS id;
        const char* name;
    };
    static constexpr Milestone kMilestones[] = {
        {50, Achievements::REACH_DOGHOUSE_50, "REACH_DOGHOUSE_50"},
        {40, Achievements::REACH_DOGHOUSE_40, "REACH_DOGHOUSE_40"},
        {30, Achievements::REACH_DOGHOUSE_30, "REACH_DOGHOUSE_30"},
        {20, Achievements::REACH_DOGHOUSE_20, "REACH_DOGHOUSE_20"},
        {10, Achievements::REACH_DOGHOUSE_10, "REACH_DOGHOUSE_10"},
        {5, Achievements::REACH_DOGHOUSE_5, "REACH_DOGHOUSE_5"},
    };
    for (const Milestone& m : kMilestones) {
        // Each threshold up to d is reported, so 32 reports 30, 20, 10 and 5, which also catches
        // up on one missed earlier.
        if (d < m.threshold) continue;
        eng::Log::info(std::string("REPORT ACHIEVEMENT: ") + m.name);
        Achievements::report(m.id);
    }
    dogHousePassedInLevel = true;
}

void GameController::followCamera(float targetX) {
    eng::Camera* cam = engine().mainCamera();
    if (!cam) return;
    if (cameraPanForDeath) targetX = cameraPosForDeath;
    // Nothing lies left of the first level, the death pan included: the view's left edge stops at
    // it. 215 frames the start as on a 3:2 screen; a wider view (a wider screen, or the zoom out
    // of a long body) keeps the camera its half width in from the edge.
    std::optional<float> leftmost;
    if (currentLevelIndex == 0 && levels[0]) {
        const float left = 20.0f * levels[0]->getComponent<Level>()->offset;
        // With left at 0, size 160 and ratio 1.5, the half width of 240 wins; at size 120 it is
        // 180 and START_PIN's 215 holds.
        leftmost = left + std::max(START_PIN, cam->size * GlobalSettings::screenRatio);
        targetX = std::max(targetX, *leftmost);
    }
    eng::Object& c = cam->object();
    eng::Vec3 p = c.worldPosition();
    // While the timer is at 5 or less the camera jumps straight to its target, so the scene does
    // not open with a long glide.
    if (timer <= 5) p = {targetX, -170, p.z};
    // Covers 15% of the remaining distance per frame: from 100 away it moves 15, then 12.75.
    p.x += (targetX - p.x) * 0.15f;
    // The ease lags a growing zoom by a few frames; the edge holds meanwhile.
    if (leftmost) p.x = std::max(p.x, *leftmost);
    p.y = -170;
    c.setWorldPosition(p);
}

void GameController::shakeCamera() {
    if (!(screenShakeXValue > 0 || screenShakeYValue > 0)) return;
    eng::Camera* cam = engine().mainCamera();
    if (!cam) return;
    // One full swing takes about 5.6 fixed steps. The strength drops by 0.15 per frame, so a shake
    // of 3 dies out in about 20 frames.
    const float s = eng::portableSin(static_cast<float>(timer) * 3.14f / 2.8f);
    eng::Object& c = cam->object();
    c.setWorldPosition(c.worldPosition() + eng::Vec3{s * screenShakeXValue, s * screenShakeYValue, 0});
    screenShakeXValue = std::max(0.0f, screenShakeXValue - 0.15f);
    screenShakeYValue = std::max(0.0f, screenShakeYValue - 0.15f);
}

void GameController::onAppPause(bool paused) {
    if (!paused || pausedForVideo) return; // under a video the world stands still already
    // Going to the background must never let the world run on, so an open menu stays open.
    PauseMenu* menu = ui ? ui->pauseMenu : nullptr;
    if (menu) {
        if (!menu->isOpen) menu->open();
    } else {
        pauseGame();
    }
}

void GameController::onDestroy() {
    // A controller that awoke later has taken over `instance` and the static levels, and the old
    // one must not clear them.
    if (instance != this) return;
    instance = nullptr;
    // The level objects go with the scene; keep no pointers to them.
    levels.fill(nullptr);
    dog = nullptr;
}

} // namespace tw
