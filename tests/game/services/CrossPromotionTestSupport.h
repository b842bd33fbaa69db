/*
 * Gives the cross-promotion tests a local HTTP server with a settable document and generated
 * pictures. A test sets the document, usually built from gameSlot so that the picture addresses
 * lead back to this server, then lets the component fetch it. Requests arrive in serve, which
 * picks the reply by path, and can be read back afterwards to see what was asked.
 */
#pragma once
// The studio's cross-promotion service for the tests: a document and its pictures on 127.0.0.1.

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>

#include "game/services/CrossPromotion.h"
#include "tests/engine/net/TestHttpServer.h"
#include "tests/game/ui/TitleScreenTestSupport.h"

namespace twtest {

// A w x h PNG, as a server would send it.
inline std::string pngBytes(int w, int h, const fs::path& scratch) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 60, 40, 255));
    // The size is in the name, so pictures of different sizes do not overwrite each other in one
    // directory.
    const fs::path file = scratch / ("picture-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Nothing is escaped: a quote inside a value has to be passed as &quot; or it ends the attribute.
inline std::string slot(const std::string& url, const std::string& image, const std::string& extra = "") {
    return "<slot url=\"" + url + "\" image=\"" + image + "\" " + extra + "/>";
}

// The studio's document service and its pictures, on 127.0.0.1. Paths it does not know stall.
class PromotionServer {
public:
    explicit PromotionServer(const fs::path& scratch)
        : png_(pngBytes(200, 140, scratch)) {}

    void setDocument(std::string xml) {
        std::lock_guard lock(m_);
        document_ = std::move(xml);
    }
    // A slot for game `name`, its picture served by this server.
    std::string gameSlot(const std::string& name, const std::string& extra = "") const {
        return slot("https://store.example/" + name, server.url("/img/" + name + ".png"), extra);
    }
    std::string url(const std::string& path) const { return server.url(path); }
    const std::string& png() const { return png_; }
    int requestsFor(const std::string& prefix) const {
        // Matches by prefix, so "/img/a" also counts "/img/a.png".
        int n = 0;
        for (const std::string& r : server.requests()) n += r.rfind("GET " + prefix, 0) == 0;
        return n;
    }
    std::string lastDocumentRequest() const {
        std::string last;
        for (const std::string& r : server.requests())
            if (r.rfind("GET /promo", 0) == 0) last = r.substr(4, r.find(' ', 4) - 4);
        return last;
    }

    std::function<Reply(const std::string&)> pictureOverride;

private:
    Reply serve(const std::string& path) {
        std::lock_guard lock(m_);
        if (path.rfind("/promo", 0) == 0) return replyWith(200, document_);
        // Ten bytes over the limit, so the size alone is reason to refuse it.
        if (path == "/huge") return replyWith(200, std::string(tw::CrossPromotion::MAX_DOCUMENT_BYTES + 10, ' '));
        if (path.rfind("/img/", 0) == 0) return pictureOverride ? pictureOverride(path) : replyWith(200, png_);
        return stall();
    }

    std::mutex m_;
    std::string document_;
    std::string png_;

public:
    // Keep this member last: it is built after the fields that serve reads and destroyed before
    // them, so a request never finds them gone.
    TestHttpServer server{[this](const std::string& path) { return serve(path); }};
};

} // namespace twtest
