// Level tiles: ground, back walls, girders, the special tiles and the parallax background.
#include "tools/assetgen/Autotile.h"
#include "tools/assetgen/Families.h"
#include "tools/assetgen/Rng.h"

#include <cmath>
#include <functional>

namespace tw::assetgen {

namespace {

constexpr double kTilePpu = 5.0; // a tile is 100 px
// Most shapes below use literal coordinates in a 0 to 20 cell, so changing T alone would not
// rescale them.
constexpr double T = 20.0;       // a tile in world units

using Pts = std::vector<std::pair<double, double>>;

// Appends a closed path, clockwise from the top edge, with its own radius for each corner. A
// radius of 0 skips the arc and leaves a square corner; two radii on one side must fit within its
// length. Filling or clipping is left to the caller.
void pathCornerRect(cairo_t* cr, double x0, double y0, double x1, double y1, double rTL, double rTR, double rBR,
                    double rBL) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + rTL, y0);
    cairo_line_to(cr, x1 - rTR, y0);
    if (rTR > 0) cairo_arc(cr, x1 - rTR, y0 + rTR, rTR, -kPi / 2, 0);
    cairo_line_to(cr, x1, y1 - rBR);
    if (rBR > 0) cairo_arc(cr, x1 - rBR, y1 - rBR, rBR, 0, kPi / 2);
    cairo_line_to(cr, x0 + rBL, y1);
    if (rBL > 0) cairo_arc(cr, x0 + rBL, y1 - rBL, rBL, kPi / 2, kPi);
    cairo_line_to(cr, x0, y0 + rTL);
    if (rTL > 0) cairo_arc(cr, x0 + rTL, y0 + rTL, rTL, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Colours and band widths of one autotile set. From an open side inwards come the ink (outline
// wide), the rim and then the base: with the defaults the base starts 1.6 + 1.3 = 2.9 units in.
// bricks chooses masonry joints instead of pebbles, roots and bones.
struct AutoStyle {
    Rgba ink, rimLight, rimDark, base, speck, speckLight;
    double outline = 1.6, rim = 1.3, radius = 6.5;
    bool grass = true;
    bool bricks = false;
};

// The piece's shape inside its cell, inset on the open sides: what is drawn only depends on the
// cell's own neighbours, so pieces join without seams whatever surrounds them.
struct PieceGeom {
    // True where the mask lacks the neighbour bit for that side, so an open side is one that shows
    // an edge.
    bool oN, oE, oS, oW;
    // The same test for the four diagonal neighbour bits.
    bool iNE, iSE, iSW, iNW;
    double R;
    // Only open sides move in; a closed side stays on the cell's edge, so the fill runs straight
    // into the neighbour. extraS and extraE widen the inset on those two sides when they are open.
    void rect(cairo_t* cr, double inset, double extraS = 0, double extraE = 0) const {
        double l = oW ? inset : 0, t = oN ? inset : 0;
        double r = oE ? inset + extraE : 0, b = oS ? inset + extraS : 0;
        // A corner is round only where both its sides are open. The radius shrinks with the inset,
        // 6.5 at inset 0 and 4.9 at 1.6, so the nested bands stay concentric and even in width.
        auto rad = [&](bool a, bool c) { return (a && c) ? std::max(0.0, R - inset) : 0.0; };
        pathCornerRect(cr, l, t, T - r, T - b, rad(oN, oW), rad(oN, oE), rad(oS, oE), rad(oS, oW));
    }
};

// Fills part of a ring around (px, py) from angle a0 to a1, in ten slices. Slicing lets the colour
// blend from c0 to c1 and the outer radius follow r1(t), where t runs from 0 at a0 to 1 at a1. The
// outer edge is one straight chord per slice.
void drawAnnulus(cairo_t* cr, double px, double py, double a0, double a1, double r0, std::function<double(double)> r1,
                 Rgba c0, Rgba c1) {
    const int slices = 10;
    for (int i = 0; i < slices; ++i) {
        double t0 = double(i) / slices, t1 = double(i + 1) / slices;
        double b0 = lerp(a0, a1, t0) - 0.01, b1 = lerp(a0, a1, t1) + 0.01;
        cairo_new_path(cr);
        cairo_arc(cr, px, py, r0, std::min(b0, b1), std::max(b0, b1));
        double ro0 = r1(t0), ro1 = r1(t1);
        // cairo_arc runs towards the larger angle, so the inner arc ends at whichever of b0 and b1
        // is larger. The outer points must start from that same end, or the slice's outline would
        // cross itself.
        if (b0 < b1) {
            cairo_line_to(cr, px + std::cos(b1) * ro1, py + std::sin(b1) * ro1);
            cairo_line_to(cr, px + std::cos(b0) * ro0, py + std::sin(b0) * ro0);
        } else {
            cairo_line_to(cr, px + std::cos(b0) * ro0, py + std::sin(b0) * ro0);
            cairo_line_to(cr, px + std::cos(b1) * ro1, py + std::sin(b1) * ro1);
        }
        cairo_close_path(cr);
        fillWith(cr, mix(c0, c1, (t0 + t1) / 2));
    }
}

// Paints one piece in layers, each smaller than the last, so that what stays visible of a lower
// layer becomes a band: ink, dark rim, light rim, base, texture, inner corners and grass. mask
// holds the filled neighbours, variant picks the texture's extras and seed fixes where its specks
// fall.
void drawAutoPiece(cairo_t* cr, uint8_t mask, int variant, const AutoStyle& st, uint64_t seed) {
    PieceGeom g{!(mask & kN), !(mask & kE), !(mask & kS), !(mask & kW),
                !(mask & kNE), !(mask & kSE), !(mask & kSW), !(mask & kNW), st.radius};
    const double w = st.outline, rim = st.rim;
    // Everything that follows is cut at the cell's edge, which lets circles, curls and grass be
    // drawn past it. The clip is still set on return, so cr should not be reused for other drawing
    // without a save around this call.
    cairo_rectangle(cr, 0, 0, T, T);
    cairo_clip(cr);

    g.rect(cr, 0);
    fillWith(cr, st.ink);
    g.rect(cr, w);
    fillWith(cr, st.rimDark);
    g.rect(cr, w, 0, 0);
    // Light comes from the upper left: the top and left rims are light, the others dark.
    {
        // The light shape stops one rim short of open right and bottom sides, so the dark fill
        // beneath stays visible only there. On a ground piece open to the right it ends at 20 -
        // 2.9 = 17.1, leaving dark from 17.1 to 18.4.
        double l = g.oW ? w : 0, t = g.oN ? w : 0;
        double r = g.oE ? w + rim : 0, b = g.oS ? w + rim : 0;
        auto rad = [&](bool a, bool c) { return (a && c) ? std::max(0.0, g.R - w) : 0.0; };
        cairo_new_path(cr);
        pathCornerRect(cr, l, t, T - r, T - b, rad(g.oN, g.oW), rad(g.oN, g.oE), rad(g.oS, g.oE), rad(g.oS, g.oW));
        fillWith(cr, st.rimLight);
    }
    g.rect(cr, w + rim);
    fillWith(cr, st.base);

    // Texture, kept inside the cell so it never has to meet a neighbour.
    cairo_save(cr);
    g.rect(cr, w + rim);
    cairo_clip(cr);
    // The texture draws its numbers from the seed in a fixed order, so adding or moving an rng
    // call changes every speck after it.
    Rng rng(seed);
    if (st.bricks) {
        setColor(cr, st.speck);
        cairo_set_line_width(cr, 0.7);
        // Four courses of 5 units fill the cell exactly, so the pattern carries on in the tile
        // below.
        for (int k = 0; k <= 4; ++k) {
            cairo_move_to(cr, 0, k * 5.0);
            cairo_line_to(cr, T, k * 5.0);
        }
        cairo_stroke(cr);
        for (int k = 0; k < 4; ++k) {
            // One upright joint per course, at 15 in even courses and at 5 in odd ones. Across a
            // row of tiles this gives bricks 20 units long, shifted by half a brick from course to
            // course.
            double x = (k % 2) ? 5.0 : 15.0;
            cairo_move_to(cr, x, k * 5.0);
            cairo_line_to(cr, x, k * 5.0 + 5);
        }
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            pathCircle(cr, rng.range(3, 17), rng.range(3, 17), rng.range(0.3, 0.6));
            fillWith(cr, st.speckLight);
        }
    } else {
        // Variant 3 has three large pebbles, the others six small ones. Each gets a highlight up
        // and to the left, matching the light on the rims.
        int n = variant == 3 ? 3 : 6;
        for (int i = 0; i < n; ++i) {
            double x = rng.range(3, 17), y = rng.range(4, 17);
            double r = variant == 3 ? rng.range(1.8, 2.6) : rng.range(0.6, 1.4);
            pathEllipse(cr, x, y, r * 1.25, r);
            fillWith(cr, st.speck);
            pathEllipse(cr, x - r * 0.3, y - r * 0.35, r * 0.45, r * 0.3);
            fillWith(cr, st.speckLight);
        }
        if (variant == 1) { // roots
            cairo_move_to(cr, 4, 5);
            cairo_curve_to(cr, 8, 8, 6, 12, 10, 15);
            cairo_move_to(cr, 7, 9.5);
            cairo_curve_to(cr, 10, 9, 12, 10, 14, 8);
            strokeWith(cr, st.speck, 0.8);
        } else if (variant == 2) { // a fossil bone
            cairo_save(cr);
            cairo_translate(cr, 11, 11);
            cairo_rotate(cr, deg(-25));
            pathRoundRect(cr, -3.5, -0.9, 7, 1.8, 0.9);
            for (double sx : {-3.6, 3.6})
                for (double sy : {-0.9, 0.9}) pathCircle(cr, sx, sy, 1.2);
            fillWith(cr, st.speckLight);
            cairo_restore(cr);
        }
    }
    cairo_restore(cr);

    // Inner corners: the outline and rim turn around the empty diagonal cell.
    struct Corner {
        // One entry per cell corner: whether it is drawn, the centre on the corner itself, the
        // sweep through this cell, and the colours at its two ends. The upper right one blends
        // from light to dark because it joins a light rim to a dark one.
        bool on;
        double px, py, a0, a1;
        Rgba c0, c1;
    } corners[4] = {
        {g.iNW, 0, 0, kPi / 2, 0, st.rimLight, st.rimLight},
        {g.iNE, T, 0, kPi / 2, kPi, st.rimLight, st.rimDark},
        {g.iSE, T, T, -kPi / 2, -kPi, st.rimDark, st.rimDark},
        {g.iSW, 0, T, -kPi / 2, 0, st.rimDark, st.rimLight},
    };
    for (const auto& c : corners) {
        if (!c.on) continue;
        // The ring starts 0.05 inside the ink disc drawn next, so no gap shows between them. The
        // cell's clip leaves a quarter of the disc.
        drawAnnulus(cr, c.px, c.py, c.a0, c.a1, w - 0.05, [&](double) { return w + rim; }, c.c0, c.c1);
        pathCircle(cr, c.px, c.py, w);
        fillWith(cr, st.ink);
    }

    if (st.grass) {
        const Rgba grass = pal::grass, grassDark = pal::grassDark, grassLight = lighten(pal::grass, 0.35);
        // How far the grass hangs below the outline at its longest.
        const double G = 4.4;
        if (g.oN) {
            cairo_save(cr);
            // Clipping to the shape inside the outline makes the grass follow rounded corners and
            // leaves the ink edge uncovered.
            g.rect(cr, w);
            cairo_clip(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, -1, -1);
            cairo_line_to(cr, T + 1, -1);
            for (int i = 40; i >= 0; --i) {
                double x = T * i / 40.0;
                // The scallops repeat every 5 units, four to a tile, so the edge leaves and enters
                // neighbouring tiles at the same height. On ground tiles it swings between 4.2 and
                // 6.0 units below the cell's top.
                cairo_line_to(cr, x, w + G - 0.9 + 0.9 * std::cos(2 * kPi * x / 5.0));
            }
            cairo_close_path(cr);
            fillKeep(cr, grass);
            cairo_new_path(cr);
            // The wave is traced again as an open line, so the dark stroke follows only the lower
            // edge and not the sides of the grass shape.
            for (int i = 0; i <= 40; ++i) {
                double x = T * i / 40.0;
                double y = w + G - 0.9 + 0.9 * std::cos(2 * kPi * x / 5.0);
                if (i == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            strokeWith(cr, grassDark, 0.7);
            cairo_rectangle(cr, -1, w, T + 2, 0.9);
            fillWith(cr, grassLight);
            cairo_restore(cr);
        }
        // The floor's grass curls a little way up a wall that rises beside it.
        if (g.iNW) {
            // The sweep starts on the cell's left edge at full thickness, w + G = 6.0, the same
            // depth at which the scallops meet a tile border, and thins to nothing at the top
            // edge. The ink disc is painted again afterwards to keep the corner crisp.
            drawAnnulus(cr, 0, 0, kPi / 2, 0, w, [&](double t) { return w + G * (1 - t); }, grass, grass);
            pathCircle(cr, 0, 0, w);
            fillWith(cr, st.ink);
        }
        if (g.iNE) {
            drawAnnulus(cr, T, 0, kPi / 2, kPi, w, [&](double t) { return w + G * (1 - t); }, grass, grass);
            pathCircle(cr, T, 0, w);
            fillWith(cr, st.ink);
        }
    }
}

// Keeps the struct's default widths, radius and grass, and sets colours only.
AutoStyle groundStyle() {
    AutoStyle s;
    s.ink = pal::ink;
    s.base = pal::earth;
    s.rimLight = pal::earthLight;
    s.rimDark = pal::earthDark;
    s.speck = darken(pal::earth, 0.22);
    s.speckLight = lighten(pal::earth, 0.25);
    return s;
}

// Muted colours, thinner bands (base from 2.0 units instead of 2.9), no grass and brick joints, so
// back walls look flatter than the ground in front.
AutoStyle backStyle() {
    AutoStyle s;
    s.ink = hex(0x4d3436);
    s.base = hex(0x9c7a70);
    s.rimLight = hex(0xb39186);
    s.rimDark = hex(0x7f6058);
    s.speck = hex(0x86665d);
    s.speckLight = hex(0xaa8a80);
    s.outline = 1.0;
    s.rim = 1.0;
    s.radius = 5;
    s.grass = false;
    s.bricks = true;
    return s;
}

// One 20-unit cell at 5 pixels per unit, 100 x 100 pixels, with the pivot in the top-left corner.
Sprite tileSprite(const std::string& name, const DrawFn& fn) { return makeSprite(name, T, T, kTilePpu, 0, 0, fn); }

// ---- back-wall decorations ----

void drawIvy(cairo_t* cr) {
    // Hangs from the top of its cell into the one below.
    Rng rng("ivy");
    // The longer stem reaches y = 36, so the canvas has to be two cells high.
    cairo_move_to(cr, 7, 0);
    cairo_curve_to(cr, 3, 10, 13, 18, 8, 36);
    cairo_move_to(cr, 14, 0);
    cairo_curve_to(cr, 17, 8, 11, 14, 14, 26);
    strokeWith(cr, hex(0x3f6b2a), 1.1);
    for (int i = 0; i < 11; ++i) {
        double t = i / 10.0;
        bool left = i % 2 == 0;
        // Even leaves go on the left stem and odd ones on the right. The sine terms roughly follow
        // the bends of the curves above, so reshaping a stem means adjusting its term here too.
        double x = left ? lerp(7, 8, t) + 3 * std::sin(t * 5) : lerp(14, 14, t) + 2 * std::sin(t * 4 + 1);
        double y = left ? t * 35 : t * 25;
        double ang = rng.range(-40, 40) + (i % 3 == 0 ? 90 : 0);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, deg(ang));
        Look leaf{i % 2 ? hex(0x6cbf45) : hex(0x5aa83a), 0.6, hex(0x2f4d22), 0, {}, 0.3};
        drawShape(cr, [](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, 2.5, -2.2, 4.5, -0.5, 5, 0);
            cairo_curve_to(c, 4.5, 0.5, 2.5, 2.2, 0, 0);
            cairo_close_path(c);
        }, leaf);
        cairo_restore(cr);
    }
}

// Draws decoration 0 to 4, and the crack for any other value. The caller numbers the sprites by
// which, so reordering the cases changes the picture behind an existing name.
void drawBackDecoration(cairo_t* cr, int which) {
    Look soft{hex(0xe8dccb), 0.9, hex(0x4d3436), 0.6, {}, 0.35};
    switch (which) {
    case 0: // bone
        cairo_save(cr);
        cairo_translate(cr, 10, 10);
        cairo_rotate(cr, deg(-20));
        drawUnion(cr, [](cairo_t* c) {
            pathRoundRect(c, -5.5, -1.5, 11, 3, 1.5);
            for (double sx : {-5.8, 5.8})
                for (double sy : {-1.6, 1.6}) pathCircle(c, sx, sy, 2);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        }, soft);
        cairo_restore(cr);
        break;
    case 1: { // paw print
        Rgba c = withAlpha(hex(0x6e4e48), 0.8);
        pathEllipse(cr, 10, 12.5, 4, 3.4);
        fillWith(cr, c);
        for (int i = 0; i < 4; ++i) {
            // Toes at -150, -110, -70 and -30 degrees; with y pointing down, negative angles lie
            // above the pad.
            double a = deg(-150 + i * 40);
            pathEllipse(cr, 10 + std::cos(a) * 6, 12 + std::sin(a) * 5.5, 1.7, 2.1);
            fillWith(cr, c);
        }
        break;
    }
    case 2: { // framed picture of a bone
        drawShape(cr, [](cairo_t* c) { pathRoundRect(c, 3, 3, 14, 13, 1.5); }, Look{pal::wood, 1.0, hex(0x4d3436), 0.8, {}, 0.3});
        drawShape(cr, [](cairo_t* c) { cairo_rectangle(c, 5.5, 5.5, 9, 8); }, Look{hex(0xaee3ef), 0.6, hex(0x4d3436)});
        pathEllipse(cr, 10, 11, 3, 1.6);
        fillWith(cr, pal::coat);
        pathCircle(cr, 11.2, 9.2, 1.5);
        fillWith(cr, pal::coat);
        break;
    }
    case 3: { // round window with sky
        drawShape(cr, [](cairo_t* c) { pathCircle(c, 10, 10, 7.5); }, Look{hex(0x8b6b5a), 1.1, hex(0x4d3436)});
        drawShape(cr, [](cairo_t* c) { pathCircle(c, 10, 10, 5.6); }, Look{hex(0x9fdcec), 0.8, hex(0x4d3436), 0, {}, 0.5});
        // The bars end at 10 - 5.6 and 10 + 5.6, exactly on the rim of the sky circle.
        cairo_move_to(cr, 10, 4.4);
        cairo_line_to(cr, 10, 15.6);
        cairo_move_to(cr, 4.4, 10);
        cairo_line_to(cr, 15.6, 10);
        strokeWith(cr, hex(0x8b6b5a), 1.0);
        break;
    }
    case 4: { // wall lamp
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // The glow is painted before the fixture so that it lies behind it, and fades to nothing
        // 10 units out, where it touches the cell's sides.
        cairo_pattern_t* glow = cairo_pattern_create_radial(10, 10, 0, 10, 10, 10);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.5, 0.55);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
        drawShape(cr, [](cairo_t* c) { pathRoundRect(c, 8.5, 12, 3, 6, 0.8); }, Look{hex(0x6b5046), 0.8, hex(0x4d3436)});
        drawShape(cr, [](cairo_t* c) {
            cairo_move_to(c, 6, 12);
            cairo_line_to(c, 14, 12);
            cairo_line_to(c, 12.5, 6);
            cairo_line_to(c, 7.5, 6);
            cairo_close_path(c);
        }, Look{hex(0xffd36b), 0.9, hex(0x4d3436), 0, {}, 0.5});
        break;
    }
    default: { // crack
        cairo_move_to(cr, 6, 3);
        cairo_line_to(cr, 9, 8);
        cairo_line_to(cr, 7, 11);
        cairo_line_to(cr, 11, 16);
        cairo_move_to(cr, 9, 8);
        cairo_line_to(cr, 13, 9);
        strokeWith(cr, hex(0x5a4040), 0.8);
        break;
    }
    }
}

// ---- girders ----

struct GirderArms {
    // Which sides of the cell the girder reaches. A diag other than 0 takes over and the four
    // flags are then ignored.
    bool n, e, s, w;
    int diag; // 0 none, 1 "/", 2 "\"
};

void drawGirder(cairo_t* cr, GirderArms a) {
    const Rgba steelT = hex(0x6f9aa8), steelTDark = hex(0x4f7482), steelTLight = hex(0x9cc3cf);
    const Rgba ink = hex(0x2a3236);
    const double h = 4.2, w = 1.0;
    cairo_rectangle(cr, 0, 0, T, T);
    cairo_clip(cr);
    // Adds a bar from the centre to 1 unit beyond the cell's edge. inset narrows only its width,
    // not its length, so the ink shows along the two long sides and never across the end where the
    // next tile continues.
    auto arm = [&](double inset, char d) {
        double c = T / 2;
        switch (d) {
        case 'n': cairo_rectangle(cr, c - h + inset, -1, 2 * (h - inset), c + 1); break;
        case 's': cairo_rectangle(cr, c - h + inset, c, 2 * (h - inset), c + 1); break;
        case 'e': cairo_rectangle(cr, c, c - h + inset, c + 1, 2 * (h - inset)); break;
        case 'w': cairo_rectangle(cr, -1, c - h + inset, c + 1, 2 * (h - inset)); break;
        }
    };
    if (a.diag) {
        cairo_save(cr);
        cairo_translate(cr, T / 2, T / 2);
        cairo_rotate(cr, a.diag == 1 ? deg(-45) : deg(45));
        // Half the beam's length, 14.4 units, is just over the 14.14 from centre to corner, so the
        // beam fills the cell's corners. Diagonals return early and get no joint plate.
        double L = T * 0.72;
        cairo_rectangle(cr, -L, -h, 2 * L, 2 * h);
        fillWith(cr, ink);
        cairo_rectangle(cr, -L, -h + w, 2 * L, 2 * (h - w));
        fillWith(cr, steelT);
        cairo_rectangle(cr, -L, -h + w, 2 * L, 1.0);
        fillWith(cr, steelTLight);
        for (double x = -L; x < L; x += 7) {
            cairo_move_to(cr, x, -h + w + 1.2);
            cairo_line_to(cr, x + 3.5, h - w - 0.8);
            cairo_line_to(cr, x + 7, -h + w + 1.2);
        }
        strokeWith(cr, steelTDark, 0.9);
        cairo_restore(cr);
        return;
    }
    // Ink under everything, then the steel, so arms merge into one outlined shape.
    const char dirs[] = {'n', 'e', 's', 'w'};
    const bool on[] = {a.n, a.e, a.s, a.w};
    // The hub's corners are square as soon as one arm is on, so they line up with it; only the
    // lone block is rounded.
    pathRoundRect(cr, T / 2 - h, T / 2 - h, 2 * h, 2 * h, (a.n || a.e || a.s || a.w) ? 0 : 1.5);
    fillWith(cr, ink);
    for (int i = 0; i < 4; ++i)
        if (on[i]) {
            arm(0, dirs[i]);
            fillWith(cr, ink);
        }
    cairo_rectangle(cr, T / 2 - h + w, T / 2 - h + w, 2 * (h - w), 2 * (h - w));
    fillWith(cr, steelT);
    for (int i = 0; i < 4; ++i)
        if (on[i]) {
            arm(w, dirs[i]);
            fillWith(cr, steelT);
        }
    // Truss: a zig-zag strut in every arm, period 10 so straight runs join.
    for (int i = 0; i < 4; ++i) {
        if (!on[i]) continue;
        cairo_save(cr);
        // The strut is drawn across the whole cell and clipped to this arm, so opposite arms show
        // parts of one continuous zig-zag.
        arm(w, dirs[i]);
        cairo_clip(cr);
        bool horiz = dirs[i] == 'e' || dirs[i] == 'w';
        double lo = T / 2 - h + w + 0.9, hi = T / 2 + h - w - 0.9;
        // Starting at -5 puts a turning point of the strut at 0, 10 and 20, always on the same
        // side, so it meets the neighbouring tile's strut at the border.
        for (double p = -5; p <= T + 5; p += 10) {
            if (horiz) {
                cairo_move_to(cr, p, hi);
                cairo_line_to(cr, p + 5, lo);
                cairo_line_to(cr, p + 10, hi);
            } else {
                cairo_move_to(cr, hi, p);
                cairo_line_to(cr, lo, p + 5);
                cairo_line_to(cr, hi, p + 10);
            }
        }
        strokeWith(cr, steelTDark, 1.0);
        // The highlight lies along the top of horizontal arms and the left of vertical ones, in
        // keeping with light from the upper left.
        if (horiz) cairo_rectangle(cr, -1, T / 2 - h + w, T + 2, 0.9);
        else cairo_rectangle(cr, T / 2 - h + w, -1, 0.9, T + 2);
        fillWith(cr, steelTLight);
        cairo_restore(cr);
    }
    // Bolt plate at the joint.
    drawShape(cr, [&](cairo_t* c) { pathRoundRect(c, T / 2 - 2.6, T / 2 - 2.6, 5.2, 5.2, 1); },
              Look{steelTLight, 0.6, ink, 0, {}, 0.3});
    for (double dx : {-1.3, 1.3})
        for (double dy : {-1.3, 1.3}) {
            pathCircle(cr, T / 2 + dx, T / 2 + dy, 0.55);
            fillWith(cr, steelTDark);
        }
}

// ---- special tiles ----

void drawCrate(cairo_t* cr) {
    Look box{pal::wood, 1.4, pal::ink, 1.2, {}, 0.3};
    drawShape(cr, [](cairo_t* c) { pathRoundRect(c, 0.7, 0.7, T - 1.4, T - 1.4, 2.2); }, box);
    drawShape(cr, [](cairo_t* c) { pathRoundRect(c, 3.6, 3.6, T - 7.2, T - 7.2, 1); },
              Look{lighten(pal::wood, 0.12), 0.9, pal::woodDark});
    // The cross starts at 4.5, inside the inner panel that begins at 3.6, so the brace does not
    // run onto the crate's frame.
    cairo_move_to(cr, 4.5, 4.5);
    cairo_line_to(cr, T - 4.5, T - 4.5);
    cairo_move_to(cr, T - 4.5, 4.5);
    cairo_line_to(cr, 4.5, T - 4.5);
    strokeWith(cr, pal::woodDark, 1.8);
    for (double x : {2.3, T - 2.3})
        for (double y : {2.3, T - 2.3}) {
            pathCircle(cr, x, y, 0.7);
            fillWith(cr, pal::ink);
        }
}

// Frame 0 is the plain plate and frames 1 to 15 move the glint. Hatching and glint are clipped to
// the plate, and the outline comes last so that it covers their cut edges.
void drawMetal(cairo_t* cr, int frame) {
    Look plate{pal::steel, 1.4, pal::ink, 1.0, pal::steelDark, 0.25};
    auto shape = [](cairo_t* c) { pathRoundRect(c, 0.7, 0.7, T - 1.4, T - 1.4, 1.6); };
    drawShapeNoOutline(cr, shape, plate);
    cairo_save(cr);
    shape(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.35);
    setColor(cr, withAlpha(pal::steelDark, 0.35));
    for (double d = -T; d < 2 * T; d += 2.2) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + T, T);
    }
    cairo_stroke(cr);
    if (frame > 0) { // glint sweeps across from the upper left
        // Moves the glint by 4 units per frame: -8 at frame 1, 20 at frame 8, 48 at frame 15.
        // Across its diagonal the tile covers only about 0 to 28, so the band, 6 units to either
        // side of p, is already past it from frame 12 on, a short pause before the loop restarts.
        double p = lerp(-8, 48, (frame - 1) / 14.0);
        cairo_pattern_t* g = cairo_pattern_create_linear(p - 6, 0, p + 6, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_matrix_t m;
        // A pattern's matrix maps drawing coordinates to pattern coordinates. Turning by -45
        // degrees makes the gradient run along (x + y) / sqrt(2), from the upper left to the lower
        // right.
        cairo_matrix_init_rotate(&m, deg(-45));
        cairo_pattern_set_matrix(g, &m);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    cairo_restore(cr);
    pathRoundRect(cr, 2.6, 2.6, T - 5.2, T - 5.2, 1);
    strokeWith(cr, withAlpha(pal::steelDark, 0.8), 0.6);
    for (double x : {3.8, T - 3.8})
        for (double y : {3.8, T - 3.8}) {
            drawShape(cr, [&](cairo_t* c) { pathCircle(c, x, y, 1.05); }, Look{pal::steelLight, 0.5, pal::steelDark});
        }
    outlineShape(cr, shape, 1.4);
}

void drawSpikes(cairo_t* cr) {
    drawShape(cr, [](cairo_t* c) { pathRoundRect(c, 0.5, 14.5, T - 1, 5, 1.2); },
              Look{pal::dangerDark, 1.2, pal::ink, 0.8, {}, 0.25});
    for (int i = 0; i < 3; ++i) {
        // Centres at 3.4, 10 and 16.6 with a half width of 3.1 leave 0.4 between neighbouring
        // spikes.
        double cx = 3.4 + i * 6.6;
        auto spike = [&](cairo_t* c) {
            // The feet end at y = 15, half a unit inside the base that starts at 14.5, so no gap
            // opens between them.
            cairo_move_to(c, cx - 3.1, 15);
            cairo_line_to(c, cx, 1.8);
            cairo_line_to(c, cx + 3.1, 15);
            cairo_close_path(c);
        };
        drawShape(cr, spike, Look{pal::steel, 1.1, pal::ink, 0, {}, 0});
        cairo_move_to(cr, cx - 0.4, 4.5);
        cairo_line_to(cr, cx - 1.6, 13.5);
        strokeWith(cr, withAlpha(pal::white, 0.85), 0.7);
        cairo_move_to(cr, cx + 0.6, 5);
        cairo_line_to(cr, cx + 2.1, 14);
        strokeWith(cr, withAlpha(pal::steelDark, 0.7), 0.8);
    }
    for (double x : {2.5, 10.0, 17.5}) {
        pathCircle(cr, x, 17.2, 0.6);
        fillWith(cr, pal::ink);
    }
}

void drawMine(cairo_t* cr, int frame) {
    // Frame 0 rests; frames 1..14 blink the light twice.
    double light = 0;
    // The sine is 0 at frames 0, 7 and 14 and strongest around 3 to 4 and 10 to 11. The power
    // below 1 lifts the middle values, so the lamp stays bright for longer in each blink. Ending
    // dark lets frame 14 lead back into frame 0.
    if (frame > 0) light = std::pow(std::abs(std::sin(kPi * frame / 7.0)), 0.7);
    const double cx = 10, cy = 10.5;
    if (light > 0.05) {
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - 6, 0, cx, cy - 6, 9);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.25, 0.2, 0.6 * light);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.25, 0.2, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    for (int i = 0; i < 8; ++i) {
        // The 22.5 degree offset leaves a gap straight up, where the lamp sits.
        double a = deg(i * 45 + 22.5);
        auto spike = [&](cairo_t* c) {
            double ca = std::cos(a), sa = std::sin(a);
            // The spikes' feet lie about 5.25 units from the centre, under the body of radius 6.2
            // that is drawn after them.
            cairo_move_to(c, cx + ca * 5 - sa * 1.6, cy + sa * 5 + ca * 1.6);
            cairo_line_to(c, cx + ca * 9, cy + sa * 9);
            cairo_line_to(c, cx + ca * 5 + sa * 1.6, cy + sa * 5 - ca * 1.6);
            cairo_close_path(c);
        };
        drawShape(cr, spike, Look{pal::steel, 0.8, pal::ink});
    }
    drawShape(cr, [&](cairo_t* c) { pathCircle(c, cx, cy, 6.2); },
              Look{hex(0x4a4f5c), 1.2, pal::ink, 1.0, hex(0x2e323b), 0.4});
    cairo_rectangle(cr, cx - 6, cy - 0.6, 12, 1.2);
    fillWith(cr, withAlpha(pal::warn, 0.9));
    Rgba lamp = mix(hex(0x7a1f1f), hex(0xff4a3a), light);
    drawShape(cr, [&](cairo_t* c) { pathEllipse(c, cx, cy - 6.2, 2.4, 1.8); }, Look{lamp, 0.8, pal::ink, 0, {}, 0.4 + 0.4 * light});
}

