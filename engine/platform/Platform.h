#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace eng {

struct DrawList;
struct Atlas;
class FileOps;

// What the engine needs from the machine: events, a clock, drawing, and a few desktop services.
// A window backend on SDL2 and a headless backend implement it.
class Platform {
public:
    struct Events {
        bool quit = false;
        int pause = 0; // +1 the app went to the background / lost focus, -1 it came back
        bool resized = false;
        bool audioDeviceLost = false;
    };

    virtual ~Platform() = default;
    virtual bool isHeadless() const = 0;
    // Reads pending events into this frame's input.
    virtual Events poll(InputState& input) = 0;
    virtual Vec2 drawableSize() const = 0;
    // Seconds on a monotonic clock (virtual when headless).
    virtual double now() = 0;
    // Waits until the given time (a no-op when headless: the clock just jumps there).
    virtual void waitUntil(double t) = 0;
    virtual void render(const DrawList& list) = 0;
    virtual bool screenshot(const std::filesystem::path& png) = 0;
    virtual void releaseTexture(Atlas& atlas) = 0;
    virtual void setClipboard(const std::string& text) = 0;
    virtual std::string clipboard() = 0;
    // Only called with addresses that passed the http/https check.
    virtual bool openUrl(const std::string& url) = 0;
    // The file calls the preferences store makes; null means the plain POSIX ones. A platform whose
    // files are not durable by themselves (the browser's in-memory folder) makes them durable here.
    virtual std::shared_ptr<FileOps> prefsFileOps() { return nullptr; }
};

} // namespace eng
