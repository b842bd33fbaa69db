/*
 * Owns the subsystems and drives them one frame at a time. runFrame takes input and a step count
 * from the platform or a recording, runs the fixed steps, then network polling, component updates,
 * audio and the removal of destroyed objects, and only then changes scene, records the frame and
 * draws. Scene requests merely leave a name or a background job, which applySceneChange picks up
 * at the end of a frame. In headless, lockstep and replay runs the step count and the frame a
 * background load ends on do not depend on the clock or the worker thread.
 */
#include "engine/core/Engine.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlPolicy.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebMainLoop.h"
#include "engine/platform/WebPlatform.h"
#endif
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
Engine* gCurrent = nullptr;
// More steps than this in one frame means we fell far behind (a stall, a debugger): drop the rest
// rather than spiral.
constexpr int kMaxStepsPerFrame = 8;

fs::path defaultPrefsDir() {
    if (const char* env = std::getenv("TUMBLEWAG_PREFS_DIR"); env && *env) return env;
    if (char* p = SDL_GetPrefPath("Vornale", "Tumblewag")) {
        fs::path dir(p);
        SDL_free(p);
        return dir;
    }
    // SDL could not make its folder (no HOME); stay in the working folder rather than lose progress.
    return fs::current_path() / "tumblewag-prefs";
}
} // namespace

struct Engine::AsyncJob {
    std::thread worker;
    std::atomic<float> progress{0};
    std::atomic<bool> finished{false};
    std::string scene;
    std::uint64_t startFrame = 0;
    std::vector<Atlas*> todo;
    std::size_t next = 0;
    // Decodes the next picture; the last one finishes the job.
    void step() {
        if (next < todo.size()) Resources::decodePixels(*todo[next++]);
        // The extra 1 keeps the value below 1 until applySceneChange takes over and sets it: 3
        // pictures give 0.25, 0.5 and 0.75. An empty list finishes at once.
        progress = static_cast<float>(next) / static_cast<float>(todo.size() + 1);
        if (next >= todo.size()) finished = true;
    }
    ~AsyncJob() {
        // Destroying a thread that is still joinable ends the program, so wait for it.
        if (worker.joinable()) worker.join();
    }
};

Engine* Engine::current() { return gCurrent; }

Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), world_(this), random_(cfg_.seed) {
    gCurrent = this;
    Log::setQuiet(cfg_.quietLog);
    fixedRate_ = cfg_.fixedRate > 0 ? cfg_.fixedRate : 60;
    lockstep_ = cfg_.lockstep;

    if (!cfg_.replayFile.empty()) {
        auto r = InputRecorder::openForReplay(cfg_.replayFile);
        if (r) {
            recorder_ = std::make_unique<InputRecorder>(std::move(*r));
            // The recording's seed, rate and size replace the configured ones here, before the
            // platform is created with that size.
            random_.reseed(recorder_->header().seed);
            fixedRate_ = recorder_->header().fixedRate;
            cfg_.width = recorder_->header().width;
            cfg_.height = recorder_->header().height;
        }
    }

    if (cfg_.headless) {
        platform_ = std::make_unique<HeadlessPlatform>(cfg_.width, cfg_.height);
    } else {
#ifdef __EMSCRIPTEN__
        auto sdl = WebPlatform::create(cfg_);
#else
        auto sdl = SdlPlatform::create(cfg_);
#endif
        if (sdl) {
            platform_ = std::move(sdl);
        } else {
            Log::error("no window could be opened; running headless");
            platform_ = std::make_unique<HeadlessPlatform>(cfg_.width, cfg_.height);
        }
    }
    if (!cfg_.recordFile.empty() && !recorder_) {
        Vec2 s = platform_->drawableSize();
        auto r = InputRecorder::openForRecording(cfg_.recordFile, {random_.seed(), fixedRate_, static_cast<int>(s.x),
                                                                   static_cast<int>(s.y), cfg_.recordTags});
        if (r) recorder_ = std::make_unique<InputRecorder>(std::move(*r));
    }

    physics_ = std::make_unique<Physics>(world_);
    world_.setPhysics(physics_.get());
    audio_ = Audio::create(cfg_.mute, cfg_.forceAudioFail);
    resources_ = std::make_unique<Resources>(cfg_.dataDirs, audio_.get(), platform_.get());
    if (cfg_.prefsInMemory) {
        prefs_ = std::make_unique<PrefsStore>(PrefsStore::InMemory{});
    } else {
        fs::path prefsDir = cfg_.prefsDir.empty() ? defaultPrefsDir() : cfg_.prefsDir;
        prefs_ = std::make_unique<PrefsStore>(prefsDir / "prefs.dat", platform_->prefsFileOps());
        // The diagnostic log lives beside the progress: the game writes nowhere else.
        std::error_code ec;
        fs::create_directories(prefsDir, ec);
        if (!ec) Log::openFile(prefsDir / "tumblewag.log");
    }
    http_ = std::make_unique<HttpClient>();
    drawList_ = std::make_unique<DrawList>();
    lastTime_ = platform_->now();
}