// Kind 0 is a plain run, 1 a run with brackets, 2 the end with its stop and 3 the corner. All of
// them need a canvas that starts 5 units above the cell; the corner also needs 5 units to its
// left.
void drawDicer(cairo_t* cr, int kind) {
    // The rail's centre line runs along the cell's top edge (the blade rides on grid lines);
    // the picture reaches 5 units above the cell.
    const double oy = 5;
    auto rail = [&](cairo_t* c) {
        // The corner comes in from the right edge, turns at (5, 5), which is the cell's top-left
        // corner in this canvas, and goes down to the bottom edge.
        if (kind == 3) {
            cairo_move_to(c, 25, oy);
            cairo_line_to(c, 5, oy);
            cairo_line_to(c, 5, oy + 20);
        } else {
            cairo_move_to(c, kind == 2 ? 2 : 0, oy);
            cairo_line_to(c, 20, oy);
        }
    };
    const double x0 = kind == 3 ? 5 : 0;
    (void)x0;
    cairo_save(cr);
    // Butt caps end the rail exactly on the cell's border, so neighbouring pieces continue it; the
    // end piece gets round caps for its free end.
    cairo_set_line_cap(cr, kind == 2 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The same path is stroked three times, each narrower: ink 6.4, steel 4.6 and the slot 1.8.
    // That leaves 0.9 of ink and 1.4 of steel on either side. A stroke consumes the path, so it is
    // built anew each time.
    rail(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 6.4);
    cairo_stroke(cr);
    rail(cr);
    setColor(cr, pal::steelDark);
    cairo_set_line_width(cr, 4.6);
    cairo_stroke(cr);
    rail(cr);
    setColor(cr, hex(0x262a31));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (kind == 1) { // brackets every half tile
        for (double x : {5.0, 15.0}) {
            drawShape(cr, [&](cairo_t* c) { pathRoundRect(c, x - 1.4, oy - 3.6, 2.8, 7.2, 0.8); },
                      Look{pal::steel, 0.6, pal::ink});
        }
    }
    if (kind == 2) { // end stop
        drawShape(cr, [&](cairo_t* c) { pathCircle(c, 2.2, oy, 3.4); }, Look{pal::danger, 0.9, pal::ink, 0.6, {}, 0.4});
    }
    if (kind == 0 || kind == 3) {
        // In the corner's canvas x = 15 is 10 units into the cell, the same spot as on a straight
        // piece.
        pathCircle(cr, kind == 3 ? 15 : 10, oy, 0.8);
        fillWith(cr, pal::steelLight);
    }
}

// Pipes run along the cell's bottom edge: the pipe axis lies on a grid line.
const Rgba kPipe = hex(0x3db08a), kPipeDark = hex(0x23795d), kPipeLight = hex(0x8de3c0);
// The pipe is 23 units thick, more than a tile. Centred on y = 20 it covers 8.5 to 31.5, so the
// pipe canvases extend into the cell below.
constexpr double kPipeR = 11.5;

void pipeBand(cairo_t* cr, double x0, double x1, double cy, double r) {
    cairo_rectangle(cr, x0, cy - r, x1 - x0, 2 * r);
}

// Draws a run of pipe from x0 to x1 as full-length bands, inked along the top and bottom only. The
// ends stay open, so pieces placed side by side join without a line between them.
void drawStraightPipe(cairo_t* cr, double x0, double x1, double cy, bool ring) {
    const double r = kPipeR;
    pipeBand(cr, x0, x1, cy, r);
    fillWith(cr, pal::ink);
    pipeBand(cr, x0, x1, cy, r - 1.3);
    fillWith(cr, kPipe);
    cairo_rectangle(cr, x0, cy - r + 2.2, x1 - x0, 2.6);
    fillWith(cr, kPipeLight);
    cairo_rectangle(cr, x0, cy + r - 4.5, x1 - x0, 3.2);
    fillWith(cr, kPipeDark);
    if (ring) {
        double x = (x0 + x1) / 2;
        // The ring stands 1.2 units proud of the pipe at both sides, which is why its sprite needs
        // a taller canvas than the plain run.
        drawShape(cr, [&](cairo_t* c) { pathRoundRect(c, x - 2.2, cy - r - 1.2, 4.4, 2 * r + 2.4, 1.2); },
                  Look{kPipe, 1.2, pal::ink, 0.8, kPipeDark, 0.5});
        for (double y : {cy - r + 2.5, cy + r - 2.5}) {
            pathCircle(cr, x, y, 0.7);
            fillWith(cr, pal::ink);
        }
    }
}

// Kind 1 is the mouth, 2 a straight run, 3 the bend and 4 a run with a ring. Other values draw
// nothing.
void drawPipe(cairo_t* cr, int kind) {
    const double cy = T; // the cell's bottom edge
    const double r = kPipeR;
    switch (kind) {
    case 1: { // mouth: the dog leaves it heading left from the middle of the cell's bottom edge
        // The pipe starts at x = 10 and the flange, drawn over it, covers 4 to 11, which hides the
        // pipe's cut end.
        drawStraightPipe(cr, 10, T, cy, false);
        auto flange = [&](cairo_t* c) { pathRoundRect(c, 4, cy - r - 2, 7, 2 * r + 4, 2); };
        drawShape(cr, flange, Look{kPipe, 1.3, pal::ink, 1.0, kPipeDark, 0.45});
        drawShape(cr, [&](cairo_t* c) { pathEllipse(c, 4.6, cy, 2.2, r - 0.5); },
                  Look{hex(0x10261f), 1.0, pal::ink});
        cairo_rectangle(cr, 6.5, cy - r + 0.5, 1.2, 2 * r - 1);
        fillWith(cr, withAlpha(kPipeLight, 0.7));
        break;
    }
    case 2: drawStraightPipe(cr, 0, T, cy, false); break;
    case 4: drawStraightPipe(cr, 0, T, cy, true); break;
    case 3: { // bend: along the bottom edge from its left end, turning down onto the grid line x = 20
        // Turning around (0, 40) with radius 20, the axis leaves (0, 20) heading right and arrives
        // at (20, 40) heading down. On the left the band spans 40 - 31.5 = 8.5 to 40 - 8.5 = 31.5,
        // exactly as a straight pipe does.
        const double ox = 0, oy = cy + 20, R = 20;
        auto band = [&](double rr) {
            cairo_new_path(cr);
            cairo_arc(cr, ox, oy, R + rr, -kPi / 2, 0);
            // Returning along the inner arc in the opposite direction closes a ring segment
            // instead of a pie slice.
            cairo_arc_negative(cr, ox, oy, R - rr, 0, -kPi / 2);
            cairo_close_path(cr);
        };
        band(r);
        fillWith(cr, pal::ink);
        band(r - 1.3);
        fillWith(cr, kPipe);
        cairo_new_path(cr);
        cairo_arc(cr, ox, oy, R - r + 3.5, -kPi / 2, 0);
        strokeWith(cr, kPipeLight, 2.4);
        cairo_new_path(cr);
        cairo_arc(cr, ox, oy, R + r - 3, -kPi / 2, 0);
        strokeWith(cr, kPipeDark, 3.0);
        break;
    }
    }
}

// Only builds the path; the caller paints it. The circles overlap each other and the slab, and the
// winding rule fills those overlaps, while the slab gives the cloud its flat underside. cx and cy
// place it and s scales every part.
void cloudShape(cairo_t* cr, double cx, double cy, double s) {
    pathCircle(cr, cx - 5.5 * s, cy + 1.5 * s, 4.6 * s);
    pathCircle(cr, cx + 5.5 * s, cy + 1.8 * s, 4.4 * s);
    pathCircle(cr, cx - 1.5 * s, cy - 2.2 * s, 5.6 * s);
    pathCircle(cr, cx + 3.2 * s, cy - 1.0 * s, 4.8 * s);
    pathRoundRect(cr, cx - 9 * s, cy, 18 * s, 6.2 * s, 3 * s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void drawCloudFrame(cairo_t* cr, int frame) {
    // 0 whole, 1 shrunk, 2..11 breaking up into puffs that fade
    const double cx = 12, cy = 10;
    const Look whole{hex(0xffffff), 0.8, hex(0x3c4a66), 1.2, hex(0xcfe3f5), 0.0};
    if (frame <= 1) {
        double s = frame == 0 ? 1.0 : 0.78;
        // Drawn off to the side in a group and painted as one finished picture.
        cairo_push_group(cr);
        drawUnion(cr, [&](cairo_t* c) { cloudShape(c, cx, cy, s); }, whole);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        // Two closed, content eyes make it read as a friendly platform.
        for (double ex : {-2.6, 2.6}) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + ex * s, cy + 1.2 * s, 1.1 * s, deg(200), deg(340));
            strokeWith(cr, hex(0x3c4a66), 0.6);
        }
        return;
    }
    // Runs from 0.1 at frame 2 to 1 at frame 11. Over these frames the puffs drift from 2.9 to 11
    // units out, shrink from a radius of about 3.1 to 2.0 and fade from 0.91 to 0.1 opacity.
    double t = (frame - 1) / 10.0;
    // Started from the same key in every frame, so each puff keeps its own sideways offset and
    // glides outward instead of jittering.
    Rng rng("cloudpuffs");
    for (int i = 0; i < 5; ++i) {
        double ang = deg(i * 72 + 30);
        double dist = 2 + 9 * t;
        double px = cx + std::cos(ang) * dist + rng.range(-1, 1), py = cy + std::sin(ang) * dist * 0.7;
        double r = (3.8 - 1.5 * t) * 0.85;
        // The group lets fill, shading and outline fade together; fading each by itself would let
        // the fill show through the outline.
        cairo_push_group(cr);
        drawShape(cr, [&](cairo_t* c) { pathCircle(c, px, py, r); }, whole);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1 - t * 0.9);
    }
}

