/*
 * Connects the engine to SDL2: window and renderer, input, clock, clipboard and drawing. create()
 * brings up SDL, the window, the splash and the renderer in that order, and the destructor undoes
 * it. During play, poll() drains SDL's event queue into touch-tracking fields that survive between
 * frames, then sums them up as one touch, pointer flags and key bits. render() decodes the missing
 * atlases, turns the draw list into textured quads and presents them. Textures are made on first
 * use and remembered in textured_, so that they go before the renderer does.
 */
#include "engine/platform/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/LeakCheckPins.h"
#include "engine/render/Atlas.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {
// Set by render() and read by screenshot(). It holds an address and not a copy, so the list must
// still exist when a screenshot is taken.
const DrawList* gLastList = nullptr;

// Out-of-range channels are clamped first, since casting them straight to a byte would be
// undefined or wrap. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
// 255.5, cut to 255.
SDL_Color toSdl(const Color& c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const EngineConfig& cfg) {
    // Touches must not also arrive as mouse events (a swipe would count twice), and the mouse must
    // not be turned into SDL touches: we make our own touch from mouse drags.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Keeps a fullscreen window up when focus moves to another window, for instance on a second
    // monitor.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("video: ") + SDL_GetError());
        return nullptr;
    }
    // With no display SDL falls back to an invisible off-screen window; nobody could see or play
    // that, so treat it as no window unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        Log::error("video: no display available");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // A missing gamepad subsystem is only a warning, because mouse, touch and keyboard work
    // without it.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::warn(std::string("gamepads unavailable: ") + SDL_GetError());

    // From here on p owns what gets made: an early return runs the destructor, which skips a null
    // window or renderer and shuts the subsystems down.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // The desktop kind of fullscreen keeps the monitor's current resolution, so no mode switch
    // takes place.
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Made for GL from the start: SDL would otherwise make the window again for its GL renderer,
    // losing the splash. Without GL the software renderer takes a plain window.
    p->window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                  cfg.height, flags | SDL_WINDOW_OPENGL);
    if (!p->window_)
        p->window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                      cfg.height, flags);
    if (!p->window_) {
        Log::error(std::string("window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(p->window_, 320, 240);
    // Creating the renderer takes a GL context (100-250 ms on Mesa's software GL): the splash goes
    // up before it, straight into the window where the platform allows.
    const bool splashShown = !cfg.splashFile.empty() && p->showSplashDirect(cfg.splashFile);
    p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software drawing is the last resort, and no vsync is requested for it.
    if (!p->renderer_) p->renderer_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!p->renderer_) {
        Log::error(std::string("renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(p->renderer_, SDL_BLENDMODE_BLEND);
    if (!cfg.splashFile.empty() && !splashShown) p->showSplash(cfg.splashFile);
    keepLoadedLibrariesForLeakCheck();
    if (!cfg.iconFile.empty()) {
        if (SDL_Surface* icon = IMG_Load(cfg.iconFile.c_str())) {
            SDL_SetWindowIcon(p->window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // now() divides by this, so it must be set before the platform is handed out; with the default
    // of 1, now() would return raw counter ticks instead of seconds.
    p->perfFreq_ = SDL_GetPerformanceFrequency();
    return p;
}

// Textures belong to the renderer and must go before it, and the renderer before its window.
// Atlases outlive this loop, so their texture pointers are nulled to keep them from dangling.
// Every atlas still listed here must be alive; releaseTexture() takes one off the list.
SdlPlatform::~SdlPlatform() {
    for (Atlas* a : textured_)
        if (a->texture) {
            SDL_DestroyTexture(static_cast<SDL_Texture*>(a->texture));
            a->texture = nullptr;
        }
    for (auto* pad : pads_) SDL_GameControllerClose(pad);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// Measured in real pixels, which on a HiDPI screen can be more than the window's own size. Both
// values stay 0 if SDL cannot tell.
Vec2 SdlPlatform::drawableSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Scales by the ratio of drawable to window size, then flips y because SDL counts from the top.
// With an 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200,
// 1100). A window dimension of zero uses a scale of 1 rather than dividing by zero.
Vec2 SdlPlatform::toPixels(float wx, float wy) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    Vec2 d = drawableSize();
    float sx = ww > 0 ? d.x / ww : 1, sy = wh > 0 ? d.y / wh : 1;
    return {wx * sx, d.y - wy * sy};
}

double SdlPlatform::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(perfFreq_);
}

// Sleeps to about 1 ms short of the target, because a sleep may overrun, then yields in a tight
// loop for the rest. With 10.5 ms left it sleeps 9 ms; at 2 ms or less it just calls SDL_Delay(0)
// until t. A time already past returns at once.
void SdlPlatform::waitUntil(double t) {
    for (;;) {
        double left = t - now();
        if (left <= 0) return;
        if (left > 0.002)
            SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
        else
            SDL_Delay(0);
    }
}

void SdlPlatform::toggleFullscreen() {
    // SDL's desktop-fullscreen flag includes the plain fullscreen bit, so this test is true for
    // either kind.
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Works in two steps: the event loop updates the tracking fields, then the code after it picks a
// single touch phase for the frame. The down, up and key fields are cleared first because they
// describe this call alone, while held state lives in the members.
Platform::Events SdlPlatform::poll(InputState& in) {
    Events ev;
    in.pointerDown = in.pointerUp = false;
    in.keysDown = 0;
    in.keyboardPresent = true;

    // Deltas are measured from where the touch stood before this frame's events. A new touch moves
    // this to its own press point, so the jump from the previous touch is not reported as
    // movement.
    Vec2 frameStart = touchPos_;
    // Takes over the end owed from the last frame and clears the flag, so that it is reported
    // once.
    bool reportPendingEnd = touchEndPending_;
    touchEndPending_ = false;
    touchBegan_ = touchEnded_ = false;

    // Reports changes only: minimising can raise several of the events below, but the game hears
    // one pause. If the state changes twice within one poll, the later change is what ev.pause
    // holds.
    auto setPause = [&](bool p) {
        if (p == paused_) return;
        paused_ = p;
        ev.pause = p ? 1 : -1;
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            ev.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mousePos_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseHeld_ = true;
            in.pointerDown = true;
            // A finger that already owns the touch keeps it; the click then still sets the pointer
            // flags but does not start a second touch.
            if (!touchActive_) {
                touchActive_ = true;
                touchBegan_ = true;
                fingerId_ = -1;
                touchPos_ = frameStart = mousePos_;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            mousePos_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (touchActive_ && fingerId_ == -1) touchPos_ = mousePos_;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mousePos_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseHeld_ = false;
            in.pointerUp = true;
            // Releasing the button ends the touch only if the mouse started it, so a finger's
            // touch is left alone.
            if (touchActive_ && fingerId_ == -1) {
                touchPos_ = mousePos_;
                touchActive_ = false;
                touchEnded_ = true;
            }
            break;
        case SDL_FINGERDOWN: {
            in.touchScreenUsed = true;
            Vec2 d = drawableSize();
            // SDL gives finger positions as fractions from 0 to 1 with y from the top. On a
            // drawable 1200 high, y = 0.25 becomes 1200 - 300 = 900.
            Vec2 p{e.tfinger.x * d.x, d.y - e.tfinger.y * d.y};
            // The first finger down owns the touch until it lifts. Others are ignored, since
            // motion and up events must match fingerId_.
            if (!touchActive_) {
                touchActive_ = true;
                touchBegan_ = true;
                fingerId_ = static_cast<long long>(e.tfinger.fingerId);
                touchPos_ = frameStart = p;
                in.pointerDown = true;
            }
            break;
        }
        case SDL_FINGERMOTION:
            if (touchActive_ && fingerId_ == static_cast<long long>(e.tfinger.fingerId)) {
                Vec2 d = drawableSize();
                touchPos_ = {e.tfinger.x * d.x, d.y - e.tfinger.y * d.y};
            }
            break;
        case SDL_FINGERUP:
            if (touchActive_ && fingerId_ == static_cast<long long>(e.tfinger.fingerId)) {
                Vec2 d = drawableSize();
                touchPos_ = {e.tfinger.x * d.x, d.y - e.tfinger.y * d.y};
                touchActive_ = false;
                touchEnded_ = true;
                in.pointerUp = true;
            }
            break;
        case SDL_KEYDOWN: {
            // Holding a key makes the system send repeats; dropping them gives one press per
            // physical push.
            if (e.key.repeat) break;
            SDL_Keycode k = e.key.keysym.sym;
            bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            // Leaves the case before the checks below, so Alt+Enter does not also count as
            // Confirm.
            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                toggleFullscreen();
                break;
            }
            if (k == SDLK_UP) in.keysDown |= static_cast<std::uint32_t>(Key::Up);
            if (k == SDLK_DOWN) in.keysDown |= static_cast<std::uint32_t>(Key::Down);
            if (k == SDLK_LEFT) in.keysDown |= static_cast<std::uint32_t>(Key::Left);
            if (k == SDLK_RIGHT) in.keysDown |= static_cast<std::uint32_t>(Key::Right);
            // SDLK_AC_BACK is what SDL sends for Android's Back button.
            if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) in.keysDown |= static_cast<std::uint32_t>(Key::Back);
            if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE)
                in.keysDown |= static_cast<std::uint32_t>(Key::Confirm);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added pad, `which` is a device index, but for a removed one it is an instance
            // id, hence the different lookups. SDL also sends this event for pads plugged in
            // before start-up, so no separate scan is needed.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
            if (pad) {
                // Taken off the list before closing, so the destructor does not close the same pad
                // again.
                pads_.erase(std::remove(pads_.begin(), pads_.end(), pad), pads_.end());
                SDL_GameControllerClose(pad);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_DPAD_UP: in.keysDown |= static_cast<std::uint32_t>(Key::Up); break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: in.keysDown |= static_cast<std::uint32_t>(Key::Down); break;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: in.keysDown |= static_cast<std::uint32_t>(Key::Left); break;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: in.keysDown |= static_cast<std::uint32_t>(Key::Right); break;
            case SDL_CONTROLLER_BUTTON_B:
            case SDL_CONTROLLER_BUTTON_BACK: in.keysDown |= static_cast<std::uint32_t>(Key::Back); break;
            case SDL_CONTROLLER_BUTTON_A:
            case SDL_CONTROLLER_BUTTON_START: in.keysDown |= static_cast<std::uint32_t>(Key::Confirm); break;
            default: break;
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: setPause(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: setPause(false); break;
            // Also sent when the size changes through a call such as the fullscreen switch, not
            // just when the user drags the border.
            case SDL_WINDOWEVENT_SIZE_CHANGED: ev.resized = true; break;
            default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: setPause(true); break;
        case SDL_APP_DIDENTERFOREGROUND: setPause(false); break;
        case SDL_AUDIODEVICEREMOVED:
            // Losing a microphone does not matter here; only playback devices count.
            if (!e.adevice.iscapture) ev.audioDeviceLost = true;
            break;
        default: break;
        }
    }

    // The first touch as the game sees it this frame.
    if (reportPendingEnd) {
        in.touchCount = 1;
        in.touch.phase = TouchPhase::Ended;
        in.touch.deltaPosition = {0, 0};
        if (touchBegan_) { // a new touch while the last one's end was still owed: it begins next frame
            carryBegin_ = true;
            carryEnd_ = touchEnded_;
        }
    } else if (touchBegan_ || carryBegin_) {
        // A tap pressed and released within frame N is Began in N and Ended in N + 1. If a second
        // such tap lands in N + 1, it waits in the carry flags: Began in N + 2, Ended in N + 3. A
        // carried touch that lifts while waiting takes the same path through touchEnded_.
        bool endedToo = touchEnded_ || carryEnd_;
        carryBegin_ = carryEnd_ = false;
        in.touchCount = 1;
        in.touch.phase = TouchPhase::Began;
        in.touch.position = touchPos_;
        in.touch.deltaPosition = {0, 0};
        if (endedToo) touchEndPending_ = true; // down and up inside one frame: the end comes next frame
    } else if (touchEnded_) {
        in.touchCount = 1;
        in.touch.phase = TouchPhase::Ended;
        // The last stretch of movement is included: a touch at (100, 200) at the start of the
        // frame and released at (130, 200) ends with a delta of (30, 0).
        in.touch.deltaPosition = touchPos_ - frameStart;
        in.touch.position = touchPos_;
    } else if (touchActive_) {
        in.touchCount = 1;
        in.touch.deltaPosition = touchPos_ - frameStart;
        in.touch.phase = (in.touch.deltaPosition == Vec2{0, 0}) ? TouchPhase::Stationary : TouchPhase::Moved;
        in.touch.position = touchPos_;
    } else {
        in.touchCount = 0;
        in.touch.deltaPosition = {0, 0};
    }
    // The mouse has its own held flag, so the touch counts here only when a finger owns it.
    in.pointerHeld = mouseHeld_ || (touchActive_ && fingerId_ != -1);
    // touchEnded_ keeps the release point for the frame in which the touch ends; after that the
    // pointer goes back to the last mouse position.
    in.pointerPosition = (touchActive_ || touchEnded_) ? touchPos_ : mousePos_;
    return ev;
}

// Makes the atlas's texture on first use and returns the same one afterwards. Null means the
// picture cannot be drawn, and drawList() then skips its sprites.
void* SdlPlatform::textureFor(Atlas& atlas) {
    if (atlas.texture) return atlas.texture;
    if (atlas.decodeFailed) return nullptr;
    if (!Resources::decodePixels(atlas)) return nullptr;
    std::lock_guard lock(atlas.pixelMutex);
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, atlas.width, atlas.height);
    if (!tex) {
        Log::warn("texture for " + atlas.name + ": " + SDL_GetError());
        // Marks the atlas so that later frames return early above instead of trying again and
        // logging every time.
        atlas.decodeFailed = true;
        return nullptr;
    }
    // The row length is four bytes per pixel with no padding, so pixels must hold width * height *
    // 4 bytes.
    SDL_UpdateTexture(tex, nullptr, atlas.pixels.data(), atlas.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The texture now holds the picture. clear() alone would keep the memory reserved, so
    // shrink_to_fit() asks for it back.
    atlas.pixels.clear();
    atlas.pixels.shrink_to_fit();
    atlas.texture = tex;
    textured_.push_back(&atlas);
    return tex;
}

// Returns true when the splash needs no further attempt, and false to make create() try
// showSplash() once the renderer exists. The window surface belongs to the window and is not freed
// here.
bool SdlPlatform::showSplashDirect(const std::filesystem::path& picture) {
#ifdef __EMSCRIPTEN__
    (void)picture;
    return false;
#else
    // The window's own pixels (an X image on X11), not a second renderer: a texture framebuffer
    // would cost the very GL context this is meant to come before.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    // The hint is cleared at once, so it affects just the call above.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
    if (!window) return false;
    SDL_Surface* loaded = IMG_Load(picture.c_str());
    if (!loaded) {
        Log::warn("splash " + picture.string() + ": cannot decode (" + IMG_GetError() + ")");
        return true; // nothing better to show through the renderer either
    }
    // The stretch below needs both surfaces in the same pixel format, so the picture is converted
    // to the window's.
    SDL_Surface* same = SDL_ConvertSurface(loaded, window->format, 0);
    SDL_FreeSurface(loaded);
    bool shown = same && SDL_SoftStretchLinear(same, nullptr, window, nullptr) == 0 &&
                 SDL_UpdateWindowSurface(window_) == 0;
    SDL_FreeSurface(same);
    return shown;
#endif
}

// Draws and presents a single frame, with the picture stretched over the whole output. The texture
// can go right after the present, since nothing draws it again.
void SdlPlatform::showSplash(const std::filesystem::path& picture) {
    SDL_Surface* s = IMG_Load(picture.c_str());
    if (!s) {
        Log::warn("splash " + picture.string() + ": cannot decode (" + IMG_GetError() + ")");
        return;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!t) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, t, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    SDL_DestroyTexture(t);
}

// Spreads the slow decoding over threads before drawing starts. Textures are still created later
// in textureFor(), on the thread that renders, because SDL's renderer must not be used from
// several threads.
void SdlPlatform::decodeMissing(const DrawList& list) {
#ifndef __EMSCRIPTEN__
    std::vector<Atlas*> todo;
    // Many sprites share an atlas, so each atlas is queued once; otherwise two threads would
    // decode into the same one.
    for (const DrawItem& it : list.items)
        if (it.atlas && !it.atlas->texture && !it.atlas->decodeFailed &&
            std::find(todo.begin(), todo.end(), it.atlas) == todo.end())
            todo.push_back(it.atlas);
    if (todo.size() < 2) return; // one picture decodes as fast on this thread
    std::vector<std::thread> workers;
    workers.reserve(todo.size() - 1);
    // Starts at 1 because this thread decodes the first atlas itself: four atlases need three
    // workers. Each lambda copies its pointer and does not depend on the loop variable.
    for (std::size_t i = 1; i < todo.size(); ++i)
        workers.emplace_back([a = todo[i]] { Resources::decodePixels(*a); });
    Resources::decodePixels(*todo[0]);
    // Every worker must finish before drawing reads the atlases, and destroying a thread that was
    // not joined would end the program.
    for (auto& w : workers) w.join();
#else
    (void)list; // no threads in the browser
#endif
}

// Call this before an atlas is destroyed, while the renderer still exists. If the atlas is drawn
// again later, textureFor() goes through decoding and upload once more.
void SdlPlatform::releaseTexture(Atlas& atlas) {
    if (!atlas.texture) return;
    SDL_DestroyTexture(static_cast<SDL_Texture*>(atlas.texture));
    atlas.texture = nullptr;
    textured_.erase(std::remove(textured_.begin(), textured_.end(), &atlas), textured_.end());
}

namespace {
// Draws items in list order, gathering neighbours that share a texture into one call. Textures in
// the order A, A, B, A make three calls: sorting them would save one but change what overlaps
// what.
void drawList(SDL_Renderer* r, const DrawList& list, const std::function<void*(Atlas&)>& tex) {
    SDL_Color clear = toSdl(list.clear);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(r);
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    SDL_Texture* current = nullptr;
    auto flush = [&] {
        // The first switch arrives here with nothing gathered and no texture, and draws nothing.
        if (!verts.empty() && current)
            SDL_RenderGeometry(r, current, verts.data(), static_cast<int>(verts.size()), idx.data(),
                               static_cast<int>(idx.size()));
        verts.clear();
        idx.clear();
    };
    for (const DrawItem& it : list.items) {
        if (!it.atlas) continue;
        auto* t = static_cast<SDL_Texture*>(tex(*it.atlas));
        if (!t) continue;
        if (t != current) {
            // The gathered quads belong to the old texture, so they must be drawn before current
            // changes.
            flush();
            current = t;
        }
        // An item that has an atlas must also have a sprite; the pointer is not checked.
        const Sprite& s = *it.sprite;
        // Texture coordinates run from 0 to 1. In an atlas 256 wide, a sprite at x = 64 with w =
        // 32 spans u from 0.25 to 0.375.
        float iw = 1.0f / static_cast<float>(it.atlas->width), ih = 1.0f / static_cast<float>(it.atlas->height);
        float u0 = s.x * iw, v0 = s.y * ih, u1 = (s.x + s.w) * iw, v1 = (s.y + s.h) * ih;
        SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        SDL_Color c = toSdl(it.color);
        // Indices count from the start of the batch: the third quad has base 8 and gives 8, 9, 10,
        // 8, 10, 11.
        int base = static_cast<int>(verts.size());
        for (int k = 0; k < 4; ++k) verts.push_back({{it.corners[k].x, it.corners[k].y}, c, uv[k]});
        // Mirrored sprites arrive with the opposite winding; some of SDL's rasterisers drop those.
        Vec2 e1 = it.corners[1] - it.corners[0], e2 = it.corners[2] - it.corners[0];
        // The sign of the cross product tells the winding. Corners (0,0), (10,0), (10,10) give
        // 100, so forward; mirrored as (10,0), (0,0), (0,10) they give -100, so backward.
        bool flipped = e1.x * e2.y - e1.y * e2.x < 0;
        static constexpr int kForward[6] = {0, 1, 2, 0, 2, 3};
        static constexpr int kBackward[6] = {0, 2, 1, 0, 3, 2};
        for (int k : flipped ? kBackward : kForward) idx.push_back(base + k);
    }
    // The last batch has no texture change after it to trigger its drawing.
    flush();
}
} // namespace

void SdlPlatform::render(const DrawList& list) {
    // A scene's first frame finds all its pictures undecoded: decode them together, not in turn.
    decodeMissing(list);
    drawList(renderer_, list, [this](Atlas& a) { return textureFor(a); });
    gLastList = &list;
    SDL_RenderPresent(renderer_);
}

// Returns false before the first render(), as there is no frame to repeat.
bool SdlPlatform::screenshot(const std::filesystem::path& png) {
    if (!gLastList) return false;
    // The back buffer is undefined after a present: draw the last frame again and read it back.
    drawList(renderer_, *gLastList, [this](Atlas& a) { return textureFor(a); });
    Vec2 d = drawableSize();
    int w = static_cast<int>(d.x), h = static_cast<int>(d.y);
    // The surface has the same pixel format as the read below, so the bytes can go straight into
    // it, using the surface's own row length.
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!surf) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, surf->pixels, surf->pitch) == 0 &&
              IMG_SavePNG(surf, png.c_str()) == 0;
    SDL_FreeSurface(surf);
    SDL_RenderPresent(renderer_);
    if (!ok) Log::warn("screenshot " + png.string() + " failed: " + SDL_GetError());
    return ok;
}

void SdlPlatform::setClipboard(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

std::string SdlPlatform::clipboard() {
    // SDL allocates this text for the caller, so it is copied and then released with SDL_free.
    char* t = SDL_GetClipboardText();
    std::string s = t ? t : "";
    SDL_free(t);
    return s;
}

// True means the system accepted the request, not that a page has loaded.
bool SdlPlatform::openUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

} // namespace eng
