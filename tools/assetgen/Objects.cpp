// Level objects: pickups, hazards, doors, dog houses and effects.
#include "tools/assetgen/DogArt.h"
#include "tools/assetgen/Families.h"
#include "tools/assetgen/Rng.h"

#include <cmath>

namespace tw::assetgen {

namespace {

// Draws the level objects with Cairo, from vector shapes and formulas instead of image files.
// addObjectJobs, at the end, queues jobs that call makeSprite with a canvas size, a scale, a pivot
// and a callback into one of the draw functions. Those take a frame number or values derived from
// it and keep nothing between frames, so a frame does not depend on the one before. Small shape
// functions lay down a path only, which lets one outline serve for filling, clipping and stroking.
// Canvas units have y running down, and later shapes cover earlier ones.
constexpr double kObjPpu = 5.0;
// Edge of a one-cell sprite in canvas units. Many shapes below write their positions as plain
// numbers within 0 to 20, so changing this value alone would not rescale them.
constexpr double T = 20.0;

// Draws into a temporary group and fades the result as one picture. Giving each shape its own
// alpha would let fills and outlines show through one another. The group also saves and restores
// the Cairo state, so a transform made inside draw ends with it.
void paintAlpha(cairo_t* cr, double a, const std::function<void()>& draw) {
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, clamp01(a));
}

// A four-pointed star whose tips lie at distance r. The control points sit at only 0.12 r from the
// middle, which pulls the sides inwards and keeps the points thin.
void sparkle(cairo_t* cr, double x, double y, double r, Rgba c = pal::white) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
    cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
    cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
    cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
    cairo_close_path(cr);
    fillWith(cr, c);
}

// ---- gems and key ----