void drawPuff(cairo_t* cr, int frame) {
    // Frames 0 to 5 give 0 to 1: the two circles shrink to less than half their radius while the
    // opacity drops from 1 to 0.2.
    double t = frame / 5.0;
    cairo_push_group(cr);
    drawUnion(cr, [&](cairo_t* c) {
        pathCircle(c, 4, 4, 2.6 - 1.4 * t);
        pathCircle(c, 5.3, 3.1, 1.7 - 0.9 * t);
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
    }, Look{pal::white, 0.6, hex(0x3c4a66), 0.4, hex(0xcfe3f5)});
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 1 - 0.8 * t);
}

// Red tiles carry diagonal stripes and a square stud, blue ones dots and a round stud,
// so they differ without colour too.
void colourPattern(cairo_t* cr, bool red, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    if (red) {
        setColor(cr, withAlpha(pal::white, 0.28));
        // Each stripe has moved h to the left by the time it reaches the bottom, so the loop goes
        // on to w + h; stopping at w would leave the lower right corner bare.
        for (double d = -h; d < w + h; d += 4.4) {
            cairo_move_to(cr, x + d, y);
            cairo_line_to(cr, x + d + 2, y);
            cairo_line_to(cr, x + d + 2 - h, y + h);
            cairo_line_to(cr, x + d - h, y + h);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
    } else {
        setColor(cr, withAlpha(pal::white, 0.3));
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                // Odd rows are shifted by 2.2, half the spacing. Four rows suit the 18-unit tile;
                // on the switch's base, 10 units high, the clip drops the lower ones.
                double px = x + 2.4 + i * 4.4 + (j % 2) * 2.2, py = y + 2.4 + j * 4.4;
                pathCircle(cr, px, py, 1.0);
            }
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Frame 0 is off and frame 4 fully on. In between, the solid tile fades in while the dashed ghost
// fades out, so both are visible in frames 1 to 3.
void drawColourTile(cairo_t* cr, bool red, int frame) {
    const double t = frame / 4.0; // 0 off .. 1 on
    Rgba c = red ? pal::red : pal::blue;
    auto body = [](cairo_t* k) { pathRoundRect(k, 1, 1, T - 2, T - 2, 2.2); };
    if (t > 0) {
        cairo_push_group(cr);
        drawShapeNoOutline(cr, body, Look{c, 0, pal::ink, 1.1, darken(c, 0.3), 0.3});
        colourPattern(cr, red, 1, 1, T - 2, T - 2);
        if (red) {
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 7, 7, 6, 6, 1); }, Look{lighten(c, 0.35), 0.8, pal::ink});
        } else {
            drawShape(cr, [](cairo_t* k) { pathCircle(k, 10, 10, 3.3); }, Look{lighten(c, 0.35), 0.8, pal::ink});
        }
        outlineShape(cr, body, 1.4);
        cairo_pop_group_to_source(cr);
        // Opacity starts well above 0, so the first frame of switching on already shows: 0.36 at
        // frame 1, 1 at frame 4. The group makes body, pattern, stud and outline fade as one
        // picture.
        cairo_paint_with_alpha(cr, 0.15 + 0.85 * t);
    }
    // The ghost outline of a switched-off tile stays readable as "a tile could be here".
    if (t < 1) {
        cairo_save(cr);
        double dash[] = {2.0, 1.6};
        cairo_set_dash(cr, dash, 2, 0);
        pathRoundRect(cr, 1.5, 1.5, T - 3, T - 3, 2.2);
        setColor(cr, withAlpha(darken(c, 0.2), 0.9 * (1 - t)));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        cairo_restore(cr);
        // Only the fully off tile gets the faint tint; from frame 1 on the solid body supplies the
        // colour.
        if (t == 0) {
            cairo_rectangle(cr, 2, 2, T - 4, T - 4);
            fillWith(cr, withAlpha(c, 0.12));
        }
    }
}

