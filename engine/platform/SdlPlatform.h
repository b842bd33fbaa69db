#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct _SDL_GameController;

namespace eng {

struct EngineConfig;

// The desktop window backend on SDL2: a resizable HiDPI window drawn with SDL's renderer,
// mouse drags as touches, keyboard and gamepads as keys.
class SdlPlatform : public Platform {
public:
    static std::unique_ptr<SdlPlatform> create(const EngineConfig& cfg);
    ~SdlPlatform() override;

    bool isHeadless() const override { return false; }
    Events poll(InputState& input) override;
    Vec2 drawableSize() const override;
    double now() override;
    void waitUntil(double t) override;
    void render(const DrawList& list) override;
    bool screenshot(const std::filesystem::path& png) override;
    void releaseTexture(Atlas& atlas) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() override;
    bool openUrl(const std::string& url) override;

    void toggleFullscreen();

private:
    SdlPlatform() = default;
    void* textureFor(Atlas& atlas);
    // The splash while the renderer is made, in the window's own pixels; false where the platform
    // has none (then showSplash draws it with the renderer).
    bool showSplashDirect(const std::filesystem::path& picture);
    void showSplash(const std::filesystem::path& picture);
    // Decodes the atlases the list draws from that have no texture yet, side by side.
    void decodeMissing(const DrawList& list);
    Vec2 toPixels(float windowX, float windowY) const; // window points -> bottom-left pixels

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<_SDL_GameController*> pads_;
    std::vector<Atlas*> textured_;

    // First-touch tracking (a mouse drag or the first finger).
    bool touchActive_ = false;      // finger/mouse currently down
    bool touchEndPending_ = false;  // went down and up within one frame: report the end next frame
    bool touchBegan_ = false;
    bool carryBegin_ = false;
    bool carryEnd_ = false;   // a begin that had to wait one frame behind a pending end
    bool touchEnded_ = false;
    long long fingerId_ = -1;       // -1 = the mouse
    Vec2 touchPos_{}, touchStartFramePos_{};
    Vec2 mousePos_{};
    bool mouseHeld_ = false;
    bool paused_ = false;
    std::uint64_t perfFreq_ = 1;
};

} // namespace eng
