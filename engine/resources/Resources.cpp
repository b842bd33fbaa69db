/*
 * Finds sprites, texts and sound clips by name under a list of data folders and keeps what it has
 * loaded. Construction reads the atlas indexes, so sprite lookups need no disk access, while texts
 * and clips load on first request and pictures wait for decodePixels(). Sprites and atlases live
 * as long as this object, so raw pointers to them stay valid until then. releaseUnused() gives
 * back the heavy parts: pixels, textures, clips nobody else holds and cached texts.
 */
#include "engine/resources/Resources.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/FileOps.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

namespace fs = std::filesystem;

Resources::Resources(std::vector<fs::path> roots, Audio* audio, Platform* platform)
    : roots_(std::move(roots)), audio_(audio), platform_(platform) {
    // Root order matters: the first definition of a sprite name wins, so an earlier root takes
    // precedence over a later one, as in findFile().
    for (auto& root : roots_) {
        std::error_code ec;
        fs::path dir = root / "atlases";
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".atlas") files.push_back(e.path());
        std::sort(files.begin(), files.end()); // same sprite table on every machine
        for (auto& f : files) loadAtlasIndex(f);
    }
}

// Textures belong to the platform backend, so they are handed back while the atlases still exist;
// the platform must outlive this object.
Resources::~Resources() {
    if (platform_)
        for (auto& a : atlases_)
            if (a->texture) platform_->releaseTexture(*a);
}

