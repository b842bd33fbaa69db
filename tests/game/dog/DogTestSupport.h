#pragma once
// A headless game scene for the dog: the real game controller building fixture levels from
// tests/fixtures/dog/levels, the real dog template, a sound manager whose players note every clip
// they start, and helpers that script arrow keys and touches frame by frame (lockstep: one fixed
// step per frame, the step running before the frame's input is read).
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/GlobalSettings.h"
#include "game/core/Progress.h"
#include "game/dog/DogController.h"
#include "game/level/Level.h"
#include "game/objects/PipeEnd.h"
#include "game/ui/TransitionController.h"
#include "templates/DogTemplates.h"
#include "templates/LevelTemplates.h"
#include "templates/PathHazardTemplates.h"
#include "templates/PickupTrapTemplates.h"
#include "templates/PlatformTemplates.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tw::test {

namespace fs = std::filesystem;
using D = DogController::DIRECTION;
using S = DogController::STATE;

inline fs::path scratchDir(const std::string& name) {
    static std::atomic<int> counter{0};
    fs::path d = fs::temp_directory_path() /
                 ("tw-dog-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// A short quiet mono WAV, so every clip of the sound table exists whatever the generator holds.
inline std::string tinyWav() {
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const std::uint32_t rate = 8000, frames = 800;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i)
        put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(500 * std::sin(i * 0.3))), 2);
    std::string s = "RIFF";
    put(s, static_cast<std::uint32_t>(36 + data.size()), 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);
    put(s, 1, 2);
    put(s, rate, 4);
    put(s, rate * 2, 4);
    put(s, 2, 2);
    put(s, 16, 2);
    s += "data";
    put(s, static_cast<std::uint32_t>(data.size()), 4);
    return s + data;
}

// Every start of an effect, by resource name.
struct SoundLog {
    std::vector<std::string> played;
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& p : played)
            n += p == name;
        return n;
    }
    void clear() { played.clear(); }
};

class NotingPlayer : public eng::AudioPlayer {
public:
    NotingPlayer(std::unique_ptr<eng::AudioPlayer> inner, SoundLog* log)
        : inner_(std::move(inner))
        , log_(log) {}
    void setClip(std::shared_ptr<eng::AudioClip> clip) override { inner_->setClip(std::move(clip)); }
    const std::shared_ptr<eng::AudioClip>& clip() const override { return inner_->clip(); }
    void setVolume(float v) override { inner_->setVolume(v); }
    float volume() const override { return inner_->volume(); }
    void setLoop(bool loop) override { inner_->setLoop(loop); }
    bool loop() const override { return inner_->loop(); }
    void play() override {
        if (log_ && inner_->clip()) log_->played.push_back(inner_->clip()->name());
        inner_->play();
    }
    void stop() override { inner_->stop(); }
    bool isPlaying() const override { return inner_->isPlaying(); }

private:
    std::unique_ptr<eng::AudioPlayer> inner_;
    SoundLog* log_;
};

class NotingSoundManager : public SoundManager {
public:
    static SoundLog* log;

protected:
    std::unique_ptr<eng::AudioPlayer> createPlayer() override {
        return std::make_unique<NotingPlayer>(SoundManager::createPlayer(), log);
    }
};
inline SoundLog* NotingSoundManager::log = nullptr;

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

class DogGame {
public:
    explicit DogGame(const std::string& name, DogGameOptions options = {})
        : options_(std::move(options))
        , prefsDir_(scratchDir(name + "-prefs"))
        , clipsDir_(scratchDir(name + "-clips")) {
        const std::string wav = tinyWav();
        for (const auto& e : SoundManager::CLIPS) {
            fs::path f = clipsDir_ / (std::string(e.path) + ".wav");
            fs::create_directories(f.parent_path());
            std::ofstream(f, std::ios::binary) << wav;
        }
        eng::Log::setCapture(&log);
        NotingSoundManager::log = &sounds;
        engine = std::make_unique<eng::Engine>(config());
        registerLevelTemplates(*engine);
        addPlatformComponents(engine->world().templates());
        addPathHazardComponents(engine->world().templates());
        addPickupAndTrapComponents(engine->world().templates());
        registerDogTemplates(*engine);
        engine->registerScene("Game", [this](eng::Engine& e) { buildScene(e); });
        engine->prefs().setInt(progress::LAST_CP, options_.lastCheckpoint);
        engine->prefs().setInt(progress::HAS_SEEN_TUTORIAL, options_.tutorialSeen ? 1 : 0);
        engine->loadSceneNow("Game");
    }
    ~DogGame() {
        engine.reset();
        NotingSoundManager::log = nullptr;
        eng::Log::setCapture(nullptr);
        std::error_code ec;
        fs::remove_all(prefsDir_, ec);
        fs::remove_all(clipsDir_, ec);
    }
    DogGame(const DogGame&) = delete;
    DogGame& operator=(const DogGame&) = delete;

