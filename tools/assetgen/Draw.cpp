/*
 * Turns shape callbacks, paths and strings into inked cartoon drawings on cairo contexts, and
 * manages the ARGB32 pictures that hold them. The path helpers only append to the current path.
 * The shape functions call their callback again for each pass that needs the path, since clipping
 * and stroking consume it. Text relies on one process-wide font face guarded by fontMutex:
 * textWidth, textPath and capHeight take the lock, while drawText and drawTextCentered go through
 * those three and hold no lock themselves.
 */
#include "tools/assetgen/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace tw::assetgen {

// Takes 0xRRGGBB and ignores the top eight bits; 0xe98f3c becomes 233/255, 143/255, 60/255, about
// 0.91, 0.56, 0.24.
Rgba hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
// Blends alpha along with the colour and does not clamp t, so a t outside 0..1 extrapolates.
Rgba mix(Rgba a, Rgba b, double t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
Rgba lighten(Rgba c, double t) { return mix(c, Rgba{1, 1, 1, c.a}, t); }
// Heads for a warm near-black rather than pure black, and gives the target the colour's own alpha
// so that darkening leaves opacity alone.
Rgba darken(Rgba c, double t) { return mix(c, Rgba{0.12, 0.06, 0.05, c.a}, t); }
Rgba withAlpha(Rgba c, double a) {
    c.a = a;
    return c;
}

Image::Image(int w, int h) : w_(w), h_(h) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot allocate a " + std::to_string(w) + "x" + std::to_string(h) + " picture");
    // cairo needs a flush before its pixels are touched directly and a dirty mark afterwards. The
    // clear uses the stride, not w * 4, because rows may be padded.
    cairo_surface_flush(surface_);
    std::memset(cairo_image_surface_get_data(surface_), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(surface_)) * h);
    cairo_surface_mark_dirty(surface_);
}
Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}
// Nulling the source's surface leaves a single owner; otherwise both destructors would release it.
// The moved-from picture reports empty().
Image::Image(Image&& o) noexcept : surface_(o.surface_), w_(o.w_), h_(o.h_) {
    o.surface_ = nullptr;
    o.w_ = o.h_ = 0;
}
Image& Image::operator=(Image&& o) noexcept {
    if (this != &o) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = o.surface_;
        w_ = o.w_;
        h_ = o.h_;
        o.surface_ = nullptr;
        o.w_ = o.h_ = 0;
    }
    return *this;
}
// The stride is in bytes, so it is added before the cast to 32-bit pixels. y is not checked and
// must lie in 0..h-1.
uint32_t* Image::row(int y) {
    auto* base = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_));
}
const uint32_t* Image::row(int y) const {
    const auto* base = cairo_image_surface_get_data(surface_);
    return reinterpret_cast<const uint32_t*>(base +
                                             static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_));
}
// The rectangle must lie wholly inside the picture, as rows are copied without clipping. The flush
// makes pending drawing reach memory before the copy reads it.
Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    cairo_surface_flush(surface_);
    for (int j = 0; j < h; ++j) std::memcpy(out.row(j), row(y + j) + x, static_cast<size_t>(w) * 4);
    cairo_surface_mark_dirty(out.surface());
    return out;
}

void pathRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so opposite corners cannot overlap: a 10 x 4 box
    // asked for radius 3 gets 2.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // straight sides come from cairo joining each arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void pathEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would make the matrix singular and put the whole context into an error state,
    // so a flat ellipse adds nothing.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    // Points are transformed as they are added, so restoring here keeps the ellipse but drops the
    // scale; a later stroke then has even width.
    cairo_restore(cr);
}

void pathCircle(cairo_t* cr, double cx, double cy, double r) { pathEllipse(cr, cx, cy, r, r); }

void pathPolygon(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].first, pts[0].second);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
    cairo_close_path(cr);
}

// Alternates outer and inner vertices: 5 points give 10 vertices 36 degrees apart. The -kPi / 2
// puts the first tip straight up, and since y points down a positive rotDeg turns clockwise.
void pathStar(cairo_t* cr, double cx, double cy, int points, double rOuter, double rInner, double rotDeg) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < points * 2; ++i) {
        double a = deg(rotDeg) - kPi / 2 + i * kPi / points;
        double r = (i % 2 == 0) ? rOuter : rInner;
        pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    pathPolygon(cr, pts);
}

