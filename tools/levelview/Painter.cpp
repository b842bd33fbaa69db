/*
 * Paints sprites, a labelled grid and head paths onto one in-memory cairo surface, then writes it
 * as a PNG. Painting follows call order, so later calls cover earlier ones, and the caller must
 * run sortForDrawing on its sprites before passing them to draw. World positions become pixels
 * through left_, top_ and ppu_, with y flipped because world y grows upward and picture rows grow
 * downward. The repeated backdrop and the bitmap text both go through draw, which takes its tinted
 * pictures from the caches behind imageFor. Failures in the constructor or in reading an atlas are
 * kept in error_ and surface when save is called.
 */
#include "tools/levelview/Painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <cairo.h>

#include "engine/render/Atlas.h"

namespace tw::levelview {

namespace {

// Cairo's largest image side.
constexpr int kMaxSide = 32767;

// Must equal the tile size LevelView.cpp uses for span positions and the picture's height, or the
// grid drifts off the levels.
constexpr float kTile = 20;
// What the camera shows around its fixed centre y = -170: half-height 106 normally, 142 zoomed out.
constexpr float kCameraY = -170;
constexpr float kNormalHalf = 106;
constexpr float kZoomedHalf = 142;

std::uint32_t packColor(eng::Color c) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

void setColor(cairo_t* cr, eng::Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

} // namespace

// std::sort is not stable, so the final comparison on seq is what keeps sprites with equal layer,
// order and z in a repeatable order.
void sortForDrawing(std::vector<SpriteDraw>& items) {
    std::sort(items.begin(), items.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.seq < b.seq;
    });
}

Painter::Painter(float left, float top, float width, float height, float ppu) : left_(left), top_(top), ppu_(ppu) {
    const double w = std::ceil(width * ppu), h = std::ceil(height * ppu);
    // The sizes are still doubles here, so an enormous picture is rejected before the casts to
    // int. Writing !(ppu > 0) also turns away NaN. After this return cr_ stays null, which makes
    // fill, draw, grid and path do nothing.
    if (!(ppu > 0) || w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
        error_ = "the picture would be " + std::to_string(static_cast<long long>(w)) + " x " +
                 std::to_string(static_cast<long long>(h)) + " pixels; a side must be 1 to " + std::to_string(kMaxSide) +
                 " (fewer levels, or a smaller --ppu)";
        return;
    }
    w_ = static_cast<int>(w);
    h_ = static_cast<int>(h);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    // Cairo reports failure through a surface in an error state, not a null pointer, so the status
    // has to be asked for. The destructor still releases that surface.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        error_ = std::string("cannot make the picture: ") + cairo_status_to_string(cairo_surface_status(surface_));
        return;
    }
    cr_ = cairo_create(surface_);
}

Painter::~Painter() {
    // Entries can be null where the atlas could not be read; cairo ignores a null surface here.
    for (auto& [k, s] : pictures_) cairo_surface_destroy(s);
    for (auto& [k, s] : atlases_) cairo_surface_destroy(s);
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

void Painter::fill(eng::Color c) {
    if (!cr_) return;
    cairo_save(cr_);
    setColor(cr_, c);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Returns the sprite's picture with the tint already multiplied in, or null if it has no atlas, no
// area or an unreadable atlas. The painter keeps ownership. The cache key holds the sprite's
// address, so sprites must stay alive and in place while the painter is used.
cairo_surface_t* Painter::imageFor(const eng::Sprite& s, eng::Color tint) {
    if (!s.atlas || s.w <= 0 || s.h <= 0) return nullptr;
    const std::uint32_t key = packColor(tint);
    if (auto it = pictures_.find({&s, key}); it != pictures_.end()) return it->second;
    const std::string path = s.atlas->image.string();
    // A reference into the map, so the loaded surface is stored for the next sprite of this atlas.
    // A failed load is stored too, as an error surface, and the file is not tried again.
    cairo_surface_t*& atlas = atlases_[path];
    if (!atlas) {
        atlas = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(atlas) != CAIRO_STATUS_SUCCESS && error_.empty())
            error_ = "cannot read the atlas picture " + path;
    }
    cairo_surface_t* out = nullptr;
    if (cairo_surface_status(atlas) == CAIRO_STATUS_SUCCESS) {
        // The picture on its own surface, so smoothing at its edges never picks up its neighbours.
        out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.w, s.h);
        cairo_t* c = cairo_create(out);
        // The negative offset brings atlas pixel (s.x, s.y) to the new surface's corner.
        cairo_set_source_surface(c, atlas, -s.x, -s.y);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_flush(out);
        if (key != 0xffffffffu) {
            // The engine multiplies every channel by the tint; the pixels here are premultiplied.
            unsigned char* data = cairo_image_surface_get_data(out);
            const int stride = cairo_image_surface_get_stride(out);
            const float a = std::clamp(tint.a, 0.0f, 1.0f);
            // Colour is stored already multiplied by alpha, so its factor needs the tint's alpha
            // as well. With red 0.5 and alpha 0.5, a stored red of 200 becomes 50 and an alpha of
            // 200 becomes 100.
            const float mul[4] = {tint.b * a, tint.g * a, tint.r * a, a}; // BGRA in memory (little-endian ARGB32)
            for (int y = 0; y < s.h; ++y) {
                // Rows are stride bytes apart, which may be more than 4 * s.w.
                unsigned char* p = data + static_cast<std::ptrdiff_t>(y) * stride;
                for (int x = 0; x < s.w; ++x, p += 4)
                    for (int k = 0; k < 4; ++k)
                        p[k] = static_cast<unsigned char>(std::lround(p[k] * std::clamp(mul[k], 0.0f, 1.0f)));
            }
            // Cairo must be told that the pixels were changed behind its back, just as the flush
            // above had to come before touching them.
            cairo_surface_mark_dirty(out);
        }
    }
    pictures_[{&s, key}] = out;
    return out;
}