void drawSwitch(cairo_t* cr, bool red, int frame) {
    // Frames 0..2 swing the lever over from the other colour's side; frame 3 rests.
    const double t = (frame + 1) / 4.0;
    Rgba c = mix(red ? pal::blue : pal::red, red ? pal::red : pal::blue, t);
    // Red rests leaning left and blue leaning right, so the lever's side tells the state without
    // colour.
    double restAngle = red ? -38 : 38;
    double angle = lerp(-restAngle, restAngle, easeOutBack(t, 2.2));
    // base block
    auto base = [](cairo_t* k) { pathRoundRect(k, 1, 9, T - 2, T - 10, 2); };
    drawShapeNoOutline(cr, base, Look{c, 0, pal::ink, 1.0, darken(c, 0.3), 0.25});
    // Pattern and knob shape cannot be blended like the colour, so they change over at t = 0.5:
    // frame 0 still shows the other colour's marks, frame 1 on shows its own.
    colourPattern(cr, t >= 0.5 ? red : !red, 1, 9, T - 2, T - 10);
    outlineShape(cr, base, 1.3);
    // lever
    cairo_save(cr);
    // The lever turns about the point where it enters the base. The small cap drawn last covers
    // its foot at any angle.
    cairo_translate(cr, 10, 10.5);
    cairo_rotate(cr, deg(angle));
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, -1.1, -8.5, 2.2, 8.5, 1); }, Look{pal::steel, 0.9, pal::ink});
    drawShape(cr, [&](cairo_t* k) {
        if (t >= 0.5 ? red : !red) pathRoundRect(k, -2.7, -11.2, 5.4, 5.4, 1.1);
        else pathCircle(k, 0, -8.6, 2.8);
    }, Look{lighten(c, 0.15), 1.0, pal::ink, 0.6, {}, 0.45});
    cairo_restore(cr);
    drawShape(cr, [](cairo_t* k) { pathEllipse(k, 10, 10.5, 3.2, 1.6); }, Look{pal::steelDark, 0.8, pal::ink});
}

