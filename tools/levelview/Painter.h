#pragma once
// Paints sprites into a picture with cairo the way the engine draws them: each picture placed by
// its object's world transform, tinted by its renderer's colour, in the engine's draw order.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tw::levelview {

struct SpriteDraw {
    const eng::Sprite* sprite = nullptr;
    eng::Affine world;
    eng::Color color;
    int layer = 0, order = 0;
    float z = 0;
    std::uint64_t seq = 0;
};

// The engine's order: sorting layer, then order, then larger z first, then creation.
void sortForDrawing(std::vector<SpriteDraw>& items);

// One level's place in the picture, for the grid.
struct LevelSpan {
    int index = 0;
    std::string name;
    float left = 0; // world x of its first column
    int width = 0;  // in tiles
};

class Painter {
public:
    // The world rectangle [left, left + width] x [top - height, top], `ppu` pixels per unit.
    Painter(float left, float top, float width, float height, float ppu);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int pixelWidth() const { return w_; }
    int pixelHeight() const { return h_; }

    void fill(eng::Color c);
    // A picture repeated side by side across the whole width, its top edge at world y `top`.
    void repeat(const eng::Sprite& s, float top, int layer);
    void draw(const SpriteDraw& item);

    // Cells, column numbers (bottom row) and row numbers (first column) of every level, its index
    // and name, and the camera's bands. `glyph` gives the bitmap text's picture of a character.
    void grid(const std::vector<LevelSpan>& levels, const std::function<const eng::Sprite*(char)>& glyph);
    // A line through world points, with a dot at each end.
    void path(const std::vector<eng::Vec2>& points, eng::Color c);

    bool save(const std::filesystem::path& png, std::string& error);

private:
    cairo_surface_t* imageFor(const eng::Sprite& s, eng::Color tint);
    void text(const std::string& s, float x, float y, float scale,
              const std::function<const eng::Sprite*(char)>& glyph);
    void line(float x0, float y0, float x1, float y1, eng::Color c, double pixels, bool dashed);

    float left_, top_, ppu_;
    int w_ = 0, h_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::string error_;
    std::map<std::string, cairo_surface_t*> atlases_;                 // by image path
    std::map<std::pair<const eng::Sprite*, std::uint32_t>, cairo_surface_t*> pictures_; // by tint
};

} // namespace tw::levelview