void gemShape(cairo_t* cr, double cx, double cy, double s) {
    // Path only, centred on cx, cy. At s = 1 it is 11 units wide and 12 high, so the big gem with
    // s = 2 takes 22 by 24 of its 40-unit canvas.
    pathPolygon(cr, {{cx - 5.5 * s, cy - 2.2 * s}, {cx - 2.8 * s, cy - 5.6 * s}, {cx + 2.8 * s, cy - 5.6 * s},
                     {cx + 5.5 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
}

// shine scales the corner sparkle and 0 leaves it out; a glintPos of -1 or less leaves out the
// light band. The facets go over the base shape, so their colours derive from c, except for the
// right one, which uses dark.
void drawGem(cairo_t* cr, double cx, double cy, double s, Rgba c, Rgba dark, double shine, double glintPos) {
    drawShape(cr, [&](cairo_t* k) { gemShape(k, cx, cy, s); }, Look{c, 1.1 * s, pal::ink, 0, {}, 0});
    // facets
    pathPolygon(cr, {{cx - 5.5 * s, cy - 2.2 * s}, {cx + 5.5 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
    fillWith(cr, darken(c, 0.12));
    pathPolygon(cr, {{cx - 1.9 * s, cy - 2.2 * s}, {cx + 1.9 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
    fillWith(cr, lighten(c, 0.2));
    pathPolygon(cr, {{cx + 1.9 * s, cy - 2.2 * s}, {cx + 5.5 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
    fillWith(cr, dark);
    pathPolygon(cr, {{cx - 2.8 * s, cy - 5.6 * s}, {cx - 1.3 * s, cy - 2.2 * s}, {cx - 5.5 * s, cy - 2.2 * s}});
    fillWith(cr, lighten(c, 0.45));
    pathPolygon(cr, {{cx - 1.3 * s, cy - 2.2 * s}, {cx, cy - 5.6 * s}, {cx + 1.3 * s, cy - 2.2 * s}});
    fillWith(cr, lighten(c, 0.3));
    cairo_save(cr);
    gemShape(cr, cx, cy, s);
    cairo_clip(cr);
    if (glintPos > -1) { // a light band crossing the gem
        // The band's place is measured from the gem's middle, 7 units for a glintPos of 1, so at s
        // = 1 a value of 0.2 puts it 1.4 units to the right. The clip trims it to the gem.
        double x = cx + glintPos * 7 * s;
        pathPolygon(cr, {{x - 1.2 * s, cy - 7 * s}, {x + 0.6 * s, cy - 7 * s}, {x - 2.6 * s, cy + 7 * s}, {x - 4.4 * s, cy + 7 * s}});
        fillWith(cr, withAlpha(pal::white, 0.7));
    }
    cairo_restore(cr);
    // The facets and the band reach the gem's edge and cover the inner half of the first outline,
    // so it is drawn again here.
    outlineShape(cr, [&](cairo_t* k) { gemShape(k, cx, cy, s); }, 1.1 * s);
    if (shine > 0) sparkle(cr, cx + 3.2 * s, cy - 4.6 * s, 2.6 * s * shine);
}

void drawGemCollect(cairo_t* cr, double cx, double cy, double s, Rgba c, Rgba dark, int i) {
    // Frames run from 0 to 11, so t covers 0 to 1 with both ends included.
    double t = i / 11.0;
    // ring
    cairo_new_path(cr);
    // The square root makes the ring jump out early and then slow down: radius 3 at the start, 8
    // at a quarter of the time, 13 at the end, still inside the 16-unit half canvas at s = 1.
    cairo_arc(cr, cx, cy, (3 + 10 * std::sqrt(t)) * s, 0, 2 * kPi);
    setColor(cr, withAlpha(lighten(c, 0.4), 1 - t));
    // The added 0.2 keeps the line width above zero in the last frame.
    cairo_set_line_width(cr, 1.6 * s * (1 - t) + 0.2);
    cairo_stroke(cr);
    // the gem pops up and shrinks away
    if (t < 0.75) {
        double k = t / 0.75;
        // The size swells first and then the square term wins: about 1.33 times s at k = 0.5 and
        // 0.39 in frame 8, the last frame below 0.75. By then the alpha is about 0.06, so the gem
        // does not vanish with a jump.
        double sc = s * (1 + 0.5 * std::sin(k * kPi) - 0.7 * k * k);
        paintAlpha(cr, 1 - k * k, [&] { drawGem(cr, cx, cy - 4 * s * k, sc, c, dark, 0, -2); });
    }
    for (int k = 0; k < 6; ++k) {
        double a = deg(k * 60 + 15);
        double d = (2 + 11 * t) * s;
        // Six sparks fly out 60 degrees apart, shrinking as they go. The 15-degree offset in the
        // angle keeps them off the axes.
        sparkle(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, 2.2 * s * (1 - t) + 0.1, withAlpha(pal::white, 1 - t * 0.8));
    }
}

// The pieces overlap and stay separate subpaths. drawKey hands this function to drawUnion for the
// body and uses it again as a clip for the glint, so both follow a change here.
void keyShape(cairo_t* cr) {
    // ring at the upper left, shaft to the lower right, two teeth
    pathCircle(cr, 0, 0, 3.6);
    pathRoundRect(cr, 2, -1.2, 11, 2.4, 1);
    pathRoundRect(cr, 8.4, 0.8, 2.0, 3.2, 0.6);
    pathRoundRect(cr, 11.0, 0.8, 2.0, 4.2, 0.6);
}

// glint runs from 0 to 1 for a sweep along the key; a negative value draws the key at rest.
void drawKey(cairo_t* cr, double glint) {
    cairo_save(cr);
    // The origin moves to the centre of the ring before the turn, so the key rotates about its
    // ring and the shaft points to the lower right. The code up to the outer restore works in this
    // turned frame.
    cairo_translate(cr, 4.8, 5.2);
    cairo_rotate(cr, deg(40));
    drawUnion(cr, keyShape, Look{pal::gold, 1.0, pal::ink, 0.7, pal::goldDark, 0.45});
    pathCircle(cr, 0, 0, 1.5);
    fillWith(cr, pal::ink);
    pathCircle(cr, 0, 0, 0.9);
    fillWith(cr, hex(0x6b4a10));
    if (glint >= 0) {
        cairo_save(cr);
        keyShape(cr);
        cairo_clip(cr);
        // The band travels from x -5, left of the ring, to x 15, past the end of the shaft at 13,
        // so it enters and leaves out of sight behind the clip.
        double x = lerp(-5, 15, glint);
        pathPolygon(cr, {{x - 1, -5}, {x + 1, -5}, {x - 1, 6}, {x - 3, 6}});
        fillWith(cr, withAlpha(pal::white, 0.8));
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // Drawn after the restore, so 15, 5 is a place in the upright cell. The sine is zero at 0.3
    // and 0.9 and peaks at 0.6; with steps of 1/7 the sparkle shows in frames 3 to 6.
    if (glint >= 0.3 && glint <= 0.9) sparkle(cr, 15, 5, 2.4 * std::sin((glint - 0.3) / 0.6 * kPi));
}

// ---- crusher ----

void hazardStripes(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColor(cr, pal::warn);
    cairo_paint(cr);
    setColor(cr, pal::ink);
    // A stripe leans right by h between its bottom and top edge. Starting h before the left edge
    // fills the upper left corner, which would stay plain otherwise; the clip cuts off what sticks
    // out.
    for (double d = x - h; d < x + w + h; d += 6) {
        pathPolygon(cr, {{d, y + h}, {d + 3, y + h}, {d + 3 + h, y}, {d + h, y}});
    }
    // One fill for the whole loop: the stripes gather in a single path.
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawCrusherTop(cairo_t* cr) {
    // 60 x 40: the kill rectangle. Teeth along the bottom edge.
    for (int i = 0; i < 7; ++i) {
        // Seven teeth 9 units apart, with x from 3 to 57. They are drawn before the block, whose
        // lower edge at y 34 covers their roots at y 33.
        double x = 3 + i * 9;
        drawShape(cr, [&](cairo_t* k) {
            cairo_move_to(k, x - 3.4, 33);
            cairo_line_to(k, x + 0.6, 39.2);
            cairo_line_to(k, x + 4.4, 33);
            cairo_close_path(k);
        }, Look{pal::steel, 1.0, pal::ink});
    }
    auto block = [](cairo_t* k) { pathRoundRect(k, 1, 1, 58, 33, 3); };
    drawShape(cr, block, Look{hex(0x7d8894), 1.6, pal::ink, 1.6, hex(0x59626c), 0.25});
    hazardStripes(cr, 3.5, 26, 53, 5);
    cairo_rectangle(cr, 3.5, 26, 53, 5);
    strokeWith(cr, pal::ink, 0.9);
    // angry eyes: it is a hazard, and it means it
    for (double sx : {-1.0, 1.0}) {
        double ex = 30 + sx * 9.5, ey = 14;
        drawShape(cr, [&](cairo_t* k) { pathEllipse(k, ex, ey, 5, 4.2); }, Look{pal::white, 1.1, pal::ink});
        // sx mirrors the face about x 30. Subtracting it here moves both pupils towards the
        // middle.
        pathCircle(cr, ex - sx * 0.8, ey + 1, 2.2);
        fillWith(cr, pal::dangerDark);
        pathCircle(cr, ex - sx * 0.8, ey + 1, 1.0);
        fillWith(cr, pal::ink);
        // The lid is a polygon in the block's own fill colour that hides the upper part of the
        // eye. If the block is recoloured, this colour has to change with it.
        pathPolygon(cr, {{ex - 6, ey - 6.5 - sx * 1.5}, {ex + 6, ey - 6.5 + sx * 1.5}, {ex + 6, ey - 3.2 + sx * 2.8}, {ex - 6, ey - 3.5 - sx * 1.2}});
        fillWith(cr, hex(0x7d8894));
        cairo_move_to(cr, ex - 6, ey - 4.2 - sx * 1.6);
        cairo_line_to(cr, ex + 6, ey - 3.2 + sx * 2.2);
        strokeWith(cr, pal::ink, 1.6);
    }
    for (double x : {5.0, 55.0})
        for (double y : {5.0, 21.0}) {
            drawShape(cr, [&](cairo_t* k) { pathCircle(k, x, y, 1.3); }, Look{pal::steelLight, 0.6, pal::ink});
        }
}

void drawCrusherBottom(cairo_t* cr) {
    // The plate starts at y 3, so a strip above it stays transparent. The striped band takes y 5
    // to 9 and leaves room for the rivets below.
    auto base = [](cairo_t* k) { pathRoundRect(k, 1, 3, 58, 16, 2.5); };
    drawShape(cr, base, Look{hex(0x6c7683), 1.5, pal::ink, 1.2, hex(0x4b535c), 0.2});
    hazardStripes(cr, 3, 5, 54, 4);
    cairo_rectangle(cr, 3, 5, 54, 4);
    strokeWith(cr, pal::ink, 0.8);
    for (double x : {8.0, 30.0, 52.0}) {
        drawShape(cr, [&](cairo_t* k) { pathCircle(k, x, 13.5, 1.4); }, Look{pal::steelLight, 0.6, pal::ink});
    }
}

void drawDust(cairo_t* cr, int i) {
    double t = i / 13.0;
    // Each frame starts a new Rng from the same word, so the four puffs keep their random offsets
    // from frame to frame and drift smoothly. Numbers are drawn in the order x, y, r; an extra
    // draw in between would move the later puffs.
    Rng rng("dust");
    for (int k = 0; k < 4; ++k) {
        double x = 8 + rng.range(-3, 3) * (0.5 + t), y = 9 + rng.range(-2, 1.5) - 3 * t;
        // The growth and shrink factors together take the radius from 0.6 to 0.91 of its random
        // base, so a puff spreads while it fades.
        double r = (2.2 + rng.range(0, 1.2)) * (0.6 + 0.8 * t) * (1 - 0.35 * t);
        paintAlpha(cr, 1 - t, [&] {
            drawUnion(cr, [&](cairo_t* c) { pathCircle(c, x, y, r); }, Look{hex(0xe9dccb), 0.6, hex(0x7a6656)});
        });
    }
}

// ---- knife ----

void drawKnifeMount(cairo_t* cr) {
    auto box = [](cairo_t* k) { pathRoundRect(k, 1.5, 0.5, 17, 16, 2.5); };
    drawShape(cr, box, Look{hex(0x5c6470), 1.4, pal::ink, 1.2, hex(0x3f454e), 0.25});
    hazardStripes(cr, 3.5, 3, 13, 4);
    cairo_rectangle(cr, 3.5, 3, 13, 4);
    strokeWith(cr, pal::ink, 0.7);
    // The plate and the dark slot in it both end at y 20, the bottom edge of the cell, so no gap
    // is left under the mount.
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 3, 15, 14, 5, 1.2); }, Look{hex(0x3f454e), 1.2, pal::ink});
    cairo_rectangle(cr, 5, 17.5, 10, 2.5);
    fillWith(cr, hex(0x16181c));
    pathCircle(cr, 10, 10.8, 1.6);
    fillWith(cr, pal::danger);
}

void drawBladeShaft(cairo_t* cr) {
    // one unit of blade, scaled to the knife's length
    cairo_rectangle(cr, 0, 0, 12, 1);
    fillWith(cr, pal::ink);
    cairo_rectangle(cr, 1.1, 0, 9.8, 1);
    fillWith(cr, pal::steel);
    cairo_rectangle(cr, 1.1, 0, 2.2, 1);
    fillWith(cr, pal::steelLight);
    cairo_rectangle(cr, 8.2, 0, 2.7, 1);
    fillWith(cr, pal::steelDark);
}

void drawBladeTip(cairo_t* cr) {
    auto tip = [](cairo_t* k) {
        cairo_move_to(k, 0.55, 0);
        cairo_line_to(k, 11.45, 0);
        cairo_line_to(k, 11.45, 2);
        cairo_line_to(k, 6, 9.5);
        cairo_line_to(k, 0.55, 2);
        cairo_close_path(k);
    };
    drawShapeNoOutline(cr, tip, Look{pal::steel, 0});
    cairo_save(cr);
    tip(cr);
    cairo_clip(cr);
    // Highlight and shadow begin at the same x as in drawBladeShaft, 1.1 and 8.2, so the bands run
    // on from shaft to tip. The clip bevels them along the point.
    cairo_rectangle(cr, 1.1, -1, 2.2, 12);
    fillWith(cr, pal::steelLight);
    cairo_rectangle(cr, 8.2, -1, 3.4, 12);
    fillWith(cr, pal::steelDark);
    cairo_restore(cr);
    cairo_new_path(cr);
    // The outline stays open at the top, where the shaft joins, and starts slightly above the edge
    // to leave no notch. A 1.1 line centred on x 0.55 covers 0 to 1.1, just like the ink strip of
    // the shaft.
    cairo_move_to(cr, 0.55, -0.2);
    cairo_line_to(cr, 0.55, 2);
    cairo_line_to(cr, 6, 9.5);
    cairo_line_to(cr, 11.45, 2);
    cairo_line_to(cr, 11.45, -0.2);
    strokeWith(cr, pal::ink, 1.1);
}

// ---- flames: the fire goes up, the box sits at the bottom (turned by the tile) ----

void flameShape(cairo_t* cr, double cx, double bottom, double top, double w, double wobble, bool tip) {
    // With tip set, the sides meet in a point that wobble moves sideways. Without it the top is a
    // flat edge, so that another piece can continue the flame above it.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - w, bottom);
    if (tip) {
        cairo_curve_to(cr, cx - w * 1.1, bottom - (bottom - top) * 0.5, cx - w * 0.2 + wobble, top + 4, cx + wobble, top);
        cairo_curve_to(cr, cx + w * 0.3 + wobble, top + 5, cx + w * 1.1, bottom - (bottom - top) * 0.45, cx + w, bottom);
    } else {
        cairo_curve_to(cr, cx - w - 1 + wobble, bottom - 7, cx - w + 1 - wobble, top + 7, cx - w + wobble * 0.5, top);
        cairo_line_to(cr, cx + w - wobble * 0.5, top);
        cairo_curve_to(cr, cx + w + 1 - wobble, top + 7, cx + w - 1 + wobble, bottom - 7, cx + w, bottom);
    }
    cairo_close_path(cr);
}

void drawFlamePiece(cairo_t* cr, int frame, bool tip) {
    // 0 appears, 1 and 2 roar in turn, 3 and 4 die down
    const double oy = tip ? 5 : 0; // the tip licks 5 units above its cell
    // Both tables are indexed by frame, so frame must be 0 to 4. Frames 1 and 2 are nearly the
    // same size with opposite wobble, which makes the flame sway when they alternate.
    double size[] = {0.45, 1.0, 0.92, 0.6, 0.3};
    double wob[] = {0, 1.2, -1.2, 0.6, 0};
    double s = size[frame];
    double w = 7.5 * s + 1;
    // Body pieces run from -1 to 21, one unit past the cell at both ends, so the outline's cross
    // lines fall outside the canvas and stacked pieces join up. For the tip in frame 1 the top is
    // 5 + 20 - 24 = 1.
    double bottom = oy + T + (tip ? 0.5 : 1), top = tip ? oy + T - (T + 4) * s : oy - 1;
    // In the small frames the body ends inside its own cell, at y 10, 7 and 13 for frames 0, 3 and
    // 4. The outer and middle shapes are pointed then, since no flame continues above.
    if (!tip && frame != 1 && frame != 2) top = oy + T * (1 - s) - 1;
    auto outer = [&](cairo_t* k) { flameShape(k, 10, bottom, top, w, wob[frame], tip || frame == 0 || frame >= 3); };
    drawShape(cr, outer, Look{hex(0xff7a2a), 0.9, hex(0x8a2a12), 0, {}, 0});
    // The middle layer sways against the outer one, which makes the fire look alive. It shares the
    // bottom edge but starts a quarter of the height lower.
    flameShape(cr, 10, bottom, top + (bottom - top) * 0.25, w * 0.62, -wob[frame] * 0.6, tip || frame == 0 || frame >= 3);
    fillWith(cr, hex(0xffc23a));
    flameShape(cr, 10, bottom, top + (bottom - top) * 0.5, w * 0.3, wob[frame] * 0.4, true);
    fillWith(cr, hex(0xfff2b0));
}

void drawFlameBox(cairo_t* cr, int frame) {
    // 0 idle, 1 ignition, 2 catching, 3 and 4 burning in turn
    double glow = frame == 0 ? 0 : frame == 1 ? 0.6 : frame == 2 ? 0.8 : (frame == 3 ? 1.0 : 0.85);
    auto body = [](cairo_t* k) { pathRoundRect(k, 1.5, 7, 17, 12.5, 2); };
    drawShape(cr, body, Look{hex(0x5c6470), 1.4, pal::ink, 1.1, hex(0x3f454e), 0.25});
    hazardStripes(cr, 3.5, 13, 13, 4);
    cairo_rectangle(cr, 3.5, 13, 13, 4);
    strokeWith(cr, pal::ink, 0.7);
    auto nozzle = [](cairo_t* k) { pathRoundRect(k, 5, 1.5, 10, 6.5, 1.5); };
    drawShape(cr, nozzle, Look{mix(hex(0x3f454e), hex(0xd9552a), glow), 1.3, pal::ink, 0, {}, 0.3});
    pathEllipse(cr, 10, 2.4, 3.6, 1.2);
    fillWith(cr, mix(hex(0x16181c), hex(0xffd04a), glow));
    if (frame == 1) sparkle(cr, 10, 0.8, 3.5, pal::warn);
}

void drawIgnition(cairo_t* cr) {
    drawShape(cr, [](cairo_t* k) { pathStar(k, 12, 12, 8, 11, 4.5, 10); }, Look{hex(0xfff0a0), 1.0, hex(0xd9552a), 0, {}, 0.5});
    pathCircle(cr, 12, 12, 3.5);
    fillWith(cr, pal::white);
}

// ---- door ----

const Rgba kDoor = hex(0x8d6ac8), kDoorDark = hex(0x5f4394);

void drawDoorEnd(cairo_t* cr, bool open) {
    // Drawn as the floor end; the ceiling end is the same tile turned by 180 degrees.
    auto frame = [](cairo_t* k) { pathRoundRect(k, 0.8, 6, 18.4, 13.4, 2); };
    drawShape(cr, frame, Look{hex(0x5c6470), 1.4, pal::ink, 1.0, hex(0x3f454e), 0.25});
    cairo_rectangle(cr, 4, 5, 12, 5);
    fillWith(cr, hex(0x1c1f24));
    cairo_rectangle(cr, 4, 5, 12, 5);
    strokeWith(cr, pal::ink, 0.8);
    // The lamp has the same two colours as the cap in drawButton: green for open or pressed, the
    // danger colour otherwise. Keep them in step so that the signals match.
    Rgba lamp = open ? hex(0x5fe36a) : pal::danger;
    drawShape(cr, [](cairo_t* k) { pathCircle(k, 10, 14.8, 2.3); }, Look{lamp, 0.9, pal::ink, 0, {}, 0.6});
    for (double x : {3.5, 16.5}) {
        pathCircle(cr, x, 15, 0.8);
        fillWith(cr, pal::steelLight);
    }
}

// Draws the column between top and bottom. The fill comes without an outline, because a closed one
// would put a line across each joint; edges are stroked separately further down.
void doorPanel(cairo_t* cr, double top, double bottom, bool roundBottom) {
    auto panel = [&](cairo_t* k) {
        if (roundBottom) {
            cairo_new_sub_path(k);
            cairo_move_to(k, 3.5, top);
            cairo_line_to(k, 16.5, top);
            cairo_line_to(k, 16.5, bottom - 3);
            // Angles grow clockwise with y down, so this arc turns from the right side to the
            // bottom and the next one from the bottom to the left side. Cairo adds the straight
            // line between them.
            cairo_arc(k, 13.5, bottom - 3, 3, 0, kPi / 2);
            cairo_arc(k, 6.5, bottom - 3, 3, kPi / 2, kPi);
            cairo_close_path(k);
        } else {
            cairo_rectangle(k, 3.5, top, 13, bottom - top);
        }
    };
    drawShapeNoOutline(cr, panel, Look{kDoor, 0, pal::ink, 0, {}, 0});
    // The side strips stop 2 units early on a rounded piece, to keep them from sticking out of the
    // corners.
    cairo_rectangle(cr, 3.5, top, 2.2, bottom - top - (roundBottom ? 2 : 0));
    fillWith(cr, lighten(kDoor, 0.3));
    cairo_rectangle(cr, 13.8, top, 2.7, bottom - top - (roundBottom ? 2 : 0));
    fillWith(cr, kDoorDark);
    // side outlines only, so stacked pieces join into one column
    cairo_move_to(cr, 3.5, top - 0.5);
    // On a straight piece the lines run half a unit past both ends, since -0.5 is subtracted. On a
    // rounded piece they stop where the corner arcs begin.
    cairo_line_to(cr, 3.5, bottom - (roundBottom ? 3 : -0.5));
    cairo_move_to(cr, 16.5, top - 0.5);
    cairo_line_to(cr, 16.5, bottom - (roundBottom ? 3 : -0.5));
    strokeWith(cr, pal::ink, 1.3);
    if (roundBottom) {
        cairo_new_path(cr);
        // The same two arcs as in the panel path, stroked as one open line, close the outline at
        // the bottom only.
        cairo_arc(cr, 13.5, bottom - 3, 3, 0, kPi / 2);
        cairo_arc(cr, 6.5, bottom - 3, 3, kPi / 2, kPi);
        strokeWith(cr, pal::ink, 1.3);
    }
}

void drawDoorBody(cairo_t* cr) {
    doorPanel(cr, 0, T, false);
    cairo_move_to(cr, 6.5, 10);
    cairo_line_to(cr, 13.5, 10);
    strokeWith(cr, kDoorDark, 1.0);
    for (double y : {4.0, 16.0}) {
        pathCircle(cr, 10, y, 0.9);
        fillWith(cr, lighten(kDoor, 0.4));
    }
}

void drawDoorTip(cairo_t* cr) {
    // The panel ends at y 17, so the last 3 units of the cell stay clear. The stripes span x 5.7
    // to 13.8, exactly between the light and the dark side strip.
    doorPanel(cr, 0, 17, true);
    hazardStripes(cr, 5.7, 11, 8.1, 3);
}

// Draws the padlock but shows only the part between x0 and x1. The whole lock and its two halves
// come from this one drawing, so the halves fit together and match the lock they replace.
void lockBody(cairo_t* cr, double x0, double x1) {
    cairo_save(cr);
    cairo_rectangle(cr, x0, 0, x1 - x0, T);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 10, 8, 4.2, kPi, 2 * kPi);
    // The shackle is stroked twice along the same arc. The wide ink line sticks out 0.9 units on
    // each side of the steel one and becomes its outline.
    strokeWith(cr, pal::ink, 3.4);
    cairo_new_path(cr);
    cairo_arc(cr, 10, 8, 4.2, kPi, 2 * kPi);
    strokeWith(cr, pal::steel, 1.6);
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 3.2, 7.5, 13.6, 10.5, 2.2); },
              Look{pal::gold, 1.2, pal::ink, 0.9, pal::goldDark, 0.4});
    cairo_restore(cr);
}

void drawLock(cairo_t* cr, int count) {
    // The digit goes on afterwards and outside the clip, so the halves carry no number.
    // addObjectJobs asks for counts 0 to 9.
    lockBody(cr, 0, T);
    TextStyle st;
    st.size = 8.2;
    st.fill = pal::white;
    st.outline = 0.9;
    drawTextCentered(cr, std::to_string(count), 10, 12.9, st);
}

void drawClang(cairo_t* cr, double cx, double cy, double R, int i, Rgba c) {
    double t = i / 7.0;
    // The star starts at 0.35 R and reaches R in frame 7, growing fastest at the start.
    double r = R * (0.35 + 0.65 * std::sqrt(t));
    paintAlpha(cr, 1 - t * 0.85, [&] {
        drawShape(cr, [&](cairo_t* k) { pathStar(k, cx, cy, 8, r, r * 0.45, i * 11); }, Look{c, 0.9, pal::ink});
        pathCircle(cr, cx, cy, r * 0.3);
        fillWith(cr, pal::white);
    });
    for (int k = 0; k < 5; ++k) {
        double a = deg(k * 72 + 18);
        // The rays lie from 0.92 to about 1.32 of r, partly over the star. They fade to nothing by
        // the last frame, while the star still has an alpha of 0.15.
        double d = r * 1.15;
        cairo_move_to(cr, cx + std::cos(a) * d * 0.8, cy + std::sin(a) * d * 0.8);
        cairo_line_to(cr, cx + std::cos(a) * d * 1.15, cy + std::sin(a) * d * 1.15);
    }
    strokeWith(cr, withAlpha(pal::warn, 1 - t), 0.9);
}

// ---- button ----

void drawButton(cairo_t* cr, bool pressed) {
    double h = pressed ? 1.6 : 4.6;
    Rgba c = pressed ? hex(0x5fe36a) : pal::danger;
    // The cap is 2 units taller than h and reaches behind the base, which is drawn after it and
    // hides the overlap. Its top is at y 11.4 when up and 14.4 when pressed.
    drawShape(cr, [&](cairo_t* k) { pathRoundRect(k, 5, 16 - h, 10, h + 2, 2.2); }, Look{c, 1.1, pal::ink, 0.6, {}, 0.5});
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 1.5, 16, 17, 4, 1.4); }, Look{hex(0x6c7683), 1.2, pal::ink, 0.6, hex(0x4b535c)});
}

// ---- hand ----

void drawHand(cairo_t* cr, bool fork) {
    // Flying towards the lower right with the blade leading.
    cairo_save(cr);
    // Cairo applies these to the drawing from the last to the first: up by 1.5, enlarged, turned,
    // then moved to the middle of the canvas. In another order the shift would be scaled or turned
    // differently.
    cairo_translate(cr, 16, 16);
    cairo_rotate(cr, deg(-45));
    cairo_scale(cr, 1.3, 1.3);
    cairo_translate(cr, 0, -1.5);
    // blade or fork along +y (down) in this frame, rotated to point down-right
    if (!fork) {
        drawShape(cr, [](cairo_t* k) {
            cairo_move_to(k, -2.6, 1);
            cairo_line_to(k, 2.6, 1);
            cairo_curve_to(k, 2.8, 8, 1.5, 12, 0, 15);
            cairo_curve_to(k, -1.0, 12, -2.6, 7, -2.6, 1);
            cairo_close_path(k);
        }, Look{pal::steel, 1.0, pal::ink, 0.7, pal::steelDark, 0.5});
    } else {
        drawUnion(cr, [](cairo_t* k) {
            pathRoundRect(k, -1, 1, 2, 8, 0.8);
            pathRoundRect(k, -3.5, 7, 7, 2.4, 1);
            for (double x : {-3.2, -1.1, 1.1, 3.2}) pathRoundRect(k, x - 0.55, 8, 1.1, 7, 0.5);
        }, Look{pal::steel, 0.9, pal::ink, 0.4, pal::steelDark, 0.4});
    }
    // The handle comes after the blade and covers its root at y 1 to 2; the glove comes last and
    // closes over the handle.
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, -1.6, -9, 3.2, 11, 1.2); }, Look{pal::woodDark, 0.9, pal::ink});
    // white cartoon glove gripping the handle
    drawUnion(cr, [](cairo_t* k) {
        pathEllipse(k, 0, -5, 5.6, 4.8);
        pathEllipse(k, -4.5, -2.2, 2.0, 2.8);
        pathRoundRect(k, -3.2, -13, 6.4, 6, 2.5);
    }, Look{hex(0xfaf6ef), 1.1, pal::ink, 0.9, hex(0xd8cfc2), 0.3});
    for (double x : {-2.0, 0.0, 2.0}) {
        cairo_move_to(cr, x, -9.2);
        cairo_line_to(cr, x + 0.3, -6.5);
    }
    strokeWith(cr, withAlpha(pal::ink, 0.6), 0.5);
    cairo_restore(cr);
}

// ---- spinner and dice blade ----

void drawSpinner(cairo_t* cr, int frame) {
    cairo_save(cr);
    cairo_translate(cr, 14, 14);
    // Three frames of 30 degrees make a quarter turn. The cross looks the same every 90 degrees,
    // so going from frame 2 back to frame 0 is just one more step.
    cairo_rotate(cr, deg(frame * 30.0));
    drawUnion(cr, [](cairo_t* k) {
        pathRoundRect(k, -12, -2.6, 24, 5.2, 2.6);
        pathRoundRect(k, -2.6, -12, 5.2, 24, 2.6);
    }, Look{pal::steel, 1.2, pal::ink, 0, {}, 0});
    for (int a = 0; a < 4; ++a) {
        cairo_save(cr);
        cairo_rotate(cr, deg(a * 90));
        pathPolygon(cr, {{8.5, -2.6}, {12.5, -2.6}, {12.5, 2.6}, {8.5, 2.6}});
        fillWith(cr, pal::danger);
        cairo_move_to(cr, 3, -1.2);
        cairo_line_to(cr, 8, -1.2);
        strokeWith(cr, withAlpha(pal::white, 0.7), 0.7);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // The hub is drawn upright after the restore, so its shading does not turn with the arms.
    drawShape(cr, [](cairo_t* k) { pathCircle(k, 14, 14, 3.6); }, Look{pal::danger, 1.0, pal::ink, 0, {}, 0.5});
}

void drawDiceBlade(cairo_t* cr, int frame) {
    const int teeth = 12;
    cairo_save(cr);
    cairo_translate(cr, 21, 21);
    // One tooth takes 30 degrees and a frame turns the blade by a third of that, 10 degrees. After
    // three frames the toothed edge has moved on by one tooth and lines up with the first frame
    // again.
    cairo_rotate(cr, deg(frame * (360.0 / teeth) / 3.0));
    drawShape(cr, [&](cairo_t* k) {
        cairo_new_sub_path(k);
        for (int i = 0; i < teeth; ++i) {
            // a0 and a2 are the valleys at radius 16 and a1 is the point at radius 20, set a
            // little past halfway so that the teeth lean. Each a2 is the next tooth's a0, so only
            // the first tooth needs a move.
            double a0 = deg(i * 360.0 / teeth), a1 = deg((i + 0.55) * 360.0 / teeth), a2 = deg((i + 1) * 360.0 / teeth);
            if (i == 0) cairo_move_to(k, std::cos(a0) * 16, std::sin(a0) * 16);
            cairo_line_to(k, std::cos(a1) * 20, std::sin(a1) * 20);
            cairo_line_to(k, std::cos(a2) * 16, std::sin(a2) * 16);
        }
        cairo_close_path(k);
    }, Look{pal::steel, 1.2, pal::ink, 1.2, pal::steelDark, 0.3});
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, deg(i * 90 + 45));
        pathRoundRect(cr, 5, -1.5, 7, 3, 1.5);
        fillWith(cr, pal::steelDark);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    drawShape(cr, [](cairo_t* k) { pathCircle(k, 21, 21, 5); }, Look{pal::danger, 1.1, pal::ink, 0.6, {}, 0.5});
    pathCircle(cr, 21, 21, 1.5);
    fillWith(cr, pal::ink);
}

// ---- dog houses ----

void drawPad(cairo_t* cr) {
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 0.7, 0.7, 18.6, 18.6, 2.5); },
              Look{hex(0xc9b79c), 1.4, pal::ink, 1.2, hex(0x9c8a70), 0.3});
    // The joints are staggered: the upright lines sit at x 10, 6 and 14 in the three rows, like
    // laid stone.
    cairo_move_to(cr, 1, 7);
    cairo_line_to(cr, 19, 7);
    cairo_move_to(cr, 1, 13.5);
    cairo_line_to(cr, 19, 13.5);
    cairo_move_to(cr, 10, 1);
    cairo_line_to(cr, 10, 7);
    cairo_move_to(cr, 6, 7);
    cairo_line_to(cr, 6, 13.5);
    cairo_move_to(cr, 14, 13.5);
    cairo_line_to(cr, 14, 19);
    strokeWith(cr, hex(0x9c8a70), 0.7);
}