void drawFlipTile(cairo_t* cr, bool arrow, int frame) {
    // The panel turns half a revolution about its vertical axis over frames 0..8.
    double a = kPi * frame / 8.0;
    // The panel's visible half width: 8.2 at frame 0, about 5.8 at frame 2, 0 at frame 4 and back
    // to 8.2 at frame 8.
    double half = 8.2 * std::abs(std::cos(a));
    // Past the halfway frame the other face is seen, told apart by its deeper colour.
    bool back = frame > 4;
    Rgba face = back ? hex(0xf0a93c) : hex(0xffc457);
    // hinge posts
    for (double y : {0.8, 19.2}) {
        pathCircle(cr, 10, y, 1.0);
        fillWith(cr, pal::steelDark);
    }
    cairo_move_to(cr, 10, 1);
    cairo_line_to(cr, 10, 19);
    strokeWith(cr, withAlpha(pal::steelDark, 0.6), 0.6);
    // Edge-on at frame 4 the panel is drawn as a plain bar. Returning here also avoids the scale
    // by half / 8.2 below, which would be close to 0 and leave cairo an unusable matrix.
    if (half < 0.6) {
        cairo_rectangle(cr, 9.2, 1.5, 1.6, 17);
        fillWith(cr, pal::ink);
        return;
    }
    auto panel = [&](cairo_t* k) { pathRoundRect(k, 10 - half, 1.8, 2 * half, 16.4, std::min(2.0, half)); };
    drawShapeNoOutline(cr, panel, Look{face, 0, pal::ink, 0.9, hex(0xcf7d22), 0.35});
    cairo_save(cr);
    panel(cr);
    cairo_clip(cr);
    cairo_translate(cr, 10, 10);
    // The marking narrows along with the panel. half is never negative, so nothing is mirrored on
    // the back face.
    cairo_scale(cr, half / 8.2, 1);
    if (arrow) {
        // The arrow is painted on both faces so it keeps pointing the same way.
        cairo_new_path(cr);
        pathPolygon(cr, {{-5.5, -1.8}, {0.5, -1.8}, {0.5, -4.8}, {5.8, 0}, {0.5, 4.8}, {0.5, 1.8}, {-5.5, 1.8}});
        setColor(cr, pal::white);
        cairo_fill_preserve(cr);
        cairo_identity_matrix(cr);
        strokeWith(cr, pal::ink, 0.9);
    } else {
        cairo_new_path(cr);
        pathRoundRect(cr, -5, -6.2, 10, 12.4, 1.2);
        cairo_identity_matrix(cr);
        strokeWith(cr, withAlpha(hex(0xcf7d22), 0.9), 0.8);
    }
    cairo_restore(cr);
    outlineShape(cr, panel, 1.2);
}

