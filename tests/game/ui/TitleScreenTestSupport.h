#pragma once
// What the tests of the screens around the game share: an engine on the generated pictures and a
// set of short sounds of our own, a services component that writes down every call, and scripted
// pointer and key input in world units.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/services/CrossPromotion.h"
#include "game/services/GameServices.h"
#include "platform/ServicesComponent.h"
#include "platform/ServicesRegistry.h"
#include "tests/support/DataDirs.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SoundClips.h"
#include "tests/support/Wav.h"

namespace twtest {

namespace fs = std::filesystem;

using tw::testsupport::ScratchDir;

// Every clip of the sound manager's table as a mono 16-bit PCM tone, long enough to outlast any test.
inline void writeSounds(const fs::path& root) {
    tw::testsupport::writeSoundClips(root, tw::testsupport::toneWav(8000, 3 * 8000, 2000, 0.3));
}

// The platform services component as the game sees it, writing down every call.
class RecordingServices : public tw::ServicesComponent {
public:
    struct Call {
        std::string method;
        tw::ServicesArgs args;
    };
    std::vector<Call> calls;
    bool signedIn = false;
    std::set<std::string> installed; // answers of the installed-app query

    RecordingServices() { tw::ServicesRegistry::install(this); }
    ~RecordingServices() override { tw::ServicesRegistry::remove(this); }

    void call(const std::string&, const std::string& method, const tw::ServicesArgs& args) override {
        calls.push_back({method, args});
    }
    bool callBool(const std::string&, const std::string& method, const tw::ServicesArgs& args) override {
        calls.push_back({method, args});
        if (method == "isPlayerSignedIn") return signedIn;
        if (method == "getIsPackagedInstalled" && !args.empty())
            if (const auto* s = std::get_if<std::string>(&args[0])) return installed.count(*s) != 0;
        return false;
    }

    int count(const std::string& method) const {
        int n = 0;
        for (const Call& c : calls) n += c.method == method;
        return n;
    }
    // The text arguments of every call to `method`, in order.
    std::vector<std::string> texts(const std::string& method) const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.method == method && !c.args.empty())
                if (const auto* s = std::get_if<std::string>(&c.args[0])) out.push_back(*s);
        return out;
    }
};

// An engine in lockstep (one fixed step per frame) on the build's pictures, with our sounds and a
// fresh preferences folder.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setQuiet(true);
        writeSounds(dir_.path() / "data");
    }
    void TearDown() override {
        engine_.reset();
        eng::Log::setQuiet(false);
    }

    eng::EngineConfig config() const {
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.lockstep = true;
        cfg.mute = true;
        cfg.quietLog = true;
        cfg.prefsDir = dir_.path() / "prefs";
        cfg.dataDirs = {dir_.path() / "data"};
        for (const fs::path& d : tw::testsupport::envDataDirs())
            cfg.dataDirs.push_back(d);
        return cfg;
    }

    eng::Engine& startEngine() {
        engine_.reset();
        engine_ = std::make_unique<eng::Engine>(config());
        return *engine_;
    }
    eng::Engine& engine() { return *engine_; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame();
    }

    eng::Vec2 toScreen(eng::Vec2 world) const {
        const eng::Camera* cam = engine_->mainCamera();
        return cam ? cam->worldToScreen(world) : world;
    }
    // The pointer at a world position: went down, stays held, goes up.
    void pointerDown(eng::Vec2 world) {
        eng::InputState in;
        in.pointerPosition = toScreen(world);
        in.pointerDown = in.pointerHeld = true;
        in.touchCount = 1;
        in.touch.phase = eng::TouchPhase::Began;
        in.touch.position = in.pointerPosition;
        engine_->injectInput(in);
        frames(1);
    }
    void pointerUp(eng::Vec2 world) {
        eng::InputState in;
        in.pointerPosition = toScreen(world);
        in.pointerUp = true;
        engine_->injectInput(in);
        frames(1);
    }
    // A press and release on the spot, then one more frame so whoever reads the press has run.
    void tap(eng::Vec2 world) {
        pointerDown(world);
        pointerUp(world);
        frames(1);
    }
    void tapOn(const eng::Object& o) { tap(o.worldPosition().xy()); }
    void key(eng::Key k) {
        eng::InputState in;
        in.keysDown = static_cast<std::uint32_t>(k);
        engine_->injectInput(in);
        frames(1);
    }

    std::string openedUrl() {
        auto* hp = dynamic_cast<eng::HeadlessPlatform*>(&engine_->platform());
        return hp ? hp->lastOpenedUrl : std::string();
    }

    template <class T> T* find() const {
        for (eng::Object* root : engine_->world().roots())
            if (T* t = root->getComponentInChildren<T>()) return t;
        return nullptr;
    }

    ScratchDir dir_{"screens"};
    RecordingServices services_;
    std::unique_ptr<eng::Engine> engine_;
};

} // namespace twtest