Engine::~Engine() {
    // The worker decodes into atlases from resources_, so it must end before anything is torn
    // down.
    if (asyncJob_ && asyncJob_->worker.joinable()) asyncJob_->worker.join();
    asyncJob_.reset();
    // Components get their onDestroy while audio, preferences and the other services still exist.
    // The flush comes after, so what they store on the way out can be included.
    world_.clearAll();
    world_.setPhysics(nullptr);
    prefs_->flush();
    // One more try for progress whose last save failed (a full disk that has since freed up).
    if (prefs_->lastSaveFailed()) {
        prefs_->save();
        prefs_->flush();
    }
    // Resources was given plain pointers to the audio and the platform, so it goes before both;
    // the platform goes last.
    http_.reset();
    resources_.reset();
    audio_.reset();
    physics_.reset();
    platform_.reset();
    if (gCurrent == this) gCurrent = nullptr;
}

void Engine::setFixedRate(int stepsPerSecond) {
    if (stepsPerSecond > 0) fixedRate_ = stepsPerSecond;
}

void Engine::registerScene(const std::string& name, SceneBuilder build, std::vector<std::string> preload) {
    for (auto& [n, e] : scenes_)
        if (n == name) {
            e = SceneEntry{std::move(build), std::move(preload)};
            return;
        }
    scenes_.emplace_back(name, SceneEntry{std::move(build), std::move(preload)});
}

bool Engine::hasScene(const std::string& name) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.first == name; });
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("no scene named \"" + name + "\"");
        return;
    }
    // Only noted here; the change happens at the end of a frame, so the caller's objects survive
    // the call. A later request before then replaces this one.
    pendingScene_ = name;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    if (!hasScene(name)) {
        Log::error("no scene named \"" + name + "\"");
        return op;
    }
    // A request made while a load is running gets that load's handle, even if it names another
    // scene.
    if (asyncJob_) return pendingAsync_; // one load at a time
    pendingAsync_ = op;
    asyncJob_ = std::make_unique<AsyncJob>();
    asyncJob_->scene = name;
    asyncJob_->startFrame = frame_;
    AsyncJob* job = asyncJob_.get();
    // Without a window there is nothing to draw, so no pictures are queued and the job finishes on
    // its first step.
    if (!platform_->isHeadless()) {
        for (auto& [n, e] : scenes_)
            if (n == name)
                for (auto& a : e.preload)
                    if (Atlas* at = resources_->atlas(a)) job->todo.push_back(at);
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: applySceneChange decodes one picture per frame instead.
    if (job->todo.empty()) job->step();
#else
    // The raw pointer stays valid because asyncJob_ is freed only after the worker is joined. From
    // here on the list belongs to the worker.
    job->worker = std::thread([job] {
        while (!job->finished) job->step();
    });
#endif
    return op;
}

