#include "engine/platform/WebPlatform.h"

#include <emscripten.h>

#include "engine/core/Engine.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/WebPrefsFileOps.h"
#include "engine/render/DrawList.h"

// The page side lives in WebPlatform.js.
extern "C" {
int tw_web_take_back_presses();
void tw_web_first_picture();
void tw_web_open_url(const char* url);
void tw_web_scene(const char* name);
}

namespace eng {

std::unique_ptr<WebPlatform> WebPlatform::create(const EngineConfig& cfg) {
    // The canvas takes the page's size, whatever the command line asked for.
    EngineConfig page = cfg;
    page.fullscreen = false;
    auto window = SdlPlatform::create(page);
    if (!window) return nullptr;
    return std::unique_ptr<WebPlatform>(new WebPlatform(std::move(window)));
}

WebPlatform::WebPlatform(std::unique_ptr<SdlPlatform> window) : window_(std::move(window)) {}

WebPlatform::~WebPlatform() = default;

Platform::Events WebPlatform::poll(InputState& input) {
    Events ev = window_->poll(input);
    // Android's Back gesture and the browser's back button step back through the page's history;
    // the page turns each step into one Back for the game.
    if (tw_web_take_back_presses() > 0) input.keysDown |= static_cast<std::uint32_t>(Key::Back);
    return ev;
}

Vec2 WebPlatform::drawableSize() const { return window_->drawableSize(); }

double WebPlatform::now() { return emscripten_get_now() / 1000.0; }

void WebPlatform::render(const DrawList& list) {
    window_->render(list);
    // The page shows which scene runs (its tests wait on it).
    if (Engine* engine = Engine::current(); engine && engine->currentScene() != scene_) {
        scene_ = engine->currentScene();
        tw_web_scene(scene_.c_str());
    }
    if (!shownFirstPicture_ && !list.items.empty()) {
        shownFirstPicture_ = true;
        tw_web_first_picture();
    }
}

bool WebPlatform::screenshot(const std::filesystem::path& png) { return window_->screenshot(png); }

void WebPlatform::releaseTexture(Atlas& atlas) { window_->releaseTexture(atlas); }

void WebPlatform::setClipboard(const std::string& text) { window_->setClipboard(text); }

std::string WebPlatform::clipboard() { return window_->clipboard(); }

bool WebPlatform::openUrl(const std::string& url) {
    tw_web_open_url(url.c_str());
    return true;
}

std::shared_ptr<FileOps> WebPlatform::prefsFileOps() { return std::make_shared<WebPrefsFileOps>(); }

} // namespace eng
