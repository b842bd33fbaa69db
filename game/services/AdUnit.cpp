#include "game/services/AdUnit.h"

// The engine has no "decode a picture from memory" yet, so this file reads the downloaded PNG with
// SDL_image itself, and only after its header has passed the checks below.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Atlas.h"
#include "engine/render/Sprite.h"

namespace tw {

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

} // namespace

AdUnit::AdUnit() = default;

AdUnit::~AdUnit() {
    if (request_) request_->cancel();
    // A texture made from our pixels belongs to the platform until we hand it back.
    if (atlas_ && atlas_->texture)
        if (eng::Engine* e = eng::Engine::current()) e->platform().releaseTexture(*atlas_);
}

void AdUnit::Load() {
    if (image || request_) return;
    eng::Engine* e = eng::Engine::current();
    if (!e || imageUrl.empty()) return;
    request_ = e->http().get(imageUrl, imageOptions);
}

void AdUnit::poll() {
    if (!request_ || !request_->isDone()) return;
    const std::shared_ptr<eng::HttpRequest> done = std::move(request_);
    request_.reset();
    if (done->error()) {
        ++failedLoads_;
        eng::Log::info("cross-promotion picture not loaded: " + done->errorText());
        return;
    }
    takePicture(done->body());
}

void AdUnit::takePicture(const std::string& bytes) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    if (!decodePng(bytes, MAX_IMAGE_SIDE, w, h, rgba)) {
        ++failedLoads_;
        eng::Log::warn("cross-promotion picture refused: not a PNG of at most " + std::to_string(MAX_IMAGE_SIDE) +
                       " pixels a side");
        return;
    }
    atlas_ = std::make_unique<eng::Atlas>();
    atlas_->name = "cross-promotion " + imageUrl;
    atlas_->width = w;
    atlas_->height = h;
    atlas_->pixels = std::move(rgba);
    atlas_->pinned = true;
    sprite_ = std::make_unique<eng::Sprite>();
    sprite_->name = atlas_->name;
    sprite_->atlas = atlas_.get();
    sprite_->w = w;
    sprite_->h = h;
    sprite_->pivotX = 0.5f;
    sprite_->pivotY = 0.5f;
    sprite_->worldW = static_cast<float>(w);
    sprite_->worldH = static_cast<float>(h);
    atlas_->sprites.push_back(sprite_.get());
    image = sprite_.get();
}

bool AdUnit::decodePng(const std::string& bytes, int maxSide, int& width, int& height,
                       std::vector<std::uint8_t>& rgba) {
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (bytes.size() < 33 || bytes.size() > MAX_IMAGE_BYTES) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(p, signature, 8) != 0 || bigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    const std::uint32_t w = bigEndian32(p + 16);
    const std::uint32_t h = bigEndian32(p + 20);
    if (w == 0 || h == 0 || w > static_cast<std::uint32_t>(maxSide) || h > static_cast<std::uint32_t>(maxSide))
        return false;
    // Every chunk must fit in the bytes that arrived, up to the closing IEND: a chunk claiming more
    // has the decoder read (and checksum) gigabytes that are not there, on the game's thread.
    for (std::size_t at = 8;;) {
        if (bytes.size() - at < 12) return false;
        const std::uint32_t length = bigEndian32(p + at);
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) break;
        at += 12 + std::size_t{length};
    }

    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* raw = IMG_LoadTyped_RW(rw, 1, "PNG");
    if (!raw) return false;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (!conv) return false;
    const bool sameSize = conv->w == static_cast<int>(w) && conv->h == static_cast<int>(h);
    if (sameSize) {
        width = conv->w;
        height = conv->h;
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        rgba.resize(row * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(rgba.data() + row * static_cast<std::size_t>(y),
                        static_cast<const std::uint8_t*>(conv->pixels) + static_cast<std::size_t>(y) * conv->pitch,
                        row);
    }
    SDL_FreeSurface(conv);
    return sameSize;
}

} // namespace tw