// The kennel, drawn in the cell's frame: x right from the cell's left edge, y up from its top edge
// (the template's origin), on a canvas whose top-left corner is (-kKennelLeft, kKennelTop). It stands
// on the cell's bottom edge (y -20); its roof is flat on top at y 20, the grid line the dog lands on,
// from x -4 to 24, the house's grab box; the flag rises from the right end of the ridge. Frame 0 is
// dark, the last one lit.
constexpr double kKennelLeft = 9, kKennelTop = 32;
// lit and flag run from 0 to 1 and blend colours and height. Sparks appear only while sparkleT is
// strictly between 0 and 1. The offsets below are also the sprite's pivot in addObjectJobs, so the
// origin used for drawing and the pivot stay the same point.
void drawKennel(cairo_t* cr, double lit, double flag, double sparkleT) {
    cairo_save(cr);
    // Cairo's y runs down: the cell's top-left corner at the origin, so a height h is drawn at -h.
    cairo_translate(cr, kKennelLeft, kKennelTop);
    Rgba wall = mix(hex(0xa88f74), hex(0xe0a25a), lit);
    Rgba roof = mix(hex(0x7a6a64), hex(0xd8463c), lit);
    // flag pole on the ridge's right end
    cairo_move_to(cr, 22, -19);
    cairo_line_to(cr, 22, -30);
    strokeWith(cr, pal::ink, 1.3);
    // The flag climbs from 26.5 to 30. It is 4 units tall, so even at its lowest it stays above
    // the roof at 20.
    double fy = -lerp(26.5, 30, flag); // the flag's top edge
    drawShape(cr, [&](cairo_t* k) { pathPolygon(k, {{22.6, fy}, {28.5, fy + 2}, {22.6, fy + 4}}); },
              Look{mix(hex(0x8a8a8a), pal::gold, flag), 0.8, pal::ink});
    // The walls reach up to height 7, behind the eaves at 4, so no gap can open under the roof.
    auto walls = [](cairo_t* k) { pathRoundRect(k, -6, -7, 32, 27, 2); };
    drawShape(cr, walls, Look{wall, 1.5, pal::ink, 1.2, {}, 0.25});
    for (double y : {15.0, 9.0, 3.0}) {
        cairo_move_to(cr, -5, y);
        cairo_line_to(cr, 25, y);
    }
    strokeWith(cr, withAlpha(darken(wall, 0.3), 0.6), 0.6);
    // the roof: overhanging eaves at height 4, a flat ridge cap from 17 to 20
    auto roofShape = [](cairo_t* k) { pathPolygon(k, {{-8.5, -4}, {-4, -17.5}, {24, -17.5}, {28.5, -4}}); };
    drawShape(cr, roofShape, Look{roof, 1.4, pal::ink, 0.9, {}, 0.3});
    for (auto [y, half] : {std::pair{-8.5, 16.5}, std::pair{-13.0, 15.0}}) {
        cairo_move_to(cr, 10 - half, y);
        cairo_line_to(cr, 10 + half, y);
    }
    strokeWith(cr, withAlpha(darken(roof, 0.35), 0.7), 0.7);
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, -5, -20, 30, 3, 1.2); }, Look{darken(roof, 0.2), 1.1, pal::ink});
    // door arch, glowing warm when lit
    auto door = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 4, 20);
        cairo_line_to(k, 4, 10);
        // With y down, the sweep from pi to 2 pi goes over the top and forms the arch from x 4 to
        // 16.
        cairo_arc(k, 10, 10, 6, kPi, 2 * kPi);
        cairo_line_to(k, 16, 20);
        cairo_close_path(k);
    };
    drawShape(cr, door, Look{mix(hex(0x2a211e), hex(0xffcf6a), lit * 0.85), 1.3, pal::ink});
    // bone sign over the door
    drawUnion(cr, [](cairo_t* k) {
        pathRoundRect(k, 5.5, -2.3, 9, 2.6, 1.3);
        for (double x : {5.5, 14.5})
            for (double y : {-2.1, 0.1}) pathCircle(k, x, y, 1.4);
    }, Look{mix(hex(0xcfc8bd), pal::white, lit), 0.7, pal::ink});
    if (lit > 0.05) {
        // The glow's alpha falls to zero at radius 16 and stays there, so painting the whole
        // canvas tints only the area around the door. Cairo keeps its own reference to the
        // pattern, so it can be released once painted.
        cairo_pattern_t* g = cairo_pattern_create_radial(10, 8, 0, 10, 8, 16);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.4, 0.45 * lit);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.4, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    }
    if (sparkleT > 0 && sparkleT < 1) {
        for (int k = 0; k < 5; ++k) {
            double a = deg(k * 72 - 90);
            double d = 10 + 12 * sparkleT;
            sparkle(cr, 10 + std::cos(a) * d, 2 + std::sin(a) * d * 0.8, 2.6 * (1 - sparkleT) + 0.3, pal::gold);
        }
    }
    cairo_restore(cr);
}