// Five speed pieces: two tiles and three pieces of a wind-stream cloud (left, middle, right).
void drawSpeed(cairo_t* cr, int kind, int frame) {
    const bool cloud = kind >= 2;
    // The body's glow peaks at frame 4 and then dies down slowly, to 0.25 at frame 16.
    const double lit = frame == 0 ? 0 : 1.0 - std::abs(frame - 4.0) / 16.0;
    if (!cloud) {
        auto pad = [](cairo_t* k) { pathRoundRect(k, 1, 1, T - 2, T - 2, 3); };
        drawShape(cr, pad, Look{mix(hex(0x3a3f6b), hex(0x4f57a8), lit), 1.2, pal::ink, 0.9, {}, 0.2});
    } else {
        cairo_push_group(cr);
        Look l{mix(hex(0xdff4ff), hex(0xf4fcff), lit), 0.9, hex(0x3c5a80), 0.9, hex(0xb9dcf2), 0.0};
        drawUnion(cr, [&](cairo_t* k) {
            // On the sides that join another piece the shape runs 2 units past the cell, so its
            // end and the outline there fall outside the picture. Only the left piece's left end
            // and the right piece's right end lie within the cell.
            double x0 = kind == 2 ? 3 : -2, x1 = kind == 4 ? 17 : 22;
            pathRoundRect(k, x0, 5, x1 - x0, 11.5, kind == 3 ? 0 : 5.75);
            if (kind == 2) pathCircle(k, 7.5, 6.5, 4.4);
            if (kind == 4) pathCircle(k, 12.5, 6.5, 4.4);
            if (kind == 3) {
                pathCircle(k, 6, 6.2, 3.6);
                pathCircle(k, 14.5, 5.8, 4.0);
            }
            cairo_set_fill_rule(k, CAIRO_FILL_RULE_WINDING);
        }, l);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    // Chevrons light up one after another, a wave running in the boost direction (+x).
    int n = kind == 1 ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        double x = cloud ? 5 + i * 8 : (n == 3 ? 4.5 + i * 5 : 6 + i * 6.5);
        // A pulse that rises and falls in a straight line around chevron i. With two chevrons the
        // wave covers 3 steps in 15 frames, so the first is brightest between frames 3 and 4 and
        // the second between 8 and 9.
        double phase = frame == 0 ? 0 : clamp01(1.0 - std::abs(((frame - 1) / 15.0) * (n + 1) - i - 0.5));
        // On tiles a chevron never falls below half the body's glow, so all of them warm up
        // together under the wave.
        Rgba c = cloud ? mix(hex(0x7fb8e0), hex(0xffffff), phase) : mix(hex(0x7f86c9), pal::warn, std::max(phase, lit * 0.5));
        cairo_move_to(cr, x, 5.5);
        cairo_line_to(cr, x + 4, 10);
        cairo_line_to(cr, x, 14.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, cloud ? hex(0x3c5a80) : pal::ink);
        cairo_set_line_width(cr, 3.4);
        // The path is kept and stroked again with a narrower line, which leaves a dark border of
        // 0.75 around each chevron.
        cairo_stroke_preserve(cr);
        setColor(cr, c);
        cairo_set_line_width(cr, 1.9);
        cairo_stroke(cr);
    }
}