void Engine::loadSceneNow(const std::string& name) {
    for (auto& [n, e] : scenes_) {
        if (n != name) continue;
        world_.clearScene();
        currentScene_ = name;
        {
            // The inner scope ends the batch before releaseUnused looks at the renderers the new
            // scene added.
            World::Batch batch(world_);
            e.build(*this);
        }
        // The old scene's pictures go before the new one draws its first frame.
        resources_->releaseUnused(renderers_);
        return;
    }
    Log::error("no scene named \"" + name + "\"");
}

void Engine::applySceneChange() {
    // When the background load may finish decides the frame the new scene starts on. A window
    // takes it as soon as it is ready; headless and lockstep runs wait for it on the next frame, and
    // a replay takes it on the frame the recording says, so runs repeat exactly.
    bool finishNow = false;
#ifdef __EMSCRIPTEN__
    if (asyncJob_ && !asyncJob_->finished) asyncJob_->step();
#endif
    if (asyncJob_) {
        bool replaying = recorder_ && recorder_->replaying();
        if (replaying)
            finishNow = replayAsyncDone_;
        else if (platform_->isHeadless() || lockstep_)
            finishNow = frame_ > asyncJob_->startFrame;
        else
            finishNow = asyncJob_->finished;
    }
    if (finishNow) {
        // An ordinary windowed run finds the worker done; headless, lockstep and replay runs may
        // get here sooner and wait for it.
        if (asyncJob_->worker.joinable()) asyncJob_->worker.join();
        asyncDoneThisFrame_ = true;
        std::string name = asyncJob_->scene;
        asyncJob_.reset();
        if (pendingAsync_) {
            pendingAsync_->progress_ = 1;
            pendingAsync_->done_ = true;
        }
        pendingAsync_.reset();
        // A finished background load wins over a plain loadScene request waiting at the same time,
        // which is dropped.
        pendingScene_.clear();
        loadSceneNow(name);
        return;
    }
    if (asyncJob_ && pendingAsync_) pendingAsync_->progress_ = asyncJob_->progress;
    if (!pendingScene_.empty()) {
        std::string name;
        // The swap empties pendingScene_ first, so a loadScene call made by the builder is kept
        // for the next frame.
        name.swap(pendingScene_);
        loadSceneNow(name);
    }
}

Vec2 Engine::screenSize() const { return platform_->drawableSize(); }

void Engine::cameraCreated(Camera* c) {
    cameras_.push_back(c);
    if (!mainCamera_) mainCamera_ = c;
}

void Engine::cameraDestroyed(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
    if (mainCamera_ == c) mainCamera_ = cameras_.empty() ? nullptr : cameras_.front();
}

void Engine::rendererAdded(SpriteRenderer* r) { renderers_.push_back(r); }

void Engine::rendererRemoved(SpriteRenderer* r) {
    // Renderers leave in bulk when a scene ends; swap-remove keeps that linear.
    auto it = std::find(renderers_.rbegin(), renderers_.rend(), r);
    // The search starts at the back. base() of a reverse iterator points one past its element, so
    // next(it).base() is the found element itself. The rest keep their order.
    if (it != renderers_.rend()) renderers_.erase(std::next(it).base());
}

int Engine::computeSteps(double realDt) {
    if (lockstep_) return timeScale_ > 0 ? 1 : 0;
    accumulator_ += realDt * timeScale_;
    double step = 1.0 / fixedRate_;
    // At 60 steps per second a frame of 0.04 s gives 2.4, so 2 steps run and about 0.0067 s
    // carries over. The small addend lets a sum that rounding left just short of a whole step
    // count as one; that can push the remainder slightly below zero, hence the clamp further down.
    int steps = static_cast<int>(std::floor(accumulator_ / step + 1e-9));
    if (steps > kMaxStepsPerFrame) {
        steps = kMaxStepsPerFrame;
        // A 1 second stall at 60 would need 60 steps: 8 run and the other 52 are forgotten.
        accumulator_ = 0;
    } else {
        accumulator_ -= steps * step;
        if (accumulator_ < 0) accumulator_ = 0;
    }
    return steps;
}