// Where the game's dog stands when the wake-up ends: its head object 1 right of and 19 above the
// basket picture's pivot (the middle of the basket's floor line, which the basket template hangs
// on the floor). The last frames with the dog draw it there in its standing pose, so the real dog
// takes over without a jump.
constexpr double kBasketDogX = 1, kBasketDogY = 19;
// Room above the basket for the hop and the sleeping "z".
constexpr double kBasketHeadroom = 40;

// Back rim, cushion, curled dog and front rim are painted in this order, which puts the sleeping
// dog inside the basket. The standing dog comes after the rim and so in front of it. i must be 0
// to 31; the shift for the headroom stays in force to the end.
void drawBasket(cairo_t* cr, int i) {
    // The dog sleeps, wakes, stretches, springs up and drops back to stand in the basket; the last
    // frame shows the empty basket (the real dog stands in front of it from then on).
    cairo_translate(cr, 0, kBasketHeadroom);
    // base is the floor line, 30 units below the shifted origin. The sprite's pivot, 22 across and
    // 30 plus the headroom down, is this same point.
    const double cx = 22, base = 30;
    auto back = [&](cairo_t* k) { pathEllipse(k, cx, base - 9, 19, 6); };
    drawShape(cr, back, Look{pal::woodDark, 1.2, pal::ink});
    pathEllipse(cr, cx, base - 9, 16, 4.4);
    fillWith(cr, hex(0xe86a7a)); // cushion
    double sleep = 1, stretch = 0, rise = 0;
    if (i < 12) sleep = 1;
    else if (i < 18) {
        // Waking takes frames 12 to 17. sleep and stretch use the same curve in opposite
        // directions, so the dog uncurls at the rate at which its eyes open.
        sleep = 1 - smooth((i - 12) / 5.0);
        stretch = smooth((i - 12) / 5.0);
    } else {
        sleep = 0;
        stretch = 1;
        rise = std::min(1.0, (i - 17) / 4.0); // 18..21 spring up out of the curl
    }
    if (i < 22) {
        // One breath takes 6 frames and the "z" below takes 12, so both are back at their start
        // after frame 11.
        double breathe = 0.3 * std::sin(i * kPi / 3);
        double y = base - 12 - 3 * stretch - 16 * std::sin(rise * kPi / 2);
        cairo_save(cr);
        if (rise > 0) {
            // Moving to the dog's point, turning, and moving back makes the dog lean about its own
            // middle. Without the last step it would swing around the canvas origin. At full rise
            // it has moved 4 units right and leans 20 degrees.
            cairo_translate(cr, cx + 4 * rise, y);
            cairo_rotate(cr, deg(-20 * rise));
            cairo_translate(cr, -cx, -y);
        }
        // curled body
        drawBodyPath(cr, {{cx - 9, y + 4}, {cx + 6, y + 4 - stretch * 4}}, 0.8 + 0.02 * breathe);
        HeadPose p;
        p.eyesOpen = 1 - sleep;
        p.happyEyes = 0;
        p.earSwing = -10 * stretch;
        p.mouthOpen = (i >= 13 && i <= 16) ? 0.5 : 0;
        drawDogHead(cr, cx - 8 + 3 * stretch, y - 1 - 2 * stretch + breathe * 0.3, 7.5, p);
        cairo_restore(cr);
        // The letter drifts 6 units right and 8 up over 12 frames, then starts again, and stops
        // once the dog is more than half awake.
        if (sleep > 0.5) {
            TextStyle st;
            st.size = 5.5;
            st.fill = pal::white;
            st.outline = 0.6;
            double zt = (i % 12) / 12.0;
            drawText(cr, "z", cx - 1 + 6 * zt, base - 22 - 8 * zt, st);
        }
    }
    // The dog lands at 26 and the basket gives a little under it.
    double bounce = i >= 26 && i < 31 ? 0.6 * std::sin((i - 26) * kPi / 2.5) * (31 - i) / 5.0 : 0;
    // The bounce goes into the rim's height but not the curve near the floor, so the basket gives
    // without sliding. It is 0 in frame 26, about 0.46 down in 27 and slightly up in 29 and 30,
    // dying out by 31.
    auto front = [&](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, cx - 20, base - 10 + bounce);
        cairo_curve_to(k, cx - 19, base + 1, cx + 19, base + 1, cx + 20, base - 10 + bounce);
        cairo_curve_to(k, cx + 12, base - 5 + bounce, cx - 12, base - 5 + bounce, cx - 20, base - 10 + bounce);
        cairo_close_path(k);
    };
    drawShape(cr, front, Look{pal::wood, 1.3, pal::ink, 1.0, pal::woodDark, 0.25});
    for (double x = cx - 15; x <= cx + 15; x += 5) {
        cairo_move_to(cr, x, base - 7 + bounce * 0.5);
        cairo_line_to(cr, x + 1.5, base - 1);
    }
    strokeWith(cr, withAlpha(pal::woodDark, 0.8), 0.8);
    if (i >= 22 && i < 31) {
        // Standing, in front of the rim as the game draws the dog: dropping in from the top of the
        // hop (22..25), a squash as it lands (26, 27), then the pose the real dog takes over.
        StandingPose p;
        // A quarter cosine, slow at first and then faster like a fall: 14.8 units above the
        // standing place in frame 22, then 11.3, 6.1 and 0 in frame 25.
        double drop = i <= 25 ? 16 * std::cos((i - 21) / 4.0 * kPi / 2) : 0;
        // Wide and low, then narrow and tall. From frame 28 on the pose is left at its defaults,
        // which makes it the plain standing pose.
        if (i == 26) p.squashX = 1.08, p.squashY = 0.9;
        if (i == 27) p.squashX = 0.97, p.squashY = 1.04;
        // The ears trail the fall, from -14 in frame 22 to -3.5 in frame 25.
        if (i <= 25) p.head.head.earSwing = -14 * (1 - (i - 22) / 4.0);
        drawStandingDog(cr, cx + kBasketDogX, base - kBasketDogY - drop, p);
    }
}

