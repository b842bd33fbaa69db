/*
 * Imitates a machine with plain members: waiting moves the clock, a resize is held until the next
 * poll reports it, and clipboard text and opened addresses are kept for reading back.
 */
#pragma once
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

// No window, no drawing, a virtual clock: for tests, replays and benchmarks.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int width, int height) : width_(width), height_(height) {}
    bool isHeadless() const override { return true; }
    Events poll(InputState& input) override;
    Vec2 drawableSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    double now() override { return clock_; }
    // Time moves only here and never backwards: at 5.0, waiting for 3.0 leaves 5.0 and waiting for
    // 5.5 gives 5.5.
    void waitUntil(double t) override {
        if (t > clock_) clock_ = t;
    }
    void render(const DrawList&) override {}
    bool screenshot(const std::filesystem::path&) override { return false; }
    void releaseTexture(Atlas&) override {}
    void setClipboard(const std::string& text) override { clipboard_ = text; }
    std::string clipboard() override { return clipboard_; }
    bool openUrl(const std::string& url) override {
        lastOpenedUrl = url;
        return true;
    }
    // drawableSize() changes at once, but the event waits for poll(), so two resizes between polls
    // are reported as one.
    void resize(int w, int h) {
        width_ = w;
        height_ = h;
        resized_ = true;
    }

    std::string lastOpenedUrl; // what a desktop would have opened (tests read it)

private:
    int width_, height_;
    double clock_ = 0;
    bool resized_ = false;
    std::string clipboard_;
};

} // namespace eng