void Painter::draw(const SpriteDraw& item) {
    if (!cr_ || !item.sprite) return;
    const eng::Sprite& s = *item.sprite;
    cairo_surface_t* img = imageFor(s, item.color);
    if (!img) return;
    const eng::Affine& m = item.world;
    // A picture squashed flat (a resting knife's blade has no length) covers nothing, and its
    // matrix cannot be inverted: cairo would refuse it and then ignore everything drawn after.
    if (m.a * m.d - m.b * m.c == 0) return;
    cairo_save(cr_);
    // world -> picture pixels, then the object's world transform, then picture pixels -> its local units.
    cairo_matrix_t view, object, picture;
    // With left 40, top 0 and 2 pixels per unit, world (50, -30) lands on pixel (20, 60).
    cairo_matrix_init(&view, ppu_, 0, 0, -ppu_, -left_ * ppu_, top_ * ppu_);
    cairo_matrix_init(&object, m.a, m.b, m.c, m.d, m.tx, m.ty);
    // Puts the pivot at the local origin, with pivotY counted from the top edge. A 40 x 20 pixel
    // picture measuring 20 x 10 units with pivot (0.5, 0.5) has its top left pixel corner at (-10,
    // 5).
    cairo_matrix_init(&picture, s.worldW / s.w, 0, 0, -s.worldH / s.h, -s.pivotX * s.worldW, s.pivotY * s.worldH);
    cairo_set_matrix(cr_, &view);
    // cairo_transform applies the newest matrix first, so points run through picture, object and
    // view in that order; swapping these calls would misplace the sprite.
    cairo_transform(cr_, &object);
    cairo_transform(cr_, &picture);
    // Tiles side by side must meet without a hairline: square-on pictures fill whole pixels.
    const bool squareOn = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
    cairo_set_antialias(cr_, squareOn ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(img);
    // Samples past the border repeat the edge pixels; otherwise smoothing would fade them into
    // transparency and show seams between tiles.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr_, pattern);
    cairo_rectangle(cr_, 0, 0, s.w, s.h);
    cairo_fill(cr_);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr_);
}

// The width check also keeps the loop from running forever. The last copy may stick out on the
// right, where the surface cuts it off. The layer is only recorded: draw ignores it, so the caller
// decides what lies beneath by when it calls this.
void Painter::repeat(const eng::Sprite& s, float top, int layer) {
    if (s.worldW <= 0) return;
    const float pictureLeft = -s.pivotX * s.worldW;
    for (float x = left_; x < left_ + w_ / ppu_; x += s.worldW) {
        SpriteDraw d;
        d.sprite = &s;
        d.layer = layer;
        d.world.tx = x - pictureLeft;
        d.world.ty = top - s.pivotY * s.worldH;
        draw(d);
    }
}