void drawBigHouse(cairo_t* cr) {
    // 140 x 118 units; pivot at the middle of its floor line.
    const double W = 140;
    auto walls = [](cairo_t* k) { pathRoundRect(k, 12, 44, 116, 72, 5); };
    drawShape(cr, walls, Look{hex(0xf2b45e), 2.2, pal::ink, 2.5, hex(0xd08a3a), 0.25});
    // Board lines go on before the roof, door, sign and windows, which then cover them.
    for (double y = 56; y < 116; y += 12) {
        cairo_move_to(cr, 14, y);
        cairo_line_to(cr, 126, y);
    }
    strokeWith(cr, withAlpha(hex(0xc07a30), 0.6), 1.0);
    auto roof = [&](cairo_t* k) { pathPolygon(k, {{2, 50}, {W / 2, 4}, {W - 2, 50}, {W - 12, 54}, {W / 2, 16}, {12, 54}}); };
    drawShape(cr, roof, Look{hex(0x3f7fe8), 2.2, pal::ink, 1.6, {}, 0.3});
    auto door = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 48, 116);
        cairo_line_to(k, 48, 80);
        cairo_arc(k, 70, 80, 22, kPi, 2 * kPi);
        cairo_line_to(k, 92, 116);
        cairo_close_path(k);
    };
    drawShape(cr, door, Look{hex(0x3b2418), 2.0, pal::ink});
    cairo_pattern_t* g = cairo_pattern_create_radial(70, 100, 0, 70, 100, 30);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.8, 0.4, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.4, 0);
    // The glow is filled through the door's own path, so the light stays inside the doorway
    // although its circle is wider. Setting the source first is fine, because the path is kept
    // separately.
    cairo_set_source(cr, g);
    door(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    TextStyle st;
    st.size = 11;
    st.fill = pal::white;
    st.outline = 1.2;
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 40, 30, 60, 16, 4); }, Look{pal::wood, 1.5, pal::ink, 1.0, {}, 0.3});
    drawTextCentered(cr, "HOME", 70, 38, st);
    for (double x : {26.0, 114.0}) {
        drawShape(cr, [&](cairo_t* k) { pathCircle(k, x, 80, 9); }, Look{hex(0x8ed8ef), 1.6, pal::ink, 0, {}, 0.5});
        cairo_move_to(cr, x - 9, 80);
        cairo_line_to(cr, x + 9, 80);
        cairo_move_to(cr, x, 71);
        cairo_line_to(cr, x, 89);
        strokeWith(cr, pal::ink, 1.2);
    }
}