    GameController& gc() { return *GameController::instance; }
    DogController& dog() { return *GameController::instance->dog; }
    BodyPart& head() { return dog().bodyParts.back(); }
    eng::Camera& camera() { return *engine->mainCamera(); }
    float cameraX() { return camera().object().worldPosition().x; }
    eng::Vec3 headObject() { return dog().object().worldPosition(); }

    // One frame (one step) with the given input.
    void frame(const eng::InputState& in = {}) {
        engine->injectInput(in);
        engine->runFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // An arrow key pressed this frame: the swipe is handled after this frame's step.
    void key(D d) {
        eng::InputState in;
        in.keysDown = static_cast<std::uint32_t>(keyOf(d));
        frame(in);
    }
    static eng::Key keyOf(D d) {
        switch (d) {
        case D::UP:
            return eng::Key::Up;
        case D::DOWN:
            return eng::Key::Down;
        case D::LEFT:
            return eng::Key::Left;
        default:
            return eng::Key::Right;
        }
    }
    // Frames until `done` holds after a frame; the number of frames run, or -1 after `limit`.
    int until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (done()) return i;
        }
        return -1;
    }

    std::string log;
    SoundLog sounds;
    std::unique_ptr<eng::Engine> engine;

private:
    eng::EngineConfig config() {
        eng::EngineConfig c;
        c.headless = !options_.window;
        c.lockstep = true;
        c.width = 1280;
        c.height = 720;
        c.mute = true;
        c.quietLog = true;
        c.prefsDir = prefsDir_;
        if (const char* f = std::getenv("TUMBLEWAG_TEST_FIXTURES"))
            c.dataDirs.emplace_back(fs::path(f) / "dog");
        c.dataDirs.push_back(clipsDir_);
        if (const char* d = std::getenv("TUMBLEWAG_DATA")) {
            std::string s = d;
            for (std::size_t pos = 0; pos <= s.size();) {
                std::size_t colon = s.find(':', pos);
                std::string part =
                    s.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
                if (!part.empty()) c.dataDirs.emplace_back(part);
                if (colon == std::string::npos) break;
                pos = colon + 1;
            }
        }
        return c;
    }

    void buildScene(eng::Engine& e) {
        eng::World& w = e.world();
        w.createObject("GlobalSettings")->addComponent<GlobalSettings>();
        w.createObject("SoundManager")->addComponent<NotingSoundManager>();
        eng::Object* cam = w.createObject("Main Camera");
        cam->setLocalPosition({215, -170, -100});
        cam->addComponent<eng::Camera>().size = 106;

        eng::Object* o = w.createObject("GameController");
        GameController& gc = o->addComponent<GameController>();
        for (const std::string& n : levelTemplateNames())
            if (const eng::Template* t = w.templates().find(n)) gc.templates.push_back(t);
        auto& t = w.templates();
        gc.tile1_pref = t.find("tile1_pref");
        gc.tile2_pref = t.find("tile2_pref");
        gc.tile_metal_pref = t.find("tile_metal_pref");
        gc.backTile_pref = t.find("backTile_pref");
        gc.mine_pref = t.find("mine_pref");
        gc.spinner_pref = t.find("spinner_pref");
        authorDogFields(gc, e);
        for (int i = 0; i < GameController::LEVEL_COUNT; ++i) {
            auto it = options_.levels.find(i);
            gc.levelParameters[i].name = it != options_.levels.end() ? it->second : options_.file;
        }
        if (options_.transition) {
            eng::Object* cover = w.createObject("Transition", cam);
            cover->setLocalPosition({0, 0, 1});
            cover->addComponent<eng::SpriteRenderer>();
            gc.transition = &cover->addComponent<TransitionController>();
        }
        ++scenesBuilt;
    }

public:
    int scenesBuilt = 0;

private:
    DogGameOptions options_;
    fs::path prefsDir_;
    fs::path clipsDir_;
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