void Engine::doFixedStep() {
    world_.runFixedUpdate();
    physics_->step(fixedDeltaTime());
    ++fixedSteps_;
}

bool Engine::runFrame() {
    gCurrent = this;
    if (quitRequested_) return false;
    double now = platform_->now();
    double realDt = lastTime_ < 0 ? 0 : now - lastTime_;
    lastTime_ = now;
    // Headless frames have a nominal length, so the machine's speed does not change the run.
    if (platform_->isHeadless()) realDt = 1.0 / targetFps_;
    // Limits what components see after a stall; computeSteps still gets the full time and has its
    // own limit.
    deltaTime_ = static_cast<float>(std::min(realDt, 0.25));

    int steps;
    if (recorder_ && recorder_->replaying()) {
        auto f = recorder_->next();
        if (!f) {
            quitRequested_ = true;
            return false;
        }
        platform_->poll(input_); // keep the window alive; recorded input wins
        input_ = f->input;
        steps = f->steps;
        replayAsyncDone_ = f->asyncDone;
        if (f->pause != 0) world_.broadcastAppPause(f->pause > 0);
        if (f->width > 0) {
            if (auto* hp = dynamic_cast<HeadlessPlatform*>(platform_.get())) hp->resize(f->width, f->height);
            world_.broadcastResize(f->width, f->height);
        }
        deltaTime_ = 1.0f / static_cast<float>(targetFps_);
        pendingRecord_ = *f;
    } else {
        Platform::Events ev;
        {
            InputState in = input_;
            ev = platform_->poll(in);
            input_ = in;
        }
        // Injected input replaces the polled input for one frame, before the frame is recorded, so
        // a replay sees it too.
        if (hasInjected_) {
            input_ = injected_;
            hasInjected_ = false;
        }
        if (ev.quit) quitRequested_ = true;
        if (ev.audioDeviceLost) audio_->deviceLost();
        steps = computeSteps(realDt);
        InputRecorder::Frame rec;
        rec.steps = steps;
        rec.input = input_;
        rec.pause = ev.pause;
        if (ev.resized) {
            Vec2 s = platform_->drawableSize();
            rec.width = static_cast<int>(s.x);
            rec.height = static_cast<int>(s.y);
        }
        pendingRecord_ = rec;
        if (ev.pause != 0) world_.broadcastAppPause(ev.pause > 0);
        if (ev.resized) world_.broadcastResize(rec.width, rec.height);
    }

    stepsThisFrame_ = steps;
    for (int i = 0; i < steps; ++i) doFixedStep();
    http_->poll();
    world_.runUpdate();
    audio_->update(deltaTime_);
    world_.flushDestroyed();
    asyncDoneThisFrame_ = false;
    // Comes after the update pass, so no component loses its scene in the middle of an update. The
    // recording needs to know whether a load ended here, so the frame is written afterwards.
    applySceneChange();
    pendingRecord_.asyncDone = asyncDoneThisFrame_;
    if (recorder_ && !recorder_->replaying()) recorder_->record(pendingRecord_);
    ++frame_;

    if (!platform_->isHeadless()) {
        buildDrawList();
        platform_->render(*drawList_);
        // Pace to the requested rate (vsync may already have waited).
        double target = now + 1.0 / targetFps_;
        if (!(recorder_ && recorder_->replaying() && lockstep_)) platform_->waitUntil(target);
    }
    return !quitRequested_;
}

int Engine::run(long maxFrames) {
#ifdef __EMSCRIPTEN__
    // A page must hand each frame back to the browser; headless runs (replays under node) loop here.
    if (!platform_->isHeadless()) return runOnBrowserFrames(*this, maxFrames);
#endif
    long n = 0;
    // A negative maxFrames means no limit.
    while (maxFrames < 0 || n < maxFrames) {
        if (!runFrame()) break;
        ++n;
    }
    return 0;
}

