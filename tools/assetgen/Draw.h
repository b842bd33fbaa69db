// Drawing toolkit shared by every art family: pictures, colours, shapes and the house style
// (thick dark outline, flat fill, one soft highlight).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tw::assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba hex(uint32_t rgb, double a = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighten(Rgba c, double t);
Rgba darken(Rgba c, double t);
Rgba withAlpha(Rgba c, double a);

// The palette every family draws from, so the set reads as one.
namespace pal {
inline const Rgba ink = hex(0x2e1c17);
inline const Rgba white = hex(0xffffff);
inline const Rgba coat = hex(0xe98f3c);
inline const Rgba coatDark = hex(0xb8612a);
inline const Rgba coatLight = hex(0xf7b66a);
inline const Rgba cream = hex(0xfde2b4);
inline const Rgba ear = hex(0x8a4a25);
inline const Rgba nose = hex(0x2a1a15);
inline const Rgba tongue = hex(0xf06f83);
inline const Rgba collar = hex(0x2f8fd8);
inline const Rgba gold = hex(0xf6c33b);
inline const Rgba goldDark = hex(0xc98a1c);
inline const Rgba earth = hex(0x9b5b3a);
inline const Rgba earthDark = hex(0x7a4229);
inline const Rgba earthLight = hex(0xc07a4f);
inline const Rgba grass = hex(0x7cc94a);
inline const Rgba grassDark = hex(0x4f9a31);
inline const Rgba steel = hex(0xb7c3cf);
inline const Rgba steelDark = hex(0x6f7e8c);
inline const Rgba steelLight = hex(0xe8eef3);
inline const Rgba danger = hex(0xe23b3b);
inline const Rgba dangerDark = hex(0xa3222a);
inline const Rgba warn = hex(0xffc93c);
inline const Rgba cyan = hex(0x3fd8f0);
inline const Rgba cyanDark = hex(0x1a8fb8);
inline const Rgba violet = hex(0xa65cf0);
inline const Rgba violetDark = hex(0x6a2fb5);
inline const Rgba red = hex(0xe8413f);
inline const Rgba blue = hex(0x3f7fe8);
inline const Rgba wood = hex(0xc98b4e);
inline const Rgba woodDark = hex(0x8c5a2e);
inline const Rgba sky = hex(0xbfe9f2);
inline const Rgba panel = hex(0xfff3dc);
inline const Rgba panelEdge = hex(0xf2c98a);
} // namespace pal

// An ARGB32 (premultiplied) picture owned by value.
class Image {
public:
    Image() = default;
    Image(int w, int h);
    ~Image();
    Image(Image&& o) noexcept;
    Image& operator=(Image&& o) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    bool empty() const { return surface_ == nullptr; }
    cairo_surface_t* surface() const { return surface_; }
    uint32_t* row(int y);
    const uint32_t* row(int y) const;
    uint32_t pixel(int x, int y) const { return row(y)[x]; }
    Image crop(int x, int y, int w, int h) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int w_ = 0, h_ = 0;
};

using Shape = std::function<void(cairo_t*)>;

// Path builders (world units, y down).
void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void pathCircle(cairo_t* cr, double cx, double cy, double r);
void pathPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void pathStar(cairo_t* cr, double cx, double cy, int points, double rOuter, double rInner, double rotDeg);
// A closed path through the points with rounded (quadratic) corners, for blobby cartoon shapes.
void pathSmoothClosed(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);

void setColor(cairo_t* cr, Rgba c);
void fillWith(cairo_t* cr, Rgba c);         // fills and clears the path
void fillKeep(cairo_t* cr, Rgba c);         // fills and keeps the path
void strokeWith(cairo_t* cr, Rgba c, double width); // strokes (round joins) and clears the path

struct Look {
    Rgba fill;
    double outline = 1.0;          // ink width in world units; 0 = none
    Rgba ink = pal::ink;
    double shade = 0.0;            // offset of the darker crescent at the lower right; 0 = none
    Rgba shadeColor{0, 0, 0, 0};   // default: fill darkened
    double highlight = 0.0;        // strength of the soft highlight at the upper left
    double hlX = 0.3, hlY = 0.25;  // highlight centre as a fraction of the shape's extents
    double hlSize = 0.45;          // highlight radius as a fraction of the larger extent
};

// The house style: flat fill, optional shading crescent, one soft highlight, thick ink outline.
void drawShape(cairo_t* cr, const Shape& shape, const Look& look);
// The fill and highlight only; outline drawn by the caller (for shapes merged under one outline).
void drawShapeNoOutline(cairo_t* cr, const Shape& shape, const Look& look);
void outlineShape(cairo_t* cr, const Shape& shape, double width, Rgba ink = pal::ink);
// For shapes made of overlapping parts (clouds, bones): one outline around the union.
void drawUnion(cairo_t* cr, const Shape& shape, const Look& look);

// Text in the game's rounded font. Coordinates: the baseline start, size = em height in units.
struct TextStyle {
    double size = 10;
    Rgba fill = pal::white;
    double outline = 1.2;
    Rgba ink = pal::ink;
    bool bold = true;
    double tracking = 0.0; // extra advance per glyph in units
};
double textWidth(const std::string& s, const TextStyle& st);
void drawText(cairo_t* cr, const std::string& s, double x, double baseline, const TextStyle& st);
void drawTextCentered(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st);
// Adds the text outline to the current path (for custom fills).
void textPath(cairo_t* cr, const std::string& s, double x, double baseline, const TextStyle& st);
// Cap height of the font at size 1, for vertical centring.
double capHeight();

constexpr double kPi = 3.14159265358979323846;
inline double deg(double d) { return d * kPi / 180.0; }
inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double smooth(double t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}
double easeOutBack(double t, double s = 1.70158);
double easeOutElastic(double t);

} // namespace tw::assetgen
