/*
 * Draws sprites with cairo, packs their pictures into one page and writes that page as a PNG with
 * a text index beside it. buildAtlas runs the packing: it trims the sprites that ask for it, lets
 * equal pictures share a rectangle, has packRects lay out the remaining sizes, then copies pixels
 * and adds an index line per sprite. packRects tries many page widths and leaves each attempt to
 * skylinePack. Pivots are fractions of the picture and sizes are world units, so trimming must
 * rewrite both together with the pixels.
 */
#include "tools/assetgen/Atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <stdexcept>

namespace tw::assetgen {

Sprite makeSprite(const std::string& name, double worldW, double worldH, double ppu, double pivotXUnits,
                  double pivotYUnits, const DrawFn& draw, bool trim) {
    // Rounded to whole pixels and never below 1: 10.3 units at 8 pixels per unit is 82.4, so 82
    // pixels.
    int pw = std::max(1, static_cast<int>(std::lround(worldW * ppu)));
    int ph = std::max(1, static_cast<int>(std::lround(worldH * ppu)));
    Sprite s;
    s.name = name;
    s.image = Image(pw, ph);
    s.worldW = worldW;
    s.worldH = worldH;
    s.pivotX = pivotXUnits / worldW;
    s.pivotY = pivotYUnits / worldH;
    s.trim = trim;
    cairo_t* cr = cairo_create(s.image.surface());
    // Scales by the rounded size instead of ppu, so the world size exactly fills the picture; in
    // the case above that is 82 / 10.3, about 7.96.
    cairo_scale(cr, pw / worldW, ph / worldH);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    draw(cr);
    // A cairo context keeps its first error, so one check after draw covers every call made on it.
    // The status is read before the context is destroyed, and the throw comes after, so nothing
    // leaks.
    cairo_status_t st = cairo_status(cr);
    cairo_destroy(cr);
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("drawing " + name + " failed: " + cairo_status_to_string(st));
    // Finishes pending drawing, since trimming and packing read the pixels directly.
    cairo_surface_flush(s.image.surface());
    return s;
}

// Pads with zeros to at least `digits` places; longer numbers stay whole, so with 2 digits 7
// becomes 07 and 123 stays 123.
std::string frameName(const std::string& prefix, int index, int digits) {
    std::string n = std::to_string(index);
    while (static_cast<int>(n.size()) < digits) n = "0" + n;
    return prefix + n;
}

namespace {
// Skyline bottom-left packing of sizes sorted tallest first; returns the page height or -1 if it
// does not fit.
int skylinePack(const std::vector<std::pair<int, int>>& sizes, const std::vector<size_t>& order, int pageW, int pad,
                int maxSide, std::vector<PackedRect>& out) {
    struct Seg {
        int x, y, w;
    };
    // The skyline is a left-to-right list of segments that covers the page width without gaps; y
    // is the first free row below each one.
    std::vector<Seg> sky{{0, 0, pageW}};
    int height = 0;
    for (size_t idx : order) {
        // Packing works on bordered sizes: a 30 x 20 picture with pad 2 takes 34 x 24 and its own
        // rectangle starts at (2, 2).
        int w = sizes[idx].first + 2 * pad, h = sizes[idx].second + 2 * pad;
        if (w > pageW) return -1;
        int bestY = -1, bestX = 0;
        size_t bestI = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            // Segments are ordered by x, so every later start would stick out on the right as
            // well.
            if (sky[i].x + w > pageW) break;
            // The rectangle must clear the deepest segment it spans, so y becomes their maximum.
            int y = 0, covered = 0;
            for (size_t j = i; j < sky.size() && covered < w; ++j) {
                y = std::max(y, sky[j].y);
                covered += sky[j].w;
            }
            // The strict comparison keeps the leftmost of equally high places.
            if (bestY < 0 || y < bestY) {
                bestY = y;
                bestX = sky[i].x;
                bestI = i;
            }
        }
        if (bestY < 0 || bestY + h > maxSide) return -1;
        out[idx] = PackedRect{bestX + pad, bestY + pad, sizes[idx].first, sizes[idx].second};
        height = std::max(height, bestY + h);
        // Replace the covered skyline by the new top edge.
        Seg top{bestX, bestY + h, w};
        int end = bestX + w;
        std::vector<Seg> next(sky.begin(), sky.begin() + static_cast<long>(bestI));
        next.push_back(top);
        // Segments wholly under the new rectangle disappear, and one that reaches past it keeps
        // its right part. Placing width 34 on a fresh 64 wide page leaves {34, 0, 30} beside the
        // new top.
        for (size_t j = bestI; j < sky.size(); ++j) {
            int sx = sky[j].x, ex = sky[j].x + sky[j].w;
            if (ex <= end) continue;
            if (sx < end) next.push_back({end, sky[j].y, ex - end});
            else next.push_back(sky[j]);
        }
        // merge neighbours of equal height
        sky.clear();
        for (const auto& sgm : next) {
            if (!sky.empty() && sky.back().y == sgm.y) sky.back().w += sgm.w;
            else sky.push_back(sgm);
        }
    }
    return height;
}
} // namespace