void drawBackgroundStrip(cairo_t* cr) {
    // 320 x 300 units, seamless horizontally: every wave has a whole number of periods in 320.
    const double W = 320, H = 300;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.55, 0.82, 0.93);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.84, 0.94, 0.93);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.99, 0.93, 0.80);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Draws one hill range as a filled shape down to the strip's bottom. base is the middle
    // height, a1 and a2 are the wave heights, and k1 and k2 the periods across the strip, which
    // must be whole numbers so that the right edge meets the left.
    auto hills = [&](double base, double a1, int k1, double a2, int k2, double ph, Rgba c, Rgba edge) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, H);
        for (int i = 0; i <= 160; ++i) {
            double x = W * i / 160.0;
            double y = base - a1 * std::sin(2 * kPi * k1 * x / W + ph) - a2 * std::sin(2 * kPi * k2 * x / W + ph * 2);
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, W, H);
        cairo_close_path(cr);
        setColor(cr, c);
        cairo_fill_preserve(cr);
        // The crest is traced again by itself, so the edge colour does not run down the sides and
        // along the bottom. Both loops must use the same formula or the line would leave the hill.
        cairo_new_path(cr);
        for (int i = 0; i <= 160; ++i) {
            double x = W * i / 160.0;
            double y = base - a1 * std::sin(2 * kPi * k1 * x / W + ph) - a2 * std::sin(2 * kPi * k2 * x / W + ph * 2);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        strokeWith(cr, edge, 1.2);
    };
    // Soft clouds, drawn three times so the ones crossing the edge wrap round.
    Rng rng("bgclouds");
    for (int i = 0; i < 6; ++i) {
        double x = rng.range(0, W), y = rng.range(25, 110), s = rng.range(1.2, 2.2);
        // A cloud at x = 310 is cut by the right edge; its copy at -10 supplies the missing part
        // on the left.
        for (double off : {-W, 0.0, W}) {
            cairo_push_group(cr);
            cloudShape(cr, x + off, y, s);
            fillWith(cr, pal::white);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.55);
        }
    }
    // Farthest range first: each later one sits lower on the strip and covers the foot of the one
    // before.
    hills(175, 18, 2, 7, 5, 0.4, hex(0xa9cfc4), hex(0x93b8ad));
    hills(205, 14, 3, 6, 7, 1.3, hex(0x8fbf9c), hex(0x79a886));
    hills(240, 10, 4, 5, 9, 2.1, hex(0x79b07e), hex(0x66996b));
}

} // namespace

