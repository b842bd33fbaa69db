#pragma once
// A headless game scene for the dog: the real game controller building fixture levels from
// tests/fixtures/dog/levels, the real dog template, a sound manager whose players note every clip
// they start, and helpers that script arrow keys and touches frame by frame (lockstep: one fixed
// step per frame, the step running before the frame's input is read).
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"
#include "game/objects/PipeEnd.h"
#include "game/ui/TransitionController.h"
#include "tests/support/GameSceneHarness.h"
#include "tests/support/NotedSounds.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/Wav.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tw::test {

namespace fs = std::filesystem;
using D = DogController::DIRECTION;
using S = DogController::STATE;

// Every start of an effect, by resource name.
struct SoundLog {
    std::vector<std::string> played;
    int count(const std::string& name) const { return testsupport::countOf(played, name); }
    void clear() { played.clear(); }
};

using NotingSoundManager = testsupport::ClipNotingSoundManager<SoundLog, &SoundLog::played>;

struct DogGameOptions {
    // Level file of every index, unless `levels` names one for the index.
    std::string file = "dog_room";
    std::map<int, std::string> levels;
    bool transition = true; // a scene transition object, as the game scene has
    int lastCheckpoint = 0;
    bool tutorialSeen = true;
    bool window = false; // a real window (under a virtual X server), for screenshots
};

inline DogGameOptions withFile(const std::string& file) {
    DogGameOptions o;
    o.file = file;
    return o;
}

class DogGame : public testsupport::GameSceneHarness {
public:
    explicit DogGame(const std::string& name, const DogGameOptions& options = {})
        : GameSceneHarness(setup(name, options))
        , transition_(options.transition) {
        NotingSoundManager::log = &sounds;
        start([this](eng::Engine& e) { buildScene(e); }, options.lastCheckpoint, options.tutorialSeen);
    }
    ~DogGame() {
        engine.reset();
        NotingSoundManager::log = nullptr;
    }

    BodyPart& head() { return dog().bodyParts.back(); }
    eng::Camera& camera() { return *engine->mainCamera(); }
    float cameraX() { return camera().object().worldPosition().x; }
    eng::Vec3 headObject() { return dog().object().worldPosition(); }

    SoundLog sounds;
    int scenesBuilt = 0;

private:
    static testsupport::GameSceneSetup setup(const std::string& name, const DogGameOptions& o) {
        testsupport::GameSceneSetup s;
        s.scratch = "dog-" + name;
        s.fixtures = "dog";
        s.wav = testsupport::toneWav(8000, 800, 500, 0.3); // a short quiet tone
        s.file = o.file;
        s.levels = o.levels;
        s.window = o.window;
        return s;
    }

    void buildScene(eng::Engine& e) {
        GameScene scene = buildGameScene<NotingSoundManager>(e);
        if (transition_) {
            eng::Object* cover = e.world().createObject("Transition", &scene.camera);
            cover->setLocalPosition({0, 0, 1});
            cover->addComponent<eng::SpriteRenderer>();
            scene.gc.transition = &cover->addComponent<TransitionController>();
        }
        ++scenesBuilt;
    }

    bool transition_;
};

inline eng::InputState touch(eng::TouchPhase phase, eng::Vec2 pos, eng::Vec2 delta = {}) {
    eng::InputState in;
    in.touchCount = 1;
    in.touch.phase = phase;
    in.touch.position = pos;
    in.touch.deltaPosition = delta;
    return in;
}

} // namespace tw::test