AtlasLayout packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxSide) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, then widest; the stable sort keeps equal sizes in input order, so the layout
    // is repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
        return sizes[a].first > sizes[b].first;
    });
    AtlasLayout best;
    long long bestArea = -1;
    // Shared by all attempts. A failed attempt may leave it half filled, but a successful one
    // rewrites every entry before it is copied into best.
    std::vector<PackedRect> rects(sizes.size());
    for (int w = 64; w <= maxSide; w += 64) {
        int h = skylinePack(sizes, order, w, padding, maxSide, rects);
        if (h < 0) continue;
        // Rounds the height up to a multiple of 4, so 61 becomes 64.
        h = (h + 3) / 4 * 4;
        long long area = static_cast<long long>(w) * h;
        // Prefer the smaller page, then the squarer one.
        if (bestArea < 0 || area < bestArea ||
            (area == bestArea && std::abs(w - h) < std::abs(best.width - best.height))) {
            bestArea = area;
            best.width = w;
            // An empty list packs to height 0; this turns it into a 64 x 4 page.
            best.height = std::max(h, 4);
            best.rects = rects;
        }
    }
    if (bestArea < 0) throw std::runtime_error("pictures do not fit in one atlas page");
    return best;
}

void trimSprite(Sprite& s) {
    const Image& im = s.image;
    int w = im.width(), h = im.height();
    // Starts as an inverted box, so x1 stays -1 when no pixel has any alpha.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* r = im.row(y);
        for (int x = 0; x < w; ++x) {
            if ((r[x] >> 24) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) { // nothing visible: keep one transparent pixel at the pivot
        x0 = std::clamp(static_cast<int>(s.pivotX * w), 0, w - 1);
        y0 = std::clamp(static_cast<int>(s.pivotY * h), 0, h - 1);
        x1 = x0;
        y1 = y0;
    }
    if (x0 == 0 && y0 == 0 && x1 == w - 1 && y1 == h - 1) return;
    int nw = x1 - x0 + 1, nh = y1 - y0 + 1;
    double ux = s.worldW / w, uy = s.worldH / h;
    // The old pivot in pixels, taken before the fields change. With 100 pixels for 50 units, pivot
    // 0.5 and columns 20 to 59 visible, the pivot becomes (50 - 20) / 40 = 0.75 and the width 20
    // units. It may fall outside 0..1.
    double px = s.pivotX * w, py = s.pivotY * h;
    s.image = im.crop(x0, y0, nw, nh);
    s.pivotX = (px - x0) / nw;
    s.pivotY = (py - y0) / nh;
    s.worldW = nw * ux;
    s.worldH = nh * uy;
}

namespace {
std::string fmt(double v) {
    char buf[32];
    // Tiny values are written as plain 0, which avoids texts like -1e-12 or -0 in the index.
    std::snprintf(buf, sizeof buf, "%.6g", std::abs(v) < 1e-9 ? 0.0 : v);
    return buf;
}
} // namespace

namespace {
// Compares size and pixels only; pivot and world size may differ between sprites that share a
// picture.
bool samePicture(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), static_cast<size_t>(a.width()) * 4) != 0) return false;
    return true;
}
// Only narrows the search: buildAtlas confirms each hit with samePicture, so a collision costs
// time but never merges different pictures.
uint64_t pictureHash(const Image& im) {
    uint64_t h = 1469598103934665603ull ^ (static_cast<uint64_t>(im.width()) << 32) ^ im.height();
    for (int y = 0; y < im.height(); ++y) {
        const auto* p = reinterpret_cast<const unsigned char*>(im.row(y));
        for (int x = 0; x < im.width() * 4; ++x) h = (h ^ p[x]) * 1099511628211ull;
    }
    return h;
}
} // namespace

