// A review sheet: every sprite family with its name, and a little level drawn from the tile pieces.
#include "tools/assetgen/Autotile.h"
#include "tools/assetgen/Families.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace tw::assetgen {

namespace {

// Sprites of one atlas whose names differ only in their trailing number, in list order. The
// pointers refer to the caller's sprite lists.
struct FamilyView {
    std::string key;
    std::vector<const Sprite*> frames;
};

// Strips trailing digits only, so dog/land_16 gives dog/land_ with its underscore, and a name
// without a number is its own key.
std::string familyKey(const std::string& name) {
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    if (end == name.size()) return name;
    return name.substr(0, end);
}

// Draws a sprite so that its pivot lands at (x, y) with `scale` pixels per world unit.
void blit(cairo_t* cr, const Sprite& s, double x, double y, double scale) {
    double w = s.worldW * scale, h = s.worldH * scale;
    // The pivot is a fraction of the picture, so multiplying by the drawn size gives its distance
    // from the top-left corner.
    double left = x - s.pivotX * w, top = y - s.pivotY * h;
    cairo_save(cr);
    cairo_translate(cr, left, top);
    // From here one user unit is one image pixel, which lets the surface be painted at (0, 0)
    // whatever its resolution.
    cairo_scale(cr, w / s.image.width(), h / s.image.height());
    cairo_set_source_surface(cr, s.image.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after each
    // cairo_set_source_surface.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// As the engine draws a sprite object: pivot at (x, y), turned by a world angle (counter-clockwise
// positive) and scaled along its own axes.
void blitObject(cairo_t* cr, const Sprite& s, double x, double y, double angleDeg, double sx, double sy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // With y pointing down, cairo turns clockwise for positive angles, hence the minus sign.
    cairo_rotate(cr, -angleDeg * kPi / 180);
    cairo_scale(cr, sx, sy);
    double w = s.worldW * scale, h = s.worldH * scale;
    // Cairo applies the last transform to the points first: the pivot moves to the origin, then
    // comes the scaling, then the turn. Both therefore happen around the pivot, and sx and sy
    // follow the sprite's own axes.
    cairo_translate(cr, -s.pivotX * w, -s.pivotY * h);
    cairo_scale(cr, w / s.image.width(), h / s.image.height());
    cairo_set_source_surface(cr, s.image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void label(cairo_t* cr, const std::string& s, double x, double y, double size, Rgba c) {
    TextStyle st;
    st.size = size;
    st.fill = c;
    st.outline = 0;
    drawText(cr, s, x, y, st);
}

const double kSheetW = 2400;
// Height in pixels of the area for one frame; both passes add 22 below it for the caption.
const double kCellH = 84;

// A family's box in sheet pixels. fam points into the fams vectors, which must not change once the
// layout pass has begun.
struct Placed {
    const FamilyView* fam;
    double x, y, w, h;
};

} // namespace

// Groups the sprites into families, measures all boxes to learn the sheet height, then draws boxes
// and the game view. atlasNames needs an entry for each list in perAtlas.
void writeContactSheet(const std::vector<SpriteList>& perAtlas, const std::vector<std::string>& atlasNames,
                       const std::filesystem::path& file) {
    std::map<std::string, const Sprite*> byName;
    std::vector<std::vector<FamilyView>> fams(perAtlas.size());
    for (size_t a = 0; a < perAtlas.size(); ++a) {
        // Holds positions rather than pointers because push_back may move the families. It is new
        // for each atlas, so equal keys in two atlases stay separate families.
        std::map<std::string, size_t> idx;
        for (const auto& s : perAtlas[a]) {
            // Lookup across all atlases; when a name occurs twice, the later sprite wins.
            byName[s.name] = &s;
            std::string k = familyKey(s.name);
            auto it = idx.find(k);
            if (it == idx.end()) {
                idx[k] = fams[a].size();
                fams[a].push_back({k, {}});
                it = idx.find(k);
            }
            fams[a][it->second].frames.push_back(&s);
        }
    }

    // Finds the backdrop that shares the family's folder: key a/walk_ looks for a/backdrop.
    // Backdrop families get none, so they are not drawn over themselves.
    auto backdropFor = [&](const FamilyView& f) -> const Sprite* {
        auto slash = f.key.find('/');
        if (slash == std::string::npos || f.key.find("backdrop") != std::string::npos) return nullptr;
        auto it = byName.find(f.key.substr(0, slash) + "/backdrop");
        return it == byName.end() ? nullptr : it->second;
    };
    // Layout pass: each family is a box holding a label and a row of frames.
    struct Section {
        std::string title;
        double y;
        std::vector<Placed> boxes;
    };
    std::vector<Section> sections;
    double y = 20;
    for (size_t a = 0; a < fams.size(); ++a) {
        Section sec{atlasNames[a], y, {}};
        y += 46;
        double x = 16, rowH = 0;
        for (const auto& f : fams[a]) {
            // Families of more than 60 frames show a sample of 24.
            size_t shown = f.frames.size() <= 60 ? f.frames.size() : 24;
            double maxW = 0, maxH = 0;
            for (const auto* s : f.frames) {
                maxW = std::max(maxW, s->worldW);
                maxH = std::max(maxH, s->worldH);
            }
            const Sprite* bd = backdropFor(f);
            if (bd) {
                maxW = bd->worldW;
                maxH = bd->worldH;
            }
            // Fits the largest frame into 160 x 84 pixels. For 40 x 20 units the limits are 160 /
            // 40 = 4 and 84 / 20 = 4.2, so the scale is 4 and cw is 170.
            double scale = std::min(kCellH / maxH, 160.0 / maxW);
            double cw = std::max(maxW * scale, 30.0) + 10;
            double perRow = std::max(1.0, std::floor((kSheetW - 40) / cw));
            double rows = std::ceil(shown / perRow);
            // Three such frames give 170 * 3 + 16 = 526 pixels. The cap of 2368 lets a box that
            // starts at x 16 end at 2384, exactly the wrap limit, so the first box of a section
            // never wraps.
            double bw = std::min(kSheetW - 32, std::max(240.0, cw * std::min<double>(shown, perRow) + 16));
            double bh = 34 + rows * (kCellH + 22);
            if (x + bw > kSheetW - 16) {
                x = 16;
                // rowH is the tallest box of the finished row, so the next row clears all of it.
                y += rowH + 12;
                rowH = 0;
            }
            sec.boxes.push_back({&f, x, y, bw, bh});
            x += bw + 12;
            rowH = std::max(rowH, bh);
        }
        y += rowH + 30;
        sections.push_back(sec);
    }
    const double demoY = y;
    // The view starts 50 below demoY and is 1080 high, which leaves 40 pixels of margin at the
    // bottom.
    const double demoH = 1080 + 90;
    y += demoH;

    Image sheet(static_cast<int>(kSheetW), static_cast<int>(y));
    cairo_t* cr = cairo_create(sheet.surface());
    setColor(cr, hex(0xeeeae4));
    cairo_paint(cr);
    for (const auto& sec : sections) {
        label(cr, "atlas " + sec.title, 16, sec.y + 30, 26, hex(0x33231d));
        for (const auto& b : sec.boxes) {
            const auto& f = *b.fam;
            // checkerboard so transparency and white art both show
            cairo_save(cr);
            pathRoundRect(cr, b.x, b.y, b.w, b.h, 8);
            // Keeps the squares inside the rounded box, since the loops below may run past its
            // right and bottom edges.
            cairo_clip(cr);
            setColor(cr, hex(0xd9d4cc));
            cairo_paint(cr);
            setColor(cr, hex(0xcac3b9));
            // Every second row starts 12 pixels further right, and squares are 24 apart, which
            // makes the checker pattern.
            for (double cy = b.y; cy < b.y + b.h; cy += 12)
                for (double cx = b.x + (static_cast<int>((cy - b.y) / 12) % 2) * 12; cx < b.x + b.w; cx += 24)
                    cairo_rectangle(cr, cx, cy, 12, 12);
            cairo_fill(cr);
            cairo_restore(cr);
            // The count is the full number of frames, even when only a sample is drawn.
            label(cr, f.key + "  (" + std::to_string(f.frames.size()) + ")", b.x + 8, b.y + 20, 15, hex(0x2a1c16));
            size_t n = f.frames.size();
            // This and the sizes below repeat the layout pass, because the box was measured with
            // them. Change both places together.
            size_t shown = n <= 60 ? n : 24;
            double maxW = 0, maxH = 0;
            for (const auto* s : f.frames) {
                maxW = std::max(maxW, s->worldW);
                maxH = std::max(maxH, s->worldH);
            }
            const Sprite* bd = backdropFor(f);
            if (bd) {
                maxW = bd->worldW;
                maxH = bd->worldH;
            }
            double scale = std::min(kCellH / maxH, 160.0 / maxW);
            double cw = std::max(maxW * scale, 30.0) + 10;
            // Gets the columns back from the box width: (526 - 16) / 170 = 3.
            int perRow = std::max(1, static_cast<int>((b.w - 16) / cw));
            for (size_t i = 0; i < shown; ++i) {
                // Spreads the sample from first to last frame: with 70 frames, i = 1 picks 69 / 23
                // = 3 and i = 23 picks 69. A full list skips the division, which would be by zero
                // for a single frame.
                size_t fi = shown == n ? i : i * (n - 1) / (shown - 1);
                const Sprite& s = *f.frames[fi];
                double cx = b.x + 8 + (i % perRow) * cw, cy = b.y + 30 + (i / perRow) * (kCellH + 22);
                // Place by pivot inside a box sized by the family's largest frame, so frames line up.
                double px = cx + (cw - 10) / 2 - (0.5 - s.pivotX) * s.worldW * scale;
                // Shifts the pivot so that the picture's middle lands on the cell's middle. With
                // pivotY 1, 10 units and scale 4, py lies 20 pixels below the centre, and blit
                // then goes up 40 for the top edge.
                double py = cy + kCellH / 2 - (0.5 - s.pivotY) * s.worldH * scale;
                if (maxW * scale + 10 <= cw) px = cx + s.pivotX * s.worldW * scale + ((cw - 10) - s.worldW * scale) / 2;
                if (bd) { // sequence frames are shown over their scene's backdrop, sharing its centre
                    px = cx + (cw - 10) / 2;
                    py = cy + kCellH / 2;
                    // Clips to the backdrop's area so that frames reaching beyond the scene do not
                    // spill into nearby cells.
                    cairo_save(cr);
                    cairo_rectangle(cr, px - bd->worldW * scale / 2, py - bd->worldH * scale / 2, bd->worldW * scale,
                                    bd->worldH * scale);
                    cairo_clip(cr);
                    blit(cr, *bd, px, py, scale);
                    blit(cr, s, px, py, scale);
                    cairo_restore(cr);
                } else {
                    blit(cr, s, px, py, scale);
                }
                // What familyKey cut off, so usually the frame number; empty for a name without
                // one.
                std::string tail = s.name.substr(f.key.size());
                label(cr, tail, cx, cy + kCellH + 14, 11, hex(0x5a4a40));
            }
        }
    }

    // A screen-sized view as the game shows it at 1920 x 1080 (212 world units high): a level
    // built from the pieces, objects in place, a stretched dog and the overlay.
    label(cr, "a 1920 x 1080 game view built from the pieces", 16, demoY + 30, 26, hex(0x33231d));
    const char* map[] = {
        "###################",
        "#####.....#####..##",
        "##...........##...#",
        "#.................#",
        "#.........###.....#",
        "#.........###.....#",
        "#.................#",
        "###..........###..#",
        "###...##.....###..#",
        "###################",
        "###################",
    };
    // Must match the map above. A cell is 20 units, so 19 columns give 380 units for a view about
    // 377 wide, and 11 rows give 220, less the 7 skipped at the top, for a view of 212.
    const int rows = 11, cols = 19;
    const double s = 1080.0 / 212.0, ox = 16, oy = demoY + 50;
    const double viewW = 1920, viewH = 1080, top = 0.35 * 20; // the view starts a little into row 0
    cairo_save(cr);
    cairo_rectangle(cr, ox, oy, viewW, viewH);
    cairo_clip(cr);
    // Comes after the clip, so the window stays in place while the level moves up by 7 units.
    cairo_translate(cr, 0, -top * s);
    auto get = [&](const std::string& n) -> const Sprite* {
        auto it = byName.find(n);
        return it == byName.end() ? nullptr : it->second;
    };
    // the tile's cell corner, its turn, and the shift that keeps a turned tile on its cell
    auto tile = [&](const std::string& name, double col, double row, double rot = 0, double sx = 1) {
        const Sprite* sp = get(name);
        // Sprites that were not supplied are left out, so the view can still be drawn from partial
        // lists.
        if (!sp) return;
        double dx = 0, dy = 0;
        // The shifts suit a 20-unit tile with its pivot at the top-left corner: a half turn throws
        // it up and to the left, so it moves back by 20 on both axes. Angles other than these
        // three get no shift.
        if (rot == 180) dx = 20, dy = 20;
        if (rot == 90) dy = 20;
        if (rot == -90) dx = 20;
        if (sx < 0) dx += 20;
        blitObject(cr, *sp, ox + (col * 20 + dx) * s, oy + (row * 20 + dy) * s, rot, sx, 1, s);
    };
    auto at = [&](const std::string& name, double wx, double wy) { // world units, y down
        if (const Sprite* sp = get(name)) blitObject(cr, *sp, ox + wx * s, oy + wy * s, 0, 1, 1, s);
    };
    // Later drawing covers earlier drawing, so the order from here is background, back wall,
    // girders, ground, objects and dog.
    if (const Sprite* bg = get("background/strip"))
        for (double bx = -100; bx < cols * 20; bx += 320) blit(cr, *bg, ox + bx * s, oy - 30 * s, s);
    auto solid = [&](int r, int c) {
        // Cells outside the map count as solid, so the outer ground shows no edge towards the
        // border.
        if (r < 0 || r >= rows || c < 0 || c >= cols) return true;
        return map[r][c] == '#';
    };
    auto inBack = [](int r, int c) { return r >= 2 && r <= 6 && c >= 13 && c <= 17; };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (inBack(r, c) && !solid(r, c)) {
                uint8_t m = 0;
                // Neighbours are tested with inBack alone, so the wall runs on behind ground. Cell
                // row 3, column 13 has ground above but is open only on the left, which gives
                // piece 4.
                if (inBack(r - 1, c)) m |= kN;
                if (inBack(r, c + 1)) m |= kE;
                if (inBack(r + 1, c)) m |= kS;
                if (inBack(r, c - 1)) m |= kW;
                if (inBack(r - 1, c + 1)) m |= kNE;
                if (inBack(r + 1, c + 1)) m |= kSE;
                if (inBack(r + 1, c - 1)) m |= kSW;
                if (inBack(r - 1, c - 1)) m |= kNW;
                tile("back/back" + std::to_string(autoPieceNumber(m)), c, r);
            }
        }
    // Follows the wall loop because number 22 is the overlay that belongs in front of the wall
    // pieces.
    tile("back/back22", 15, 2);
    tile("back/back54", 16, 4);
    // A run along row 3 with its own end pieces; column 4 gets a different piece where the two
    // below continue downwards.
    for (int c = 1; c <= 8; ++c)
        tile(c == 1 ? "girder/girder12" : c == 8 ? "girder/girder13" : c == 4 ? "girder/girder8" : "girder/girder1", c, 3);
    tile("girder/girder2", 4, 4);
    tile("girder/girder2", 4, 5);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (!solid(r, c)) continue;
            // Row 1, column 4 is open to the right and below, so it becomes piece 9, the
            // bottom-right corner.
            uint8_t m = 0;
            if (solid(r - 1, c)) m |= kN;
            if (solid(r, c + 1)) m |= kE;
            if (solid(r + 1, c)) m |= kS;
            if (solid(r, c - 1)) m |= kW;
            if (solid(r - 1, c + 1)) m |= kNE;
            if (solid(r + 1, c + 1)) m |= kSE;
            if (solid(r + 1, c - 1)) m |= kSW;
            if (solid(r - 1, c - 1)) m |= kNW;
            int num = autoPieceNumber(m);
            // Swaps some solid fills for the alternative 49 by a fixed formula, so the sheet is
            // the same on every run.
            if (num == 1 && (r * 7 + c * 3) % 5 == 0) num = 49;
            tile("ground/ground" + std::to_string(num), c, r);
        }
    // objects
    tile("doghouse/pad", 1, 6);
    tile("doghouse/house_37", 1, 5);
    // at() takes world units, not cells: column * 20 + 10 is the middle of a column, and the same
    // holds for rows.
    at("dog/land_16", 20 + 15, 6 * 20 - 7 - 3);
    tile("spikes/spikes", 3, 6);
    tile("spikes/spikes", 4, 6);
    tile("crusher/top", 6, 1);
    tile("crusher/bottom", 6, 8);
    tile("metal/metal_06", 10, 3);
    at("gem/small_04", 12 * 20 + 10, 2 * 20 + 10);
    at("gem/small_04", 13 * 20 + 10, 2 * 20 + 10);
    at("gem/big_04", 16 * 20, 8 * 20);
    at("key/key_02", 8 * 20 + 10, 6 * 20 + 10);
    tile("cloud/cloud_00", 17, 4);
    at("mine/mine_03", 17 * 20 + 10, 6 * 20 + 10);
    for (int c = 9; c <= 11; ++c) tile("speed/speed_tile1_06", c, 8);
    tile("door/end_00", 12, 6, 180);
    tile("door/body", 12, 7);
    tile("door/lock_1", 12, 7);
    tile("door/tip", 12, 8);
    tile("door/end_00", 12, 8);
    // Row 1 is solid at column 2, so the box sits in the ceiling and the half turn runs the flame
    // down through rows 2 and 3.
    tile("flame/box_03", 2, 1, 180);
    tile("flame/body_01", 2, 2, 180);
    tile("flame/tip_02", 2, 3, 180);
    tile("switch/red_03", 16, 1);
    tile("colour_tile/red_04", 17, 2);
    tile("colour_tile/blue_00", 18, 2);
    tile("pipe/pipe1", 8, 0);
    tile("pipe/pipe2", 9, 0);
    at("spinner/spinner_01", 15 * 20 + 10, 6 * 20 + 10);
    at("hand/knife", 9 * 20 + 10, 5 * 20 + 10);
    // the stretched dog, put together from its pieces the way the segments place them:
    // up from the floor, a turn to the right, then up to the ceiling
    {
        struct Seg {
            double x, y, angle, len; // tail end (world units, y down), direction angle, length
        };
        const double ax = 13 * 20 + 13, ay = 9 * 20 - 7;
        // Each later segment starts 2.5 units inside the one before to close the corners: the
        // first ends at y 121 and the second starts at 123.5.
        std::vector<Seg> segs = {{ax, ay, 0, 52}, {ax, ay - 52 + 2.5, -90, 46}, {ax + 46 - 2.5, ay - 52 + 2.5, 0, 55}};
        auto end = [&](const Seg& g) {
            double rad = g.angle * kPi / 180;
            // Angle 0 points up and -90 points right, so the second segment ends at x 273 + 46 =
            // 319.
            return std::pair<double, double>{g.x - std::sin(rad) * g.len, g.y - std::cos(rad) * g.len};
        };
        // All outlines are drawn before any top, so one segment's outline cannot cut across
        // another's body at a corner.
        for (const char* layer : {"outline", "top"}) {
            const Sprite* mid = get(std::string("dog/body_") + layer + "_mid");
            const Sprite* cap = get(std::string("dog/body_") + layer + "_end");
            if (!mid || !cap) continue;
            for (const auto& g : segs) {
                // g.len stretches the sprite along its own height, so the length comes out right
                // for a middle piece one unit high.
                blitObject(cr, *mid, ox + g.x * s, oy + g.y * s, g.angle, 1, g.len, s);
                auto [ex, ey] = end(g);
                blitObject(cr, *cap, ox + ex * s, oy + ey * s, g.angle, 1, 1, s);
            }
        }
        if (const Sprite* legs = get("dog/legs_03")) blitObject(cr, *legs, ox + ax * s, oy + ay * s, 0, 1, 1, s);
        auto [hx, hy] = end(segs.back());
        if (const Sprite* head = get("dog/start_straight_08")) blitObject(cr, *head, ox + hx * s, oy + (hy + 3) * s, 0, 1, 1, s);
    }
    // Drops the clip and the 7-unit shift, so the overlay is placed from the corner of the view
    // itself.
    cairo_restore(cr);
    // overlay: gem counter at the top-left corner, the cog 16 units in from the top-right
    {
        const double us = s;
        if (const Sprite* gc = get("ui/gem_counter")) blitObject(cr, *gc, ox + 4, oy + 4, 0, 1, 1, us);
        for (int d = 0; d < 2; ++d)
            if (const Sprite* dg = get(std::string("text/digit_") + (d ? "2" : "1")))
                blitObject(cr, *dg, ox + 4 + (36 + d * 16) * us, oy + 4 + 13 * us, 0, 0.7, 0.7, us);
        if (const Sprite* cg = get("ui/cog_up")) blitObject(cr, *cg, ox + viewW - 16 * us, oy + 16 * us, 0, 1, 1, us);
        // bitmap text laid out the way the text component does it (centred, scale 1.6)
        const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ.,";
        const std::string line = "1,000 GEMS. $4.99";
        double total = 0;
        // These widths must match the steps of pen in the drawing loop. The 14 wide characters and
        // spaces and 3 narrow ones add up to 107, so pen starts at 3 - 53.5 = -50.5.
        for (char ch : line) total += ch == ' ' ? 7 : (ch == '.' || ch == ',') ? 3 : 7;
        double pen = 3 - total / 2, k = 1.6;
        for (char ch : line) {
            if (ch == ' ') {
                pen += 7;
                continue;
            }
            size_t idx = ch == '$' ? 39 : chars.find(ch);
            const Sprite* g = get(frameName("text/char_", static_cast<int>(idx)));
            // gy counts upwards and is subtracted below, so -2 lowers the comma by 3.2 units at
            // scale 1.6.
            double gy = ch == ',' ? -2 : 0;
            if (g) blitObject(cr, *g, ox + viewW / 2 + pen * k * us, oy + viewH - 20 * us - gy * k * us, 0, k, k, us);
            pen += (ch == '.' || ch == ',') ? 3 : 7;
        }
    }
    cairo_destroy(cr);
    writePng(sheet, file);
}

} // namespace tw::assetgen