std::optional<fs::path> Resources::findFile(const std::string& relative) const {
    // Resource names come from our own content, but never let one climb out of the data folders.
    fs::path rel(relative);
    if (rel.is_absolute()) return std::nullopt;
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    for (auto& root : roots_) {
        std::error_code ec;
        fs::path p = root / rel;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool Resources::loadAtlasIndex(const fs::path& file) {
    std::string text;
    if (int err = FileOps().readWhole(file, MAX_ATLAS_INDEX_BYTES, text)) {
        Log::warn("atlas index " + file.string() + ": cannot be read (" +
                  (err == EFBIG ? std::string("too large") : FileOps::errorText(err)) + ")");
        return false;
    }
    return loadAtlasIndexText(text, file);
}

bool Resources::loadAtlasIndexText(std::string_view text, const fs::path& file) {
    auto atlas = std::make_unique<Atlas>();
    atlas->name = file.stem().string();
    int lineNo = 0;
    bool haveImage = false;
    for (std::size_t at = 0; at < text.size();) {
        // The last line may lack a newline: find() then gives npos, which min() turns into the
        // text's size. For "ab\ncd" the lines end at 2 and 5, and `at` becomes 3, then 6, which
        // ends the loop.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, end - at));
        at = end + 1;
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string kind;
        ls >> kind;
        if (kind == "image") {
            // One picture per index: a second size would undo the checks of the sprites before it.
            if (haveImage) {
                Log::warn(file.string() + ":" + std::to_string(lineNo) + ": a second image line; ignored");
                continue;
            }
            std::string img;
            ls >> img >> atlas->width >> atlas->height;
            // The picture lies in the index's folder or below it, never outside.
            if (!ls || img.find("..") != std::string::npos || fs::path(img).is_absolute()) {
                Log::warn(file.string() + ":" + std::to_string(lineNo) + ": bad image line");
                // Nothing is left dangling: sprites are accepted only after a good image line and
                // a second image line is skipped, so no sprite of this atlas is in sprites_ yet.
                return false;
            }
            atlas->image = file.parent_path() / img;
            haveImage = true;
        } else if (kind == "sprite") {
            auto s = std::make_unique<Sprite>();
            ls >> s->name >> s->x >> s->y >> s->w >> s->h >> s->pivotX >> s->pivotY >> s->worldW >> s->worldH;
            // Summed in 64 bits because x + w can overflow an int: 2147483647 + 1 would wrap. In a
            // 256-pixel-wide picture, x 200 with w 56 ends at 256 and fits, while w 57 is refused.
            const auto right = std::int64_t{s->x} + s->w, bottom = std::int64_t{s->y} + s->h;
            if (!haveImage) {
                Log::warn(file.string() + ":" + std::to_string(lineNo) +
                          ": sprite line before the image line");
                continue;
            }
            if (!ls || s->w <= 0 || s->h <= 0 || s->x < 0 || s->y < 0 ||
                (atlas->width > 0 && (right > atlas->width || bottom > atlas->height))) {
                Log::warn(file.string() + ":" + std::to_string(lineNo) + ": bad sprite line");
                continue;
            }
            if (sprites_.count(s->name)) {
                Log::warn(file.string() + ":" + std::to_string(lineNo) + ": sprite \"" + s->name +
                          "\" already defined; keeping the first");
                continue;
            }
            // The map owns the sprite through a unique_ptr, so its address survives rehashing and
            // the atlas's raw pointer stays good. The name must be checked for duplicates before
            // this, or the atlas would list a sprite that the map did not take.
            s->atlas = atlas.get();
            atlas->sprites.push_back(s.get());
            sprites_.emplace(s->name, std::move(s));
        }
    }
    // Such an index still counts as loaded: its atlas is kept with an empty picture path and no
    // sprites.
    if (!haveImage) {
        Log::warn(file.string() + ": no image line");
    }
    atlases_.push_back(std::move(atlas));
    return true;
}

const Sprite* Resources::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second.get();
    if (missing_.insert(name).second) Log::warn("no sprite named \"" + name + "\"");
    return nullptr;
}

std::vector<const Sprite*> Resources::sprites(const std::string& prefix) const {
    std::vector<const Sprite*> out;
    for (auto& [name, s] : sprites_)
        if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(s.get());
    // The map has no useful order of its own, so frames would otherwise come out shuffled. An
    // empty prefix matches every sprite.
    std::sort(out.begin(), out.end(), [](const Sprite* a, const Sprite* b) { return a->name < b->name; });
    return out;
}

std::vector<const Sprite*> Resources::sequence(const std::string& prefix, int first, int count, int digits) {
    std::vector<const Sprite*> out;
    // A negative count is clamped because the cast would turn it into a huge size; the loop then
    // runs zero times.
    out.reserve(static_cast<std::size_t>(std::max(count, 0)));
    char buf[32];
    for (int i = first; i < first + count; ++i) {
        // With prefix "run_", first 9, count 2 and digits 2 this asks for "run_09" and "run_10". A
        // missing frame shortens the result, so an index in it need not equal the frame's offset
        // from `first`.
        std::snprintf(buf, sizeof buf, "%0*d", digits, i);
        if (const Sprite* s = sprite(prefix + buf)) out.push_back(s);
    }
    return out;
}

Atlas* Resources::atlas(const std::string& name) {
    for (auto& a : atlases_)
        if (a->name == name) return a.get();
    return nullptr;
}

std::optional<std::string> Resources::text(const std::string& name) {
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    for (const char* ext : {"", ".xml", ".txt"}) {
        if (auto p = findFile(name + ext)) {
            std::ifstream in(*p, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            if (!in && !in.eof()) continue;
            // Cached under the requested name, not the file found. Misses are not cached, so a
            // later call searches the folders again.
            return texts_[name] = ss.str();
        }
    }
    return std::nullopt;
}

std::shared_ptr<AudioClip> Resources::clip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    if (!audio_) return nullptr;
    for (const char* ext : {".wav", ".ogg", ""}) {
        if (auto p = findFile(name + ext)) {
            auto c = audio_->loadClip(*p, name);
            // A clip that fails to load is not cached, so the next request tries again; the
            // remaining extensions are not tried in this call.
            if (c) clips_[name] = c;
            return c;
        }
    }
    if (missing_.insert(name).second) Log::warn("no sound clip named \"" + name + "\"");
    return nullptr;
}

bool Resources::decodePixels(Atlas& atlas) {
    {
        std::lock_guard lock(atlas.pixelMutex);
        // Both outcomes stick: existing pixels are reused, and a failed picture is not read again.
        // The lock is dropped before the slow decode so that other users of the buffer need not
        // wait for it.
        if (!atlas.pixels.empty() || atlas.decodeFailed) return !atlas.decodeFailed;
    }
    SDL_Surface* raw = IMG_Load(atlas.image.c_str());
    // A decoder that already gives RGBA bytes (SDL_image's built-in one, in the browser build) needs
    // no second full-size copy.
    SDL_Surface* rgba = raw;
    // SDL names this format by its packed 32-bit value; on a little-endian machine the bytes lie
    // in memory as R, G, B, A.
    if (raw && raw->format->format != SDL_PIXELFORMAT_ABGR8888)
        rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    // A failed conversion leaves rgba null, so raw must be freed here, and the null check below
    // covers both failures.
    if (raw && raw != rgba) SDL_FreeSurface(raw);
    std::lock_guard lock(atlas.pixelMutex);
    if (!rgba) {
        atlas.decodeFailed = true;
        Log::warn("atlas picture " + atlas.image.string() + ": cannot decode (" + IMG_GetError() + ")");
        return false;
    }
    // The real picture size replaces the one stated in the index.
    atlas.width = rgba->w;
    atlas.height = rgba->h;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    if (static_cast<std::size_t>(rgba->pitch) == rowBytes) {
        // One copy, without first zeroing the whole buffer.
        atlas.pixels.assign(src, src + rowBytes * static_cast<std::size_t>(rgba->h));
    } else {
        // Rows may carry padding: a 3-pixel row has 12 bytes, but its pitch may be 16. Copying row
        // by row keeps the padding out of the tightly packed buffer.
        atlas.pixels.resize(rowBytes * static_cast<std::size_t>(rgba->h));
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(atlas.pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                        src + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
    }
    SDL_FreeSurface(rgba);
    return true;
}

void Resources::releaseUnused(const std::vector<SpriteRenderer*>& live) {
    std::unordered_set<const Atlas*> used;
    // Destroyed renderers may still be in the list, and they must not keep an atlas alive.
    for (auto* r : live)
        if (r->sprite && !r->isDestroyed()) used.insert(r->sprite->atlas);
    for (auto& a : atlases_) {
        if (a->pinned || used.count(a.get())) continue;
        if (a->texture && platform_) platform_->releaseTexture(*a);
        // A decode may be running on another thread, so the buffer is emptied under its mutex.
        // clear() alone would keep the capacity; shrink_to_fit() asks for the memory back.
        std::lock_guard lock(a->pixelMutex);
        a->pixels.clear();
        a->pixels.shrink_to_fit();
    }
    for (auto it = clips_.begin(); it != clips_.end();) {
        // A count of one means that the cache holds the last reference; a clip held elsewhere
        // stays cached.
        if (it->second.use_count() == 1)
            it = clips_.erase(it);
        else
            ++it;
    }
    // text() returns copies, so callers keep theirs.
    texts_.clear();
}

} // namespace eng