AtlasPage buildAtlas(const std::string& name, SpriteList& sprites) {
    for (auto& s : sprites)
        if (s.trim) trimSprite(s);
    // Held frames of a sequence repeat the same picture: identical pictures share one rectangle.
    std::vector<size_t> owner(sprites.size());
    // Indices of the first sprite with each picture. Frames A, B, A give owner 0, 1, 0 and unique
    // 0, 1.
    std::vector<size_t> unique;
    std::map<uint64_t, std::vector<size_t>> byHash;
    for (size_t i = 0; i < sprites.size(); ++i) {
        cairo_surface_flush(sprites[i].image.surface());
        uint64_t h = pictureHash(sprites[i].image);
        owner[i] = i;
        for (size_t j : byHash[h])
            if (samePicture(sprites[j].image, sprites[i].image)) {
                owner[i] = j;
                break;
            }
        if (owner[i] == i) {
            byHash[h].push_back(i);
            unique.push_back(i);
        }
    }
    std::vector<std::pair<int, int>> sizes;
    sizes.reserve(unique.size());
    for (size_t i : unique) sizes.emplace_back(sprites[i].image.width(), sprites[i].image.height());
    AtlasLayout layout = packRects(sizes);
    std::vector<PackedRect> rectOf(sprites.size());
    for (size_t k = 0; k < unique.size(); ++k) rectOf[unique[k]] = layout.rects[k];
    // Works in place because an owner is its own owner, so its entry is already final.
    for (size_t i = 0; i < sprites.size(); ++i) rectOf[i] = rectOf[owner[i]];

    AtlasPage page;
    page.info = AtlasInfo{name, layout.width, layout.height, sprites.size()};
    page.image = Image(layout.width, layout.height);
    // Must equal the padding packRects was given, or the borders would overwrite neighbouring
    // pictures.
    const int pad = kAtlasPadding;
    for (size_t i : unique) {
        const Image& src = sprites[i].image;
        const PackedRect& r = rectOf[i];
        // Copy the picture, then repeat its edge pixels into the border so filtering never
        // pulls in a neighbour.
        for (int y = -pad; y < r.h + pad; ++y) {
            int sy = std::clamp(y, 0, r.h - 1);
            uint32_t* dst = page.image.row(r.y + y);
            const uint32_t* srow = src.row(sy);
            for (int x = -pad; x < r.w + pad; ++x) dst[r.x + x] = srow[std::clamp(x, 0, r.w - 1)];
        }
    }
    // The pixels were written behind cairo's back, so it has to be told before the surface is
    // encoded.
    cairo_surface_mark_dirty(page.image.surface());

    std::string idx = "# tumblewag atlas 1\n";
    idx += "image " + name + ".png " + std::to_string(layout.width) + " " + std::to_string(layout.height) + "\n";
    // Every sprite gets a line, duplicates included: they repeat the rectangle but keep their own
    // pivot and world size.
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        const PackedRect& r = rectOf[i];
        idx += "sprite " + s.name + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
               std::to_string(r.w) + " " + std::to_string(r.h) + " " + fmt(s.pivotX) + " " + fmt(s.pivotY) + " " +
               fmt(s.worldW) + " " + fmt(s.worldH) + "\n";
    }
    page.index = std::move(idx);
    return page;
}

void writePng(const Image& image, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary file sits beside the target, which is replaced only after encoding has
    // succeeded.
    auto tmp = file;
    tmp += ".tmp";
    // cairo un-premultiplies while encoding, so the file holds straight alpha.
    cairo_status_t st = cairo_surface_write_to_png(image.surface(), tmp.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file.string() + ": " + cairo_status_to_string(st));
    std::filesystem::rename(tmp, file);
}

void writeAtlas(const AtlasPage& page, const std::filesystem::path& dir) {
    // Goes first: writePng creates the directory needed by the fopen below, and if it throws, an
    // existing index stays untouched.
    writePng(page.image, dir / (page.info.name + ".png"));
    auto file = dir / (page.info.name + ".atlas");
    auto tmp = file;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file.string());
    std::fwrite(page.index.data(), 1, page.index.size(), f);
    std::fclose(f);
    std::filesystem::rename(tmp, file);
}

} // namespace tw::assetgen
