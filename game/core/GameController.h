#pragma once
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/level/LevelRecords.h"

namespace eng {
class Object;
struct Sprite;
struct Template;
} // namespace eng

namespace tw {

class DogController;
class Level;
class SoundManager;
class TransitionController;
class UIController;

// The game scene's heart: reads progress at start, builds and streams the levels around the dog,
// counts fixed steps (the clock every object animation reads), moves and shakes the camera,
// reports dog-house milestones and opens the pause menu.
class GameController : public eng::Component {
public:
    using LevelParameter = tw::LevelParameter;
    using Tile = tw::Tile;

    static constexpr int LEVEL_COUNT = 84;
    static constexpr int LEVEL_SLOTS = 100;
    static constexpr int totalGemsInGame = 586;
    // The least distance of the camera from the first level's left edge.
    static constexpr float START_PIN = 215;

    // Authored with the scene.
    std::vector<const eng::Template*> templates;
    std::vector<const eng::Sprite*> groundSprites;
    std::vector<const eng::Sprite*> backgroundSprites;
    std::vector<const eng::Sprite*> girderSprites;
    const eng::Template* dogBodyOutline = nullptr;
    const eng::Template* dogBodyHighlight = nullptr;
    const eng::Template* dogHead = nullptr;
    const eng::Template* dogLegs = nullptr;
    const eng::Template* dogBodyOultineMid = nullptr;
    const eng::Template* dogBodyOultineEnd = nullptr;
    const eng::Sprite* dogBodyOutlinedMidSprite1 = nullptr;
    const eng::Sprite* dogBodyOutlinedMidSprite2 = nullptr;
    const eng::Template* dogBodyTopMid = nullptr;
    const eng::Template* dogBodyTopEnd = nullptr;
    const eng::Sprite* dogBodyTopMidSprite1 = nullptr;
    const eng::Sprite* dogBodyTopMidSprite2 = nullptr;
    const eng::Template* dogBodyHighlightMid = nullptr;
    const eng::Template* dogBodyHighlightMid2 = nullptr;
    const eng::Template* dogBodyHighlightEnd = nullptr;
    const eng::Sprite* dogBodyHighlightMidSprite1 = nullptr;
    const eng::Sprite* dogBodyHighlightMidSprite2 = nullptr;
    const eng::Sprite* dogBodyHighlightMidSprite3 = nullptr;
    const eng::Sprite* dogBodyHighlightMidSprite4 = nullptr;

    DogController* dog = nullptr; // set by construction when the dog is created
    eng::Object* impact = nullptr;

    const eng::Template* tile1_pref = nullptr;
    const eng::Template* tile2_pref = nullptr;
    const eng::Template* tile_metal_pref = nullptr;
    const eng::Template* backTile_pref = nullptr;
    const eng::Template* mine_pref = nullptr;
    const eng::Template* dog_pref = nullptr;
    const eng::Template* spinner_pref = nullptr;

    static GameController* instance;
    static float currentHeight;
    static float currentWidth;
    static std::array<eng::Object*, LEVEL_SLOTS> levels;
    static int currentLevelIndex;
    static int currentLevelPos;

    int timer = 0;
    bool frozen = false;
    float screenShakeXValue = 0;
    float screenShakeYValue = 0;
    float cameraTargetSize = 0;
    TransitionController* transition = nullptr;
    UIController* ui = nullptr;
    SoundManager* soundManager = nullptr;
    std::vector<const eng::Sprite*> mineSprites;
    std::vector<const eng::Sprite*> metalTileSprites;

    std::array<LevelParameter, LEVEL_COUNT> levelParameters;
    std::vector<int> checkpoints;
    int lastCheckPointLevel = 0;
    int totalGems = 0;
    int hasSeenTutorial = 0;
    static int totalGemsCollected;
    int openLevelSelectTimer = 0;
    std::array<int, LEVEL_COUNT> totalGemsInLevels{};
    // Static so that the ending, after this scene has gone, still sees the run this scene loaded.
    static int singleLifeCompleteIsOn;
    bool dogHousePassedInLevel = false;
    bool cameraPanForDeath = false;
    float cameraPosForDeath = 0;

    GameController();

    static Level* getCurrentLevel();
    static Level* getLevel(int index);
    void screenShake(float xValue, float yValue);
    void pauseGame();
    void unpauseGame();
    // A rewarded video covers the game, as a phone's video player would: the world stands still
    // and the game takes no swipes, cog or back key until the video's answer comes.
    bool pausedForVideo = false;
    void pauseForVideo();
    void resumeAfterVideo();
    int getTotalGemsInLevel(int index) const;

    // Reading and building levels.
    eng::Object* createLevelXml(int buildIndex, float levelPos, bool allAtOnce);
    static std::vector<Tile> makeList(std::string_view layerXml, int w);
    bool createLayerXml(eng::Object* level, const std::vector<Tile>& tiles, int w, int h, int buildIndex,
                        int& currentIndex, int n);
    eng::Object* createAutoTile(int type, const std::string& name, bool flipped);
    static void translate(eng::Object* obj, int rotation, bool flipped);
    const eng::Template* getTemplate(const std::string& name) const;
    static eng::Vec2 getGridSnapPosition(float xp, float yp);

    void awake() override;
    void onEnable() override;
    void fixedUpdate() override;
    void update() override;
    void onAppPause(bool paused) override;
    void onDestroy() override;

    // The frame's steps after the dog check, in the order update() runs them.
    void streamLevels(float dogX);
    void reportDogHouseMilestones(float dogX);
    void followCamera(float targetX);
    void shakeCamera();

private:
    void readProgress();
    void buildStartWindow();
    void buildTile(eng::Object* levelObject, Level& level, const Tile& tile, int buildIndex);
    eng::Object* createFrom(const eng::Template* t, eng::Object* parent, const Level& level, const Tile& tile,
                            const char* templateName);
    void placeDogOnPad(Level& level, eng::Object* pad, int x, int r);

    bool musicStarted_ = false;
    // Only the start-up window creates or places the dog: a level streamed in later that becomes
    // current before it has finished building must not move the dog onto its pad.
    bool placingDog_ = false;
    eng::Object* buildParent_ = nullptr;
    std::set<std::string> reported_; // content errors already logged, one line each
};

} // namespace tw