// The curve runs from edge midpoint to edge midpoint with each given point as the control, so it
// bends towards the points without passing through them. Neighbouring curves share a tangent at
// the midpoint, which keeps the joins smooth. Fewer than three points add nothing.
void pathSmoothClosed(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    size_t n = pts.size();
    if (n < 3) return;
    auto mid = [&](size_t i) {
        const auto& a = pts[i % n];
        const auto& b = pts[(i + 1) % n];
        return std::pair<double, double>{(a.first + b.first) / 2, (a.second + b.second) / 2};
    };
    cairo_new_sub_path(cr);
    // Edge n-1 wraps round to the first point, so the last curve ends exactly where the path
    // begins.
    auto m0 = mid(n - 1);
    cairo_move_to(cr, m0.first, m0.second);
    for (size_t i = 0; i < n; ++i) {
        auto p = pts[i];
        auto m = mid(i);
        // Quadratic through the corner, expressed as a cubic.
        double x0, y0;
        cairo_get_current_point(cr, &x0, &y0);
        cairo_curve_to(cr, x0 + 2.0 / 3 * (p.first - x0), y0 + 2.0 / 3 * (p.second - y0),
                       m.first + 2.0 / 3 * (p.first - m.first), m.second + 2.0 / 3 * (p.second - m.second), m.first,
                       m.second);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }
void fillWith(cairo_t* cr, Rgba c) {
    setColor(cr, c);
    cairo_fill(cr);
}
void fillKeep(cairo_t* cr, Rgba c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}
// Leaves the line width, join and cap changed on the context; callers that care wrap it in save
// and restore, as outlineShape does.
void strokeWith(cairo_t* cr, Rgba c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The callback should only add path, because it runs a second time when shade is on. Everything
// after the flat fill is painted through a clip of the shape, so neither crescent nor highlight
// can spill over the edge.
void drawShapeNoOutline(cairo_t* cr, const Shape& shape, const Look& look) {
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    double x1, y1, x2, y2;
    // Measured now because the clip below clears the path, and the highlight needs the extents
    // later.
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    setColor(cr, look.fill);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    if (look.shade > 0) {
        // A shade colour with zero alpha means "derive it from the fill".
        Rgba sc = look.shadeColor.a > 0 ? look.shadeColor : darken(look.fill, 0.28);
        // The crescent is cut in a separate group so that the clear operator erases only the shade
        // layer and not the fill beneath. Popping the group also brings back the normal operator
        // for the paint that follows.
        cairo_push_group(cr);
        setColor(cr, sc);
        cairo_paint(cr);
        // Punch out the shape moved up-left: what stays is a crescent at the lower right.
        cairo_save(cr);
        cairo_translate(cr, -look.shade, -look.shade);
        shape(cr);
        cairo_restore(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    if (look.highlight > 0) {
        double w = x2 - x1, h = y2 - y1;
        // With the default fractions, a 20 x 10 shape at the origin gets its highlight centred at
        // (6, 2.5) with radius 20 * 0.45 = 9.
        double cx = x1 + w * look.hlX, cy = y1 + h * look.hlY;
        double r = std::max(w, h) * look.hlSize;
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, look.highlight);
        cairo_pattern_add_color_stop_rgba(g, 0.55, 1, 1, 1, look.highlight * 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
}

void outlineShape(cairo_t* cr, const Shape& shape, double width, Rgba ink) {
    if (width <= 0) return;
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    strokeWith(cr, ink, width);
    cairo_restore(cr);
}

void drawShape(cairo_t* cr, const Shape& shape, const Look& look) {
    drawShapeNoOutline(cr, shape, look);
    outlineShape(cr, shape, look.outline, look.ink);
}

// Strokes first at double width, then fills on top. The fill hides the inner half and any ink
// where parts overlap, leaving look.outline units outside the union. This needs an opaque fill, or
// the buried ink shows through.
void drawUnion(cairo_t* cr, const Shape& shape, const Look& look) {
    if (look.outline > 0) {
        cairo_save(cr);
        cairo_new_path(cr);
        shape(cr);
        strokeWith(cr, look.ink, look.outline * 2);
        cairo_restore(cr);
    }
    drawShapeNoOutline(cr, shape, look);
}

double easeOutBack(double t, double s) {
    t = clamp01(t) - 1;
    return t * t * ((s + 1) * t + s) + 1;
}
double easeOutElastic(double t) {
    t = clamp01(t);
    // The formula ends at 1 + 0.5 / 1024 rather than 1, so the ends are returned exactly to avoid
    // a tiny jump.
    if (t == 0 || t == 1) return t;
    return std::pow(2, -10 * t) * std::sin((t * 10 - 0.75) * (2 * kPi / 3)) + 1;
}

// ---- text ----

namespace {
const char* kFontPath = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
std::mutex fontMutex;
FT_Library ftLib = nullptr;
FT_Face ftFace = nullptr;
cairo_font_face_t* fontFace = nullptr;

cairo_font_face_t* font() {
    // Callers hold fontMutex; FreeType faces are not safe to share between threads.
    if (!fontFace) {
        if (FT_Init_FreeType(&ftLib) != 0) throw std::runtime_error("FreeType failed to start");
        if (FT_New_Face(ftLib, kFontPath, 0, &ftFace) != 0)
            throw std::runtime_error(std::string("font missing: ") + kFontPath + " (Debian package fonts-comfortaa)");
        // cairo does not take ownership of the FreeType face, so ftFace must live as long as
        // fontFace; both are kept for the whole run.
        fontFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }
    return fontFace;
}

void applyFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, font());
    cairo_set_font_size(cr, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Hinting would snap glyphs and advances to whole pixels. With it off, sizes scale evenly,
    // which lets capHeight measure at size 1 and callers multiply.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

// One UTF-8 character at a time so tracking can widen the lettering.
std::vector<std::string> utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Input is expected to be
        // valid UTF-8; a sequence cut off at the end is shortened by substr and ends the loop.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

double widthLocked(cairo_t* cr, const std::string& s, const TextStyle& st) {
    applyFont(cr, st.size);
    double w = 0;
    auto chars = utf8Chars(s);
    for (size_t i = 0; i < chars.size(); ++i) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, chars[i].c_str(), &e);
        // Tracking counts only between characters: three characters at tracking 2 add 4, not 6.
        // Keep this in step with the pen advance in pathLocked, or centred text drifts.
        w += e.x_advance + (i + 1 < chars.size() ? st.tracking : 0);
    }
    return w;
}

void pathLocked(cairo_t* cr, const std::string& s, double x, double baseline, const TextStyle& st) {
    applyFont(cr, st.size);
    double pen = x;
    for (const auto& ch : utf8Chars(s)) {
        cairo_move_to(cr, pen, baseline);
        cairo_text_path(cr, ch.c_str());
        cairo_text_extents_t e;
        cairo_text_extents(cr, ch.c_str(), &e);
        pen += e.x_advance + st.tracking;
    }
}

// A tiny context used only for measuring. It is shared by all threads, so it too must be used
// under fontMutex.
cairo_t* scratch() {
    static cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 4);
    static cairo_t* cr = cairo_create(s);
    return cr;
}
} // namespace

double textWidth(const std::string& s, const TextStyle& st) {
    std::lock_guard<std::mutex> lock(fontMutex);
    return widthLocked(scratch(), s, st);
}

void textPath(cairo_t* cr, const std::string& s, double x, double baseline, const TextStyle& st) {
    std::lock_guard<std::mutex> lock(fontMutex);
    pathLocked(cr, s, x, baseline, st);
}

double capHeight() {
    std::lock_guard<std::mutex> lock(fontMutex);
    cairo_t* cr = scratch();
    applyFont(cr, 1.0);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    // The bearing is negative for ink above the baseline, hence the sign change.
    return -e.y_bearing;
}

void drawText(cairo_t* cr, const std::string& s, double x, double baseline, const TextStyle& st) {
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, s, x, baseline, st);
    if (st.outline > 0) {
        setColor(cr, st.ink);
        // Half of this stroke falls inside the letters and is covered by the fill, leaving
        // st.outline visible. Stroking the whole string before filling keeps one letter's ink off
        // its neighbour's face.
        cairo_set_line_width(cr, st.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    fillWith(cr, st.fill);
    cairo_restore(cr);
}

// Centres on the height of a capital H, so descenders hang below the middle and do not shift the
// line. Each call locks fontMutex in turn; holding it here would deadlock, as the mutex is not
// recursive.
void drawTextCentered(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& st) {
    double w = textWidth(s, st);
    double ch = capHeight() * st.size;
    drawText(cr, s, cx - w / 2, cy + ch / 2, st);
}

} // namespace tw::assetgen
