// Packing named pictures into atlas pages and writing them in the engine's atlas format.
#pragma once

#include "tools/assetgen/Sprite.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tw::assetgen {

constexpr int kAtlasPadding = 2;  // extruded border around every picture, in pixels
constexpr int kAtlasMaxSide = 4096;

struct PackedRect {
    int x = 0, y = 0, w = 0, h = 0; // the picture itself, without its border
};

struct AtlasLayout {
    int width = 0, height = 0;
    std::vector<PackedRect> rects; // in the order of the sizes given
};

// Places every size with `padding` free pixels on each side inside one page of at most maxSide
// on either axis, choosing the page shape of least area. Throws when they cannot fit.
AtlasLayout packRects(const std::vector<std::pair<int, int>>& sizes, int padding = kAtlasPadding,
                      int maxSide = kAtlasMaxSide);

// Cuts away fully transparent borders; pivot and world size follow so the sprite draws the same.
void trimSprite(Sprite& s);

struct AtlasInfo {
    std::string name;
    int width = 0, height = 0;
    size_t sprites = 0;
    size_t decodedBytes() const { return static_cast<size_t>(width) * height * 4; }
};

// Composes the page (borders extruded) and the text index for `sprites`.
struct AtlasPage {
    AtlasInfo info;
    Image image;
    std::string index;
};
AtlasPage buildAtlas(const std::string& name, SpriteList& sprites);

// Writes DIR/<name>.png and DIR/<name>.atlas through temporary files.
void writeAtlas(const AtlasPage& page, const std::filesystem::path& dir);

// Writes a picture as an RGBA PNG (straight alpha) through a temporary file.
void writePng(const Image& image, const std::filesystem::path& file);

} // namespace tw::assetgen