void drawRainbow(cairo_t* cr, int frame) {
    // 150 x 80, looping over 165 frames: colour bands breathe and stars ride along the arc.
    const double cx = 75, cy = 80, n = 165.0;
    const Rgba bands[] = {hex(0xff5a5a), hex(0xffa54a), hex(0xffe25a), hex(0x6fdc6a), hex(0x4ab2ff), hex(0x9a6cf0)};
    // The motions that use ph or frame / n make whole numbers of cycles in 165 frames: 2 for the
    // bands and the shimmer, 3 for the star positions and 9 for their twinkle. A fractional count
    // would make the loop jump at its end.
    double ph = 2 * kPi * frame / n;
    for (int i = 0; i < 6; ++i) {
        // Radii run from 72 down to 41 in steps of 6.2, while the lines are 6.6 wide, so
        // neighbouring bands overlap slightly at rest. The offset by i lets the movement ripple
        // through them.
        double r = 72 - i * 6.2 + 0.8 * std::sin(ph * 2 + i * 0.7);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, kPi, 2 * kPi);
        setColor(cr, withAlpha(bands[i], 0.85));
        cairo_set_line_width(cr, 6.6);
        // Butt caps end the bands flat at y 80, the bottom edge of the canvas.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(cr);
    }
    // soft shimmer band running along the arc
    for (int k = 0; k < 2; ++k) {
        // Two shimmers travel from the left foot over the top to the right, half an arc apart.
        // fmod sends each back to the left when it arrives.
        double a = kPi + kPi * std::fmod(frame / n * 2 + k * 0.5, 1.0);
        // a soft-edged glow: thin slices whose strength falls off from the middle
        for (int sl = -6; sl <= 6; ++sl) {
            // The strength falls from 1 in the middle slice to about 0.05 at the sixth on either
            // side. With radius 56 and width 36 a slice spans radii 38 to 74, nearly the full
            // depth of the colours.
            double w = std::exp(-sl * sl / 12.0);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, 56, a + sl * 0.022 - 0.012, a + sl * 0.022 + 0.012);
            setColor(cr, withAlpha(pal::white, 0.32 * w));
            cairo_set_line_width(cr, 36);
            cairo_stroke(cr);
        }
    }
    for (int k = 0; k < 5; ++k) {
        double u = std::fmod(frame / n * 3 + k / 5.0, 1.0);
        double a = kPi + kPi * u;
        // The product modulo 10 gives 0, 7, 4, 1, 8 for the five stars, so they ride at scattered
        // but fixed radii from 46 to 65.2.
        double r = 46 + 24 * ((k * 37) % 10) / 10.0;
        double tw = 0.5 + 0.5 * std::sin(ph * 9 + k);
        sparkle(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 2 + 2.5 * tw, withAlpha(pal::white, 0.9));
    }
}

