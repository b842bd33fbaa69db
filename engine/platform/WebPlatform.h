#pragma once
#include <memory>
#include <string>

#include "engine/platform/Platform.h"

namespace eng {

struct EngineConfig;
class SdlPlatform;

// The browser backend: SDL2's canvas window (touches, keys, WebGL drawing) with what a page adds
// around it. Frames come from the browser's frame callback, so nothing here ever waits; the Back
// gesture arrives as the Back key; the preferences folder is mirrored into IndexedDB after every
// save; the page hears when the first picture is up, to take its loading bar down.
class WebPlatform : public Platform {
public:
    static std::unique_ptr<WebPlatform> create(const EngineConfig& cfg);
    ~WebPlatform() override;

    bool isHeadless() const override { return false; }
    Events poll(InputState& input) override;
    Vec2 drawableSize() const override;
    double now() override;
    // The browser paces frames itself; blocking here would freeze the page.
    void waitUntil(double) override {}
    void render(const DrawList& list) override;
    bool screenshot(const std::filesystem::path& png) override;
    void releaseTexture(Atlas& atlas) override;
    void setClipboard(const std::string& text) override;
    std::string clipboard() override;
    bool openUrl(const std::string& url) override;
    std::shared_ptr<FileOps> prefsFileOps() override;

private:
    explicit WebPlatform(std::unique_ptr<SdlPlatform> window);

    std::unique_ptr<SdlPlatform> window_;
    bool shownFirstPicture_ = false;
    std::string scene_;
};

} // namespace eng