// Queues five independent jobs, four for tiles and one for the background. Their lambdas capture
// nothing and each builds its own list, so they rely neither on this call's locals nor on one
// another.
void addTileJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"tiles", [] {
        SpriteList out;
        AutoStyle st = groundStyle();
        for (const auto& p : autoPieces()) {
            // The drawing lambda refers to p and st by reference, so the drawing has to be
            // finished before makeSprite returns.
            out.push_back(tileSprite("ground/ground" + std::to_string(p.number), [&](cairo_t* cr) {
                // Each piece's seed comes from its name, so pieces differ in texture yet come out
                // the same on every run. Renumbering a piece changes its specks.
                drawAutoPiece(cr, p.mask, p.variant, st, Rng::hash("ground" + std::to_string(p.number)));
            }));
        }
        return out;
    }});
    jobs.push_back({"tiles", [] {
        SpriteList out;
        AutoStyle st = backStyle();
        for (const auto& p : autoPieces()) {
            std::string name = "back/back" + std::to_string(p.number);
            // This number's slot holds the hanging ivy instead of a wall piece, on a canvas two
            // cells high.
            if (p.number == kBackOverlayNumber) {
                out.push_back(makeSprite(name, T, 2 * T, kTilePpu, 0, 0, drawIvy));
                continue;
            }
            out.push_back(tileSprite(name, [&](cairo_t* cr) {
                drawAutoPiece(cr, p.mask, p.variant, st, Rng::hash(name));
            }));
        }
        // Decorations take the six numbers after the count of pieces, so adding an autotile piece
        // shifts all their names.
        int n = static_cast<int>(autoPieces().size());
        for (int d = 0; d < 6; ++d)
            out.push_back(tileSprite("back/back" + std::to_string(n + 1 + d),
                                     [d](cairo_t* cr) { drawBackDecoration(cr, d); }));
        return out;
    }});
    jobs.push_back({"tiles", [] {
        SpriteList out;
        // Columns are n, e, s, w and diag, and the position in the table gives the sprite's
        // number: the horizontal run is girder1, the diagonals are 16 and 17, the lone block 18.
        // Reordering rows would put other pictures behind the same names.
        const GirderArms arms[] = {
            {0, 1, 0, 1, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, {1, 1, 0, 0, 0},
            {1, 0, 0, 1, 0}, {0, 1, 1, 1, 0}, {1, 1, 0, 1, 0}, {1, 1, 1, 0, 0}, {1, 0, 1, 1, 0}, {0, 1, 0, 0, 0},
            {0, 0, 0, 1, 0}, {0, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 0},
        };
        int i = 1;
        for (auto a : arms)
            out.push_back(tileSprite("girder/girder" + std::to_string(i++), [a](cairo_t* cr) { drawGirder(cr, a); }));
        out.push_back(tileSprite("tiles/grab_tile1", drawCrate));
        // Mask 0 means no neighbours, so this is a ground block with all four sides open.
        out.push_back(tileSprite("tiles/grab_tile2", [](cairo_t* cr) {
            drawAutoPiece(cr, 0, 0, groundStyle(), Rng::hash("grab_tile2"));
        }));
        for (int f = 0; f < 16; ++f)
            out.push_back(tileSprite(frameName("metal/metal_", f), [f](cairo_t* cr) { drawMetal(cr, f); }));
        out.push_back(tileSprite("spikes/spikes", drawSpikes));
        // Fifteen frames match the 0 to 14 that drawMine expects. The pivot is the cell's centre,
        // unlike the top-left pivot of most tiles.
        for (int f = 0; f < 15; ++f)
            out.push_back(makeSprite(frameName("mine/mine_", f), T, T, kTilePpu, 10, 10,
                                     [f](cairo_t* cr) { drawMine(cr, f); }));
        const char* dicer[] = {"dicer/dicer_tile_mid1", "dicer/dicer_tile_mid2", "dicer/dicer_tile_end",
                               "dicer/dicer_tile_corner"};
        for (int k = 0; k < 4; ++k) {
            int kind = k == 0 ? 0 : k == 1 ? 1 : k == 2 ? 2 : 3;
            // The corner's canvas extends 5 units to the left as well as above, so its pivot is
            // (5, 5) where the others use (0, 5). Either way the pivot falls on the cell's
            // top-left corner.
            if (kind == 3)
                out.push_back(makeSprite(dicer[k], 25, 25, kTilePpu, 5, 5, [](cairo_t* cr) {
                    cairo_translate(cr, 0, 0);
                    drawDicer(cr, 3);
                }));
            else
                out.push_back(makeSprite(dicer[k], T, 25, kTilePpu, 0, 5, [kind](cairo_t* cr) { drawDicer(cr, kind); }));
        }
        return out;
    }});
    jobs.push_back({"tiles", [] {
        SpriteList out;
        // Pivots stay at the cell's top-left corner and the extra height hangs below. Mouth and
        // ring need 34 units for their flanges, the plain run 32; the bend needs 32 across as
        // well, since its outer edge reaches x = 31.5.
        out.push_back(makeSprite("pipe/pipe1", T, 34, kTilePpu, 0, 0, [](cairo_t* cr) { drawPipe(cr, 1); }));
        out.push_back(makeSprite("pipe/pipe2", T, 32, kTilePpu, 0, 0, [](cairo_t* cr) { drawPipe(cr, 2); }));
        out.push_back(makeSprite("pipe/pipe3", 32, 41, kTilePpu, 0, 0, [](cairo_t* cr) { drawPipe(cr, 3); }));
        out.push_back(makeSprite("pipe/pipe4", T, 34, kTilePpu, 0, 0, [](cairo_t* cr) {
            cairo_translate(cr, 0, 0);
            drawPipe(cr, 4);
        }));
        // The cloud is wider than a cell: 24 units with the pivot at x = 2 leave a margin of 2 on
        // each side, and the drawing's centre at 12 falls on the cell's middle.
        for (int f = 0; f < 12; ++f)
            out.push_back(makeSprite(frameName("cloud/cloud_", f), 24, 20, kTilePpu, 2, 0,
                                     [f](cairo_t* cr) { drawCloudFrame(cr, f); }));
        for (int f = 0; f < 6; ++f)
            out.push_back(makeSprite(frameName("cloud/puff_", f), 8, 8, kTilePpu, 4, 4,
                                     [f](cairo_t* cr) { drawPuff(cr, f); }));
        for (int red = 1; red >= 0; --red) {
            for (int f = 0; f < 4; ++f)
                out.push_back(tileSprite(frameName(red ? "switch/red_" : "switch/blue_", f),
                                         [=](cairo_t* cr) { drawSwitch(cr, red, f); }));
            for (int f = 0; f < 5; ++f)
                out.push_back(tileSprite(frameName(red ? "colour_tile/red_" : "colour_tile/blue_", f),
                                         [=](cairo_t* cr) { drawColourTile(cr, red, f); }));
        }
        // Nine frames, 0 to 8, include both resting positions, front and back.
        for (int f = 0; f < 9; ++f) {
            out.push_back(tileSprite(frameName("flip_tile/plain_", f), [f](cairo_t* cr) { drawFlipTile(cr, false, f); }));
            out.push_back(tileSprite(frameName("flip_tile/arrow_", f), [f](cairo_t* cr) { drawFlipTile(cr, true, f); }));
        }
        // The index is passed to drawSpeed as kind, so the order of these names must match the
        // kinds there.
        const char* speed[] = {"speed_tile1", "speed_tile2", "speed_cloud1", "speed_cloud2", "speed_cloud3"};
        for (int k = 0; k < 5; ++k)
            for (int f = 0; f <= 16; ++f)
                out.push_back(tileSprite(frameName(std::string("speed/") + speed[k] + "_", f),
                                         [=](cairo_t* cr) { drawSpeed(cr, k, f); }));
        return out;
    }});
    jobs.push_back({"background", [] {
        SpriteList out;
        // At 3 pixels per unit the strip is 960 x 900 pixels, coarser than the tiles' 5.
        out.push_back(makeSprite("background/strip", 320, 300, 3.0, 0, 0, drawBackgroundStrip));
        return out;
    }});
}

} // namespace tw::assetgen
