#pragma once
// The game scene's overlay over a game controller on fixture levels, headless and in lockstep, with
// scripted pointer and keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/core/GameController.h"
#include "game/ui/SimpleButton.h"
#include "game/ui/TransitionController.h"
#include "game/ui/UIController.h"
#include "templates/DogTemplates.h"
#include "templates/UiTemplates.h"
#include "tests/game/level/LevelTestSupport.h"

namespace tw::uitest {

class UiHarness {
public:
    explicit UiHarness(const std::string& name, int width = 1280, int height = 720) : game("ui-" + name, width, height) {
        registerUiTemplates(*game.engine);
        registerDogTemplates(*game.engine);
        // Every game scene starts as if entered by a replay, unless a test says otherwise.
        TransitionController::useDog = true;
        TransitionController::fromTitleScreen = false;
    }

    // Replaces the harness's headless engine by one with a real window (under a virtual X server in
    // tests), before start().
    void useWindow(const std::filesystem::path& prefsDir, int width = 1280, int height = 720) {
        eng::EngineConfig c = game.engine->config();
        game.engine.reset();
        c.headless = false;
        c.lockstep = true;
        c.width = width;
        c.height = height;
        c.prefsDir = prefsDir;
        game.engine = std::make_unique<eng::Engine>(c);
        registerLevelTemplates(*game.engine);
        registerUiTemplates(*game.engine);
        registerDogTemplates(*game.engine);
    }

    // A game scene: the controller on `level` for every index, then the overlay, in one scene build.
    GameController& start(const std::function<void(GameController&)>& configure = {},
                          const std::string& level = "w10") {
        return game.start([&](GameController& gc) {
            test::GameHarness::allLevels(gc, level);
            if (configure) configure(gc);
            buildGameOverlay(*game.engine, gc);
        });
    }

    // Registers "Game" as the same scene start() builds, so a transition can reload it; afterwards
    // gc() and ui() are the new scene's.
    void registerGameScene(const std::string& level = "w10") {
        engine().registerScene(TransitionController::GAME, [this, level](eng::Engine& e) {
            eng::World& w = e.world();
            w.createObject("GlobalSettings")->addComponent<GlobalSettings>();
            eng::Object* cam = w.createObject("Main Camera");
            cam->setLocalPosition({0, -170, -100});
            game.camera = &cam->addComponent<eng::Camera>();
            GameController& gc = w.createObject("GameController")->addComponent<GameController>();
            game.fillFromTemplates(gc);
            test::GameHarness::allLevels(gc, level);
            buildGameOverlay(e, gc);
            game.controller = &gc;
            ++gameScenesBuilt;
        });
    }
    int gameScenesBuilt = 0;

    eng::Engine& engine() { return *game.engine; }
    GameController& gc() { return *game.controller; }
    UIController& ui() { return *game.controller->ui; }
    eng::PrefsStore& prefs() { return game.prefs(); }

    // One frame with the pointer at a world point.
    void frame(eng::Vec2 world, bool down, bool up, std::uint32_t keys = 0) {
        eng::InputState in;
        // After a scene change the old camera is gone; a scene without one gets the screen corner.
        eng::Camera* cam = engine().mainCamera();
        in.pointerPosition = cam ? cam->worldToScreen(world) : eng::Vec2{};
        in.pointerDown = down;
        in.pointerUp = up;
        in.pointerHeld = held_ = (held_ || down) && !up;
        in.touchCount = in.pointerHeld || down || up ? 1 : 0;
        in.keysDown = keys;
        in.keyboardPresent = keyboard;
        in.touchScreenUsed = touchScreen;
        pointer_ = world;
        engine().injectInput(in);
        engine().runFrame();
    }
    // Frames with the pointer resting where it was.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(pointer_, false, false);
    }
    void key(eng::Key k) { frame(pointer_, false, false, static_cast<std::uint32_t>(k)); }

    static eng::Vec2 at(const SimpleButton& b) { return b.object().worldPosition().xy(); }
    // A tap on the button (down, then up a frame later), then one more frame for an owner that runs
    // before its buttons to see the press.
    void tap(const SimpleButton& b) {
        frame(at(b), true, false);
        frame(at(b), false, true);
        frame(at(b), false, false);
        // Leave the pointer on empty sky, so a later frame cannot see a stale press.
        frame(offButtons(), false, false);
    }
    eng::Vec2 offButtons() { return camera().object().worldPosition().xy() + eng::Vec2{0, -100}; }
    // The scene's camera now: a reloaded scene has a new one.
    eng::Camera& camera() { return *engine().mainCamera(); }

    bool keyboard = false;
    bool touchScreen = false;
    test::GameHarness game;

private:
    eng::Vec2 pointer_{};
    bool held_ = false;
};

} // namespace tw::uitest