// Works in pixels under an identity matrix, so width and dashes do not change with ppu. It does
// not check cr_; grid does so before calling.
void Painter::line(float x0, float y0, float x1, float y1, eng::Color c, double pixels, bool dashed) {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    auto px = [&](float x) { return (x - left_) * ppu_; };
    auto py = [&](float y) { return (top_ - y) * ppu_; };
    // Thin lines on pixel centres, so they stay sharp.
    const double off = std::fmod(pixels, 2.0) == 1.0 ? 0.5 : 0.0;
    cairo_move_to(cr_, std::round(px(x0)) + off, std::round(py(y0)) + off);
    cairo_line_to(cr_, std::round(px(x1)) + off, std::round(py(y1)) + off);
    cairo_set_line_width(cr_, pixels);
    if (dashed) {
        const double dash[] = {8, 6};
        cairo_set_dash(cr_, dash, 2, 0);
    }
    setColor(cr_, c);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void Painter::text(const std::string& s, float x, float y, float scale,
                   const std::function<const eng::Sprite*(char)>& glyph) {
    float pen = x;
    for (char ch : s) {
        // Letters are raised to capitals because the viewer's glyph lookup holds no lower case.
        // The unsigned char cast matters, as toupper is undefined for negative values.
        const eng::Sprite* g = glyph(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
        if (!g) {
            pen += 4 * scale; // a space, or a character the bitmap text lacks
            continue;
        }
        SpriteDraw d;
        d.sprite = g;
        // Shifts by the scaled pivot so that the glyph's left edge, not its pivot, sits at the
        // pen.
        d.world = eng::Affine::trs({pen + g->pivotX * g->worldW * scale, y}, 0, {scale, scale});
        draw(d);
        pen += g->worldW * scale;
    }
}

void Painter::grid(const std::vector<LevelSpan>& levels, const std::function<const eng::Sprite*(char)>& glyph) {
    if (!cr_) return;
    const float bottom = top_ - h_ / ppu_;
    // The small addition keeps a quotient that falls just under a whole number from losing a row;
    // 340 / 20 gives 17.
    const int rows = static_cast<int>(std::floor((top_ - bottom) / kTile + 0.01f));
    const eng::Color cell{0, 0, 0, 0.22f}, edge{1, 1, 1, 0.9f};
    for (const LevelSpan& l : levels) {
        for (int x = 1; x < l.width; ++x) line(l.left + kTile * x, top_, l.left + kTile * x, bottom, cell, 1, false);
        for (int r = 1; r <= rows; ++r)
            line(l.left, top_ - kTile * r, l.left + kTile * l.width, top_ - kTile * r, cell, 1, false);
        for (int x = 0; x < l.width; ++x) {
            const std::string n = std::to_string(x);
            // An estimate of 4.9 units per digit, used only for centring: "12" counts as 9.8 wide
            // and starts 5.1 into its 20-unit cell.
            const float textW = 7.0f * 0.7f * static_cast<float>(n.size());
            text(n, l.left + kTile * x + (kTile - textW) / 2, bottom + 5, 0.7f, glyph);
        }
        // Row numbers high in their cells, so the bottom row's number clears the column numbers.
        for (int r = 0; r < rows; ++r) text(std::to_string(r), l.left + 2, top_ - kTile * r - 6, 0.7f, glyph);
        // Drawn after the cells so it stays on top. Each level draws just its left edge; the next
        // level's edge, or the line at the picture's right side, closes it.
        line(l.left, top_, l.left, bottom, edge, 2, false);
        text(std::to_string(l.index) + " " + l.name, l.left + kTile + 4, top_ - kTile / 2, 0.8f, glyph);
    }
    const float right = left_ + w_ / ppu_;
    line(right, top_, right, bottom, edge, 2, false);
    // The band every view shows, and what the zoomed-out camera adds around it.
    const eng::Color normal{1, 0.9f, 0.2f, 0.95f}, zoomed{1, 0.45f, 0.1f, 0.95f};
    // These fall at y -64 and -276, and the zoomed pair below at -28 and -312.
    for (float y : {kCameraY + kNormalHalf, kCameraY - kNormalHalf}) line(left_, y, right, y, normal, 2, true);
    for (float y : {kCameraY + kZoomedHalf, kCameraY - kZoomedHalf}) line(left_, y, right, y, zoomed, 2, true);
}

void Painter::path(const std::vector<eng::Vec2>& points, eng::Color c) {
    if (!cr_ || points.empty()) return;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    auto px = [&](eng::Vec2 p) { return std::pair<double, double>{(p.x - left_) * ppu_, (top_ - p.y) * ppu_}; };
    cairo_new_path(cr_);
    for (const eng::Vec2& p : points) {
        auto [x, y] = px(p);
        // With no current point, the first call only sets the start of the line.
        cairo_line_to(cr_, x, y);
    }
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgba(cr_, 0, 0, 0, 0.5 * c.a);
    cairo_set_line_width(cr_, 5);
    // Keeps the path for the second stroke, which leaves 1.25 pixels of dark rim on each side of
    // the coloured line.
    cairo_stroke_preserve(cr_);
    setColor(cr_, c);
    cairo_set_line_width(cr_, 2.5);
    cairo_stroke(cr_);
    for (const eng::Vec2* p : {&points.front(), &points.back()}) {
        auto [x, y] = px(*p);
        cairo_arc(cr_, x, y, 5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr_, 0, 0, 0, 0.6 * c.a);
        cairo_fill_preserve(cr_);
        setColor(cr_, c);
        cairo_set_line_width(cr_, 2);
        cairo_stroke(cr_);
    }
    cairo_restore(cr_);
}

// Refuses to write after any recorded error, so an atlas that failed to load during drawing yields
// no file instead of a picture with sprites missing. On success, error is left as it was.
bool Painter::save(const std::filesystem::path& png, std::string& error) {
    if (!ok()) {
        error = error_;
        return false;
    }
    cairo_surface_flush(surface_);
    const cairo_status_t st = cairo_surface_write_to_png(surface_, png.c_str());
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + png.string() + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

} // namespace tw::levelview