void drawImpact(cairo_t* cr, int i) {
    double t = i / 9.0;
    // The radius grows from 6 to 17 and stays within the 18-unit half canvas.
    double r = 6 + 11 * std::sqrt(t);
    // The fade is slow at first, alpha 0.8 in frame 4, and complete in frame 9, so the last
    // picture is fully transparent.
    paintAlpha(cr, 1 - t * t, [&] {
        drawShape(cr, [&](cairo_t* k) { pathStar(k, 18, 18, 9, r, r * 0.5, i * 7); }, Look{pal::warn, 1.2, pal::ink});
        drawShape(cr, [&](cairo_t* k) { pathStar(k, 18, 18, 9, r * 0.6, r * 0.32, i * 7 + 20); }, Look{pal::danger, 0});
        pathCircle(cr, 18, 18, r * 0.25);
        fillWith(cr, pal::white);
    });
}

} // namespace

// Appends eight jobs: three for the objects atlas and five for the rainbow. Draw callbacks take
// their frame values by copy and so do not depend on the loop variables.
void addObjectJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"objects", [] {
        SpriteList out;
        for (int i = 0; i < 12; ++i) {
            double bob = 0.6 * std::sin(2 * kPi * i / 12);
            // The corner sparkle swells and fades over frames 3 to 7: the sine is 0 at both ends
            // and 1 in frame 5.
            double shine = (i >= 3 && i <= 7) ? std::sin((i - 3) * kPi / 4) : 0;
            // Frames 0 to 5 give -1, -0.6, -0.2, 0.2, 0.6 and 1. drawGem needs more than -1, so
            // the band shows in frames 1 to 5; the -2 afterwards switches it off.
            double glint = i < 6 ? -1 + i / 2.5 : -2;
            out.push_back(makeSprite(frameName("gem/small_", i), T, T, kObjPpu * 1.4, 10, 10, [=](cairo_t* cr) {
                drawGem(cr, 10, 10 + bob, 1.0, pal::cyan, pal::cyanDark, shine, glint);
            }));
            // Twice the canvas, gem size and bob of the small gem, so both move in the same
            // proportion.
            out.push_back(makeSprite(frameName("gem/big_", i), 2 * T, 2 * T, kObjPpu * 1.2, T, T, [=](cairo_t* cr) {
                drawGem(cr, 20, 20 + bob * 2, 2.0, pal::violet, pal::violetDark, shine, glint);
            }));
            out.push_back(makeSprite(frameName("gem/small_collect_", i), 32, 32, kObjPpu, 16, 16,
                                     [=](cairo_t* cr) { drawGemCollect(cr, 16, 16, 1.0, pal::cyan, pal::cyanDark, i); }, true));
            out.push_back(makeSprite(frameName("gem/big_collect_", i), 64, 64, kObjPpu, 32, 32,
                                     [=](cairo_t* cr) { drawGemCollect(cr, 32, 32, 2.0, pal::violet, pal::violetDark, i); }, true));
            // Room around the 32-unit burst for the key, which grows as it jumps.
            out.push_back(makeSprite(frameName("key/collect_", i), 40, 40, kObjPpu, 20, 20, [=](cairo_t* cr) {
                // the key jumps, spins once and bursts into gold sparks
                cairo_translate(cr, 4, 4);
                double t = i / 11.0;
                cairo_new_path(cr);
                cairo_arc(cr, 16, 16, 3 + 11 * std::sqrt(t), 0, 2 * kPi);
                setColor(cr, withAlpha(lighten(pal::gold, 0.4), 1 - t));
                cairo_set_line_width(cr, 1.6 * (1 - t) + 0.2);
                cairo_stroke(cr);
                if (t < 0.75) {
                    double k = t / 0.75;
                    paintAlpha(cr, 1 - k * k, [&] {
                        cairo_translate(cr, 16, 16 - 5 * k);
                        // The horizontal scale follows a cosine through negative values, which
                        // mirrors the key halfway and reads as a spin. A scale of exactly 0 would
                        // be an invalid matrix in Cairo. It would occur at k = 0.25 or 0.75, and
                        // the twelve frames only come near, with 0.24 and 0.73. Check this when
                        // changing the frame count.
                        cairo_scale(cr, std::cos(k * 2 * kPi) * (1 + 0.3 * k), 1 + 0.3 * k);
                        // Puts the middle of the 20-unit key cell on the origin, so it spins and
                        // grows about its centre.
                        cairo_translate(cr, -10, -10);
                        drawKey(cr, -1);
                    });
                }
                for (int k = 0; k < 6; ++k) {
                    double a = deg(k * 60 + 15), d = 2 + 11 * t;
                    sparkle(cr, 16 + std::cos(a) * d, 16 + std::sin(a) * d, 2.2 * (1 - t) + 0.1, withAlpha(pal::gold, 1 - t * 0.8));
                }
            }, true));
        }
        for (int i = 0; i < 9; ++i) // 0..7 glint, 8 rests
            out.push_back(makeSprite(frameName("key/key_", i), T, T, kObjPpu * 1.4, 10, 10,
                                     [i](cairo_t* cr) { drawKey(cr, i < 8 ? i / 7.0 : -1); }));
        return out;
    }});
    jobs.push_back({"objects", [] {
        SpriteList out;
        out.push_back(makeSprite("crusher/top", 60, 40, kObjPpu, 0, 0, drawCrusherTop));
        out.push_back(makeSprite("crusher/bottom", 60, 20, kObjPpu, 0, 0, drawCrusherBottom));
        for (int i = 0; i < 14; ++i)
            out.push_back(makeSprite(frameName("crusher/puff_", i), 16, 16, kObjPpu, 8, 8, [i](cairo_t* cr) { drawDust(cr, i); }, true));
        out.push_back(makeSprite("knife/mount", T, T, kObjPpu, 0, 0, drawKnifeMount));
        // The shaft and the tip have the same width, scale and pivot, the middle of the top edge,
        // so they line up when one is placed below the other.
        out.push_back(makeSprite("knife/blade_shaft", 12, 1, kObjPpu * 2, 6, 0, drawBladeShaft));
        out.push_back(makeSprite("knife/blade_tip", 12, 10, kObjPpu * 2, 6, 0, drawBladeTip));
        for (int i = 0; i < 5; ++i) {
            out.push_back(makeSprite(frameName("flame/box_", i), T, T, kObjPpu, 0, 0, [i](cairo_t* cr) { drawFlameBox(cr, i); }));
            out.push_back(makeSprite(frameName("flame/body_", i), T, T, kObjPpu, 0, 0, [i](cairo_t* cr) { drawFlamePiece(cr, i, false); }));
            // The tip canvas is 5 units taller and its pivot lies 5 units down, so the pivot still
            // falls on the cell's top left corner while the flame licks above it.
            out.push_back(makeSprite(frameName("flame/tip_", i), T, T + 5, kObjPpu, 0, 5, [i](cairo_t* cr) { drawFlamePiece(cr, i, true); }));
        }
        out.push_back(makeSprite("flame/ignition", 24, 24, kObjPpu, 12, 12, drawIgnition));
        out.push_back(makeSprite("door/end_00", T, T, kObjPpu, 0, 0, [](cairo_t* cr) { drawDoorEnd(cr, false); }));
        out.push_back(makeSprite("door/end_01", T, T, kObjPpu, 0, 0, [](cairo_t* cr) { drawDoorEnd(cr, true); }));
        out.push_back(makeSprite("door/body", T, T, kObjPpu, 0, 0, drawDoorBody));
        out.push_back(makeSprite("door/tip", T, T, kObjPpu, 0, 0, drawDoorTip));
        for (int n = 0; n <= 9; ++n)
            out.push_back(makeSprite("door/lock_" + std::to_string(n), T, T, kObjPpu, 0, 0, [n](cairo_t* cr) { drawLock(cr, n); }));
        out.push_back(makeSprite("door/lock_half_0", 10, T, kObjPpu, 5, 10, [](cairo_t* cr) { lockBody(cr, 0, 10); }));
        out.push_back(makeSprite("door/lock_half_1", 10, T, kObjPpu, 5, 10, [](cairo_t* cr) {
            // The right half of the lock moves left by 10 so that it falls inside the 10-unit
            // canvas. The clip moves with it, as it is set after the shift.
            cairo_translate(cr, -10, 0);
            lockBody(cr, 10, 20);
        }));
        for (int i = 0; i < 8; ++i) {
            // The rays reach about 1.35 R from the middle.
            out.push_back(makeSprite(frameName("door/clang_", i), 34, 34, kObjPpu, 17, 17,
                                     [i](cairo_t* cr) { drawClang(cr, 17, 17, 12, i, pal::warn); }, true));
            out.push_back(makeSprite(frameName("hand/clang_", i), 24, 24, kObjPpu, 12, 12,
                                     [i](cairo_t* cr) { drawClang(cr, 12, 12, 9, i, pal::white); }, true));
        }
        out.push_back(makeSprite("button/button_00", T, T, kObjPpu, 0, 0, [](cairo_t* cr) { drawButton(cr, false); }));
        out.push_back(makeSprite("button/button_01", T, T, kObjPpu, 0, 0, [](cairo_t* cr) { drawButton(cr, true); }));
        out.push_back(makeSprite("hand/knife", 32, 32, kObjPpu, 16, 16, [](cairo_t* cr) { drawHand(cr, false); }));
        out.push_back(makeSprite("hand/fork", 32, 32, kObjPpu, 16, 16, [](cairo_t* cr) { drawHand(cr, true); }));
        for (int i = 0; i < 3; ++i) {
            out.push_back(makeSprite(frameName("spinner/spinner_", i), 28, 28, kObjPpu, 14, 14, [i](cairo_t* cr) { drawSpinner(cr, i); }));
            out.push_back(makeSprite(frameName("dice_blade/blade_", i), 42, 42, kObjPpu, 21, 21, [i](cairo_t* cr) { drawDiceBlade(cr, i); }));
        }
        for (int i = 0; i < 10; ++i)
            out.push_back(makeSprite(frameName("impact/impact_", i), 36, 36, kObjPpu, 18, 18, [i](cairo_t* cr) { drawImpact(cr, i); }, true));
        return out;
    }});
    jobs.push_back({"objects", [] {
        SpriteList out;
        out.push_back(makeSprite("doghouse/pad", T, T, kObjPpu, 0, 0, drawPad));
        for (int i = 0; i < 38; ++i) {
            double t = i / 37.0;
            // Full light is reached at t of about 0.71, near frame 27. The input goes on to 1.4,
            // and the flag's runs from -0.33 to 1.33, so this relies on smooth to hold its end
            // values.
            double lit = i == 0 ? 0 : smooth(t * 1.4);
            double flag = smooth((t - 0.2) / 0.6);
            // The value lies between 0 and 1 in frames 13 to 35, and the sparks show only there.
            // The first and last frames have none, so the house rests cleanly in both states.
            double sp = i == 0 ? 0 : (t - 0.35) / 0.6;
            if (i == 37) sp = 0;
            out.push_back(makeSprite(frameName("doghouse/house_", i), 38, 52, kObjPpu, kKennelLeft, kKennelTop,
                                     [=](cairo_t* cr) { drawKennel(cr, lit, i == 0 ? 0 : flag, sp); }));
        }
        for (int i = 0; i < 32; ++i)
            out.push_back(makeSprite(frameName("dog_basket/basket_", i), 44, 60 + kBasketHeadroom, kObjPpu, 22,
                                     30 + kBasketHeadroom,
                                     [i](cairo_t* cr) { drawBasket(cr, i); }, true));
        // The house picture goes into the objects atlas despite its name; only the rainbow frames
        // are sent to the atlas called big_dog_house.
        out.push_back(makeSprite("big_dog_house/house", 140, 118, kObjPpu * 0.8, 70, 116, drawBigHouse));
        return out;
    }});
    // Splits the 165 frames into five jobs of 33, so that several threads can share the work.
    // Names use the full frame number, so the sequence does not depend on which job finishes
    // first.
    for (int chunk = 0; chunk < 165; chunk += 33) {
        jobs.push_back({"big_dog_house", [chunk] {
            SpriteList out;
            for (int i = chunk; i < std::min(165, chunk + 33); ++i)
                out.push_back(makeSprite(frameName("big_dog_house/rainbow_", i), 150, 80, 1.6, 75, 80,
                                         [i](cairo_t* cr) { drawRainbow(cr, i); }, true));
            return out;
        }});
    }
}

} // namespace tw::assetgen
