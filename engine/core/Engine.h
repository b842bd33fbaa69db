#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"

namespace eng {

class Physics;
class Audio;
class Resources;
class PrefsStore;
class HttpClient;
class Platform;
class Camera;
class SpriteRenderer;
class InputRecorder;
struct DrawList;

struct EngineConfig {
    bool headless = true;
    int width = 1280, height = 720; // window size in points, or the virtual screen when headless
    bool fullscreen = false;
    int fixedRate = 60;            // fixed steps per second
    bool lockstep = false;         // exactly one fixed step per frame
    bool mute = false;
    bool forceAudioFail = false;   // behave as if no audio device opened
    std::vector<std::filesystem::path> dataDirs; // searched in order for resources
    std::filesystem::path prefsDir;              // empty: SDL's per-user pref path
    bool prefsInMemory = false;                  // progress kept in memory only, nothing written
    // Written into a recording's header (key=value words), read back by whoever replays it.
    std::vector<std::pair<std::string, std::string>> recordTags;
    std::filesystem::path recordFile, replayFile;
    std::uint64_t seed = 0x7457;
    std::string title = "Tumblewag";
    std::filesystem::path iconFile;
    // Shown stretched over the window the moment it opens, until the first frame is drawn (the
    // first scene's atlases take most of a second to decode; a black window meanwhile looks hung).
    std::filesystem::path splashFile;
    bool quietLog = false;
};

// Progress of an asynchronous scene load, polled once per frame.
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class Engine;
    float progress_ = 0;
    bool done_ = false;
};

// The engine: owns every subsystem and runs the frame loop. Per frame: read input; run the fixed
// steps that elapsed time times the time scale allows (each: every fixedUpdate, then physics and its
// contact notices); every update; flush destroys; draw; present.
class Engine {
public:
    explicit Engine(EngineConfig cfg);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine; singletons and static helpers reach it here.
    static Engine* current();

    const EngineConfig& config() const { return cfg_; }
    World& world() { return world_; }
    Physics& physics() { return *physics_; }
    Audio& audio() { return *audio_; }
    Resources& resources() { return *resources_; }
    PrefsStore& prefs() { return *prefs_; }
    HttpClient& http() { return *http_; }
    Random& random() { return random_; }
    Platform& platform() { return *platform_; }
    const InputState& input() const { return input_; }
    // The replay being played (its header and tags), or null.
    const InputRecorder* replay() const { return recorder_ && recorder_->replaying() ? recorder_.get() : nullptr; }

    // Time.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    int fixedRate() const { return fixedRate_; }
    void setFixedRate(int stepsPerSecond);
    float fixedDeltaTime() const { return 1.0f / static_cast<float>(fixedRate_); }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frame_; }
    std::uint64_t fixedStepCount() const { return fixedSteps_; }
    int stepsThisFrame() const { return stepsThisFrame_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 60; }
    int targetFrameRate() const { return targetFps_; }
    bool lockstep() const { return lockstep_; }
    void setLockstep(bool on) { lockstep_ = on; }

    // Scenes.
    using SceneBuilder = std::function<void(Engine&)>;
    // `preload` lists atlas names decoded off the main thread by an asynchronous load.
    void registerScene(const std::string& name, SceneBuilder build, std::vector<std::string> preload = {});
    bool hasScene(const std::string& name) const;
    // Replaces the current scene at the end of this frame (objects marked kept survive).
    void loadScene(const std::string& name);
    // Starts decoding the scene's resources in the background; the scene replaces the current one
    // on the first frame after that finishes.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    const std::string& currentScene() const { return currentScene_; }
    // Build a scene right now (start-up, tests).
    void loadSceneNow(const std::string& name);

    // Camera and screen.
    Camera* mainCamera() const { return mainCamera_; }
    Vec2 screenSize() const; // drawable pixels
    // Called by Camera.
    void cameraCreated(Camera* c);
    void cameraDestroyed(Camera* c);

    // Loop.
    bool runFrame();              // false once quit was asked
    int run(long maxFrames = -1); // returns the exit code
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Platform services.
    bool openUrl(const std::string& url); // http/https only
    void setClipboard(const std::string& text);
    std::string clipboard();
    bool screenshot(const std::filesystem::path& png);
    // Draw list of the last frame (also built headless, for tests and benchmarks).
    const DrawList& drawList() const { return *drawList_; }
    void buildDrawList();

    // Sprite bookkeeping (called by SpriteRenderer).
    void rendererAdded(SpriteRenderer* r);
    void rendererRemoved(SpriteRenderer* r);
    const std::vector<SpriteRenderer*>& renderers() const { return renderers_; }

    // The last frame as a recording holds it (its steps, input and events), whether or not a
    // recording runs: tools that drive the engine write their own replays from it.
    const InputRecorder::Frame& lastFrame() const { return pendingRecord_; }

    // Test hook: input for the next frame instead of the platform's.
    void injectInput(const InputState& in) { injected_ = in; hasInjected_ = true; }

private:
    int computeSteps(double realDt);
    void doFixedStep();
    void applySceneChange();

    EngineConfig cfg_;
    World world_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<InputRecorder> recorder_;
    InputRecorder::Frame pendingRecord_{};
    std::unique_ptr<DrawList> drawList_;
    Random random_;
    InputState input_{};
    InputState injected_{};
    bool hasInjected_ = false;

    struct SceneEntry {
        SceneBuilder build;
        std::vector<std::string> preload;
    };
    std::vector<std::pair<std::string, SceneEntry>> scenes_;
    std::string currentScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingAsync_;
    struct AsyncJob;
    std::unique_ptr<AsyncJob> asyncJob_;

    Camera* mainCamera_ = nullptr;
    std::vector<Camera*> cameras_;
    std::vector<SpriteRenderer*> renderers_;

    float timeScale_ = 1;
    int fixedRate_ = 60;
    int targetFps_ = 60;
    bool lockstep_ = false;
    double accumulator_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t fixedSteps_ = 0;
    int stepsThisFrame_ = 0;
    bool quitRequested_ = false;
    bool asyncDoneThisFrame_ = false; // an asynchronous scene load took over this frame
    bool replayAsyncDone_ = false;    // the replayed frame says the load takes over now
    double lastTime_ = -1;
};

} // namespace eng