void Engine::buildDrawList() {
    DrawList& dl = *drawList_;
    dl.items.clear();
    Vec2 screen = platform_->drawableSize();
    dl.width = static_cast<int>(screen.x);
    dl.height = static_cast<int>(screen.y);
    Camera* cam = mainCamera_;
    dl.clear = cam ? cam->background : Color{0, 0, 0, 1};
    // Without a usable camera the list stays empty and carries just the size and clear colour.
    if (!cam || screen.y <= 0 || cam->size <= 0) return;
    Vec3 c = cam->object().worldPosition();
    // size is half the visible height in world units: 720 pixels and a size of 5 give 720 / 10 =
    // 72 pixels per unit.
    float ppu = screen.y / (cam->size * 2);
    float halfW = screen.x * 0.5f, halfH = screen.y * 0.5f;
    for (SpriteRenderer* r : renderers_) {
        if (!r->enabled || !r->sprite || r->isDestroyed()) continue;
        Object& o = r->object();
        if (!o.activeInHierarchy() || o.isDestroyed()) continue;
        const Sprite& s = *r->sprite;
        const Affine& m = o.worldMatrix();
        // Edges relative to the pivot, with pivotY counted down from the top: 0.25 on a height of
        // 4 puts the top at 1 and the bottom at -3.
        float left = -s.pivotX * s.worldW, right = left + s.worldW;
        float top = s.pivotY * s.worldH, bottom = top - s.worldH;
        {
            // The picture's world bounds first: most sprites of the window are off screen.
            const float hw = 0.5f * s.worldW, hh = 0.5f * s.worldH;
            const Vec2 mid = m.apply({left + hw, bottom + hh});
            // Half the width and height of the upright box around the turned picture. The absolute
            // values add the reach of both axes: a 2 by 2 square turned 45 degrees gets 0.707 +
            // 0.707 = 1.414 units.
            const float ex = (std::fabs(m.a) * hw + std::fabs(m.c) * hh) * ppu;
            const float ey = (std::fabs(m.b) * hw + std::fabs(m.d) * hh) * ppu;
            const float sx = (mid.x - c.x) * ppu + halfW, sy = halfH - (mid.y - c.y) * ppu;
            if (sx + ex < 0 || sx - ex > screen.x || sy + ey < 0 || sy - ey > screen.y) continue;
        }
        Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        DrawItem item;
        float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
        for (int k = 0; k < 4; ++k) {
            Vec2 w = m.apply(local[k]);
            // World y points up and screen y down, hence the minus: 1 unit above the camera, at 72
            // pixels per unit on a 720 pixel high screen, is 360 - 72 = 288.
            Vec2 p{(w.x - c.x) * ppu + halfW, halfH - (w.y - c.y) * ppu};
            item.corners[k] = p;
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        if (maxX < 0 || minX > screen.x || maxY < 0 || minY > screen.y) continue;
        item.sprite = &s;
        item.atlas = s.atlas;
        item.color = r->color;
        item.layer = r->sortingLayer;
        item.order = r->sortingOrder;
        item.z = o.worldPosition().z;
        item.seq = r->creationOrder();
        dl.items.push_back(item);
    }
    // std::sort does not keep equal items in order, so creation order settles the last tie and
    // overlapping sprites do not swap between frames.
    std::sort(dl.items.begin(), dl.items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z; // far (large z) first
        return a.seq < b.seq;
    });
}

bool Engine::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::warn("refused to open a non-web address");
        return false;
    }
    return platform_->openUrl(url);
}

void Engine::setClipboard(const std::string& text) { platform_->setClipboard(text); }
std::string Engine::clipboard() { return platform_->clipboard(); }

bool Engine::screenshot(const fs::path& png) {
    // Headless runs draw nothing, so there is no picture to save.
    if (platform_->isHeadless()) return false;
    return platform_->screenshot(png);
}

} // namespace eng
