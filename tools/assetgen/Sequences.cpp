// The picture sequences of the intro, title and ending scenes. Each frame holds only what moves,
// on transparency, around the same centre as its scene's backdrop; held frames repeat one picture
// (the atlas stores it once), so a scene's sequence stays small in memory.
#include "tools/assetgen/DogArt.h"
#include "tools/assetgen/Families.h"
#include "tools/assetgen/Rng.h"

#include <cmath>

namespace tw::assetgen {

namespace {

// Collects everything draw() paints in a group and blends it once, so overlapping shapes inside do
// not show through each other. With a at 0 or below, draw() is not called at all.
void paintAlpha(cairo_t* cr, double a, const std::function<void()>& draw) {
    if (a <= 0) return;
    cairo_push_group(cr);
    draw();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, clamp01(a));
}

// Four points at distance r, joined by curves whose control points sit 0.12 r from the centre on
// both axes; that pulls the sides inward. For r = 4 they lie 0.48 off the centre.
void sparkle(cairo_t* cr, double x, double y, double r, Rgba c) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
    cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
    cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
    cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
    cairo_close_path(cr);
    fillWith(cr, c);
}

// Letters of a word laid out from its centre; returns each letter's centre x.
std::vector<double> letterCentres(const std::string& word, const TextStyle& st, double cx) {
    double total = textWidth(word, st);
    std::vector<double> out;
    double x = cx - total / 2;
    // One entry per character, spaces included, so callers can index the result with the same i as
    // the word. The style must be the one the letters are drawn with, or the spacing will not fit.
    for (size_t i = 0; i < word.size(); ++i) {
        double w = textWidth(word.substr(i, 1), st);
        out.push_back(x + w / 2);
        x += w + st.tracking;
    }
    return out;
}

// The origin moves to the middle of the letter's baseline before scaling, so sx and sy stretch the
// letter about its foot: it grows upward while its baseline stays put.
void chunkyLetter(cairo_t* cr, const std::string& ch, double cx, double baseline, const TextStyle& st, double sx,
                  double sy, Rgba top, Rgba bottom) {
    double w = textWidth(ch, st);
    cairo_save(cr);
    cairo_translate(cr, cx, baseline);
    cairo_scale(cr, sx, sy);
    cairo_new_path(cr);
    textPath(cr, ch, -w / 2, 0, st);
    setColor(cr, pal::ink);
    // Half of the stroke falls inside the letter and the fill covers it, so an outline of 2.2 is
    // stroked 4.4 wide to leave 2.2 showing. The path is preserved for that fill.
    cairo_set_line_width(cr, st.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -st.size * 0.75, 0, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context keeps its own reference to the gradient while it is the source; this releases
    // the one taken at creation.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// ---------------- studio intro: 240 x 120 units around the centre ----------------

constexpr double kIntroW = 340, kIntroH = 170;

// Two stages: up to f = 55 a ball or head at the left end, then the stretched body, the letters
// and the travelling head. Every position derives from f alone, so frames can be drawn in any
// order. The caller passes at most 108.
void drawIntroFrame(cairo_t* cr, int f) {
    // drawn at 240 x 120 and enlarged to fill the canvas
    cairo_translate(cr, kIntroW / 2, kIntroH / 2);
    // Both axes use the width ratio, 340 / 240, so circles stay round; 120 units of height then
    // become exactly the canvas's 170.
    cairo_scale(cr, kIntroW / 240.0, kIntroW / 240.0);
    cairo_translate(cr, -120, -60);
    const double cx = 120, cy = 60 + 6;
    TextStyle st;
    st.size = 30;
    st.outline = 2.2;
    st.tracking = 1.5;
    const std::string word = "VORNALE";
    auto xs = letterCentres(word, st, cx + 4);
    const double bodyY = cy + 9;
    const double left = xs.front() - 16, right = xs.back() + 16;
    // 0-19: an orange ball drops and bounces; 20-55: ears pop out, it looks around
    // 56-90: it stretches right along the baseline (stretch sound at 62) while letters rise
    // 91: the head snaps onto the end (grab); 96 on: the logo pops and settles.
    if (f < 56) {
        double y, sq = 1;
        if (f < 20) {
            double t = f / 19.0;
            y = cy - 60 + 60 * std::abs(std::cos(t * kPi * 1.5)) * (1 - t) * -1 + 60 * (1 - (1 - t) * (1 - t)) - 60;
            // At f = 0 the ball is at cy - 70 = -4, its centre just above the canvas. The factor
            // (1 - t) makes the rebounds shrink, and at f = 19 it lands on bodyY - 7 = 68, the
            // height the next branch holds.
            y = lerp(cy - 70, bodyY - 7, 1 - std::abs(std::cos(t * 2.2 * kPi)) * (1 - t));
            sq = (f == 6 || f == 13) ? 0.75 : 1;
        } else {
            y = bodyY - 7;
            sq = 1 + 0.05 * std::sin(f * 0.8);
        }
        double pop = clamp01((f - 22) / 6.0);
        HeadPose p;
        p.earLiftL = p.earLiftR = 0.4 * (1 - pop);
        p.lookX = f > 32 && f < 44 ? -0.8 : (f >= 44 ? 0.8 : 0);
        p.eyesOpen = f < 24 ? 0 : 1;
        p.squashY = sq;
        // Width makes up for height: a squash of 0.75 gives a width of 1.25.
        p.squashX = 2 - sq;
        double x = left;
        // pop is 0 up to f = 22, which keeps the plain ball; f = 23 is the first frame with a
        // head, its eyes still shut, and the ear lift reaches 0 at f = 28.
        if (pop <= 0) {
            drawShape(cr, [&](cairo_t* c) { pathEllipse(c, x, y + 2, 8 * (2 - sq), 8 * sq); },
                      Look{pal::coat, 1.4, pal::ink, 1.2, pal::coatDark, 0.45});
        } else {
            drawDogHead(cr, x, y, 8.5, p);
        }
        return;
    }
    // The argument reaches 1 at f = 90 and goes on to 1.53 at f = 108, so the head rests at the
    // right end only while smooth() holds 1 beyond its range.
    double stretch = smooth((f - 56) / 34.0);
    double headX = lerp(left, right, stretch);
    bool settled = f >= 96;
    double pop = settled ? easeOutElastic((f - 96) / 12.0) : 0;
    // the body is the baseline under the word
    drawLegs(cr, left - 2, bodyY, 170, false);
    // Drawn before the letters and the head, so that both lie over the body.
    drawBodyPath(cr, {{left, bodyY}, {headX, bodyY}}, 0.8);
    for (size_t i = 0; i < word.size(); ++i) {
        // A letter starts to rise when the head is 6 units short of its centre and is full once
        // the head is 8 past it: a centre at 100 means 94 to 108. The head stops 16 past the last
        // centre, so the last letter completes too.
        double appear = clamp01((headX - xs[i] + 6) / 14.0);
        if (appear <= 0) continue;
        // After settling, the letters wobble by up to about 0.12 of their height, out of step
        // because i is part of the sine; the wobble dies away as pop nears 1 at f = 108.
        double sy = easeOutBack(appear, 2.5) * (settled ? 1 + 0.12 * (1 - pop) * std::sin(i + f) : 1);
        chunkyLetter(cr, word.substr(i, 1), xs[i], bodyY - 8, st, 1, sy, hex(0xffd978), pal::coat);
    }
    HeadPose p;
    p.yaw = 1;
    p.earSwing = 25;
    p.mouthOpen = (f >= 91 && f < 96) ? 0.0 : 0.2;
    p.grit = f >= 91 && f < 96;
    p.tongue = settled ? 0.6 : 0;
    p.eyesOpen = settled ? 1 : 0.9;
    p.happyEyes = 1;
    // Must follow the general pose above, since from f = 96 these values replace the eyes and
    // mouth set there.
    if (settled) {
        p.eyesOpen = 0.02;
        p.mouthOpen = 0.35;
    }
    drawDogHead(cr, headX + 6, bodyY - 6, 8.5, p);
    // The burst grows while it fades: t takes 0, 0.25, 0.5 and 0.75, and the condition ends it
    // before it would be fully transparent.
    if (f >= 91 && f < 95) {
        double t = (f - 91) / 4.0;
        drawShape(cr, [&](cairo_t* c) { pathStar(c, headX + 18, bodyY - 4, 8, 8 + 6 * t, 3, 0); },
                  Look{withAlpha(pal::white, 1 - t), 0.8, withAlpha(pal::warn, 1 - t)});
    }
    if (settled) {
        TextStyle small;
        small.size = 9;
        small.fill = pal::ink;
        small.outline = 0;
        small.tracking = 3;
        // Nothing is drawn at f = 98, where the opacity is still 0; the line is fully opaque from
        // f = 104.
        paintAlpha(cr, clamp01((f - 98) / 6.0), [&] { drawTextCentered(cr, "GAMES", cx + 4, bodyY + 16, small); });
        for (int k = 0; k < 6; ++k) {
            double t = clamp01((f - 96) / 14.0);
            // Six sparkles 60 degrees apart move outward; the factors 1.4 and 0.5 below flatten
            // their circle into a wide ellipse around the word.
            double a = deg(k * 60 - 60);
            double d = 30 + 60 * t;
            if (t < 1) sparkle(cr, cx + std::cos(a) * d * 1.4, cy - 6 + std::sin(a) * d * 0.5, 4 * (1 - t), pal::gold);
        }
    }
}

// Paints the 400 by 220 canvas set up in addSequenceJobs. The farthest corner is about 230 from
// the gradient's centre, within its radius of 260, so the colour is still changing at the edges.
void drawIntroBackdrop(cairo_t* cr) {
    cairo_pattern_t* g = cairo_pattern_create_radial(200, 112, 10, 200, 112, 260);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.98, 0.93);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.98, 0.86, 0.70);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// ---------------- title: 300 x 130 units ----------------

constexpr double kTitleW = 340, kTitleH = 130;

// Expects f from 0 to 69. The running dog, the letters and the final bounce overlap in time, so
// each is computed from f separately instead of in exclusive stages.
void drawTitleFrame(cairo_t* cr, int f) {
    const double cx = kTitleW / 2;
    TextStyle st;
    st.size = 46;
    st.outline = 3;
    st.tracking = -1;
    const std::string word = "Tumblewag";
    auto xs = letterCentres(word, st, cx - 14);
    const double bodyY = 96, left = xs.front() - 24, right = xs.back() + 22;
    // 0-24: the dog runs in and stretches across (stretch sound at 25); 25-56: the letters spring
    // up out of its back one after another; 57: the title pops (appear sound); 58-69 it settles.
    double run = smooth(f / 24.0);
    double headX = lerp(-10, right, run);
    // The tail trails the head by 30 until f = 12, then eases toward its resting place. The blend
    // starts at weight 0 on that frame, so the body does not jump where the two formulas meet.
    double tailX = f < 12 ? headX - 30 : lerp(headX - 30, left, smooth((f - 12) / 12.0));
    if (f >= 24) tailX = left;
    double settle = f >= 57 ? (f - 57) / 12.0 : 0;
    // A damped swing of one and a half periods: 1 at f = 57, fading toward 0.
    double bounce = f >= 57 ? std::exp(-4 * settle) * std::cos(settle * 3 * kPi) : 0;
    // At f = 69 the formula would still give about -0.018; forcing 0 makes the held frame show the
    // letters at their exact size.
    if (f == 69) bounce = 0;
    drawLegs(cr, tailX - 2, bodyY, 160 + (f % 4) * 8, false);
    drawBodyPath(cr, {{tailX, bodyY}, {headX - 4, bodyY}}, 1.0);
    for (size_t i = 0; i < word.size(); ++i) {
        // Letter 0 first shows at f = 26. The last one, i = 8, starts at 50.6 and would need until
        // 58.6, but from f = 57 the bounce sets the size of all letters, so it has to be on its
        // way by then.
        double start = 25 + i * 3.2;
        double t = clamp01((f - start) / 8.0);
        if (t <= 0) continue;
        double sy = easeOutBack(t, 3.0);
        // Tall letters get narrower, short ones wider. The floor of 0.3 avoids dividing by a value
        // near zero as a letter emerges and limits the width to about 1.83 times normal.
        double sx = 1 / std::sqrt(std::max(0.3, sy));
        if (f >= 57) {
            // Neighbours move in opposite directions: at f = 57 even letters are 1.22 high and
            // 0.88 wide, odd ones 0.78 high and 1.12 wide.
            sy = 1 + 0.22 * bounce * (i % 2 ? -1 : 1);
            sx = 1 - 0.12 * bounce * (i % 2 ? -1 : 1);
        }
        chunkyLetter(cr, word.substr(i, 1), xs[i], bodyY - 8, st, sx, sy, hex(0xffd978), pal::coat);
    }
    HeadPose p;
    p.yaw = f < 57 ? 1 : 0.55;
    p.earSwing = f < 25 ? 35 : 20;
    p.mouthOpen = 0.3;
    p.tongue = f >= 57 ? 0.7 : 0.3;
    drawDogHead(cr, headX + 8, bodyY - 8 - 4 * bounce, 12, p);
    // The last drawn frame is f = 65, where t is 8/9, so the sparkles end just before their size
    // would reach 0.
    if (f >= 57 && f < 66) {
        double t = (f - 57) / 9.0;
        for (int k = 0; k < 8; ++k) {
            double a = deg(k * 45 + 10);
            sparkle(cr, cx + std::cos(a) * (60 + 90 * t), 60 + std::sin(a) * (25 + 40 * t), 6 * (1 - t), pal::white);
        }
    }
}

// Painted from back to front: sky, rays, clouds, far hill, near hill, ground. Changing that order
// changes what covers what.
void drawTitleBackdrop(cairo_t* cr) {
    const double W = 400, H = 220;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.40, 0.76, 0.94);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.80, 0.93, 0.96);
    cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.93, 0.78);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // sun rays behind the title
    cairo_save(cr);
    cairo_translate(cr, W / 2, 80);
    for (int i = 0; i < 16; ++i) {
        // The rotation adds up from pass to pass, so the same triangle lands 22.5 degrees further
        // each time and 16 of them close the circle. Its length of 260 exceeds the 244 to the
        // farthest corner.
        cairo_rotate(cr, 2 * kPi / 16);
        pathPolygon(cr, {{0, 0}, {-14, -260}, {14, -260}});
        fillWith(cr, withAlpha(pal::white, 0.12));
    }
    cairo_restore(cr);
    // The clouds stay where a 4:3 screen still shows them whole: the backdrop covers the view, so
    // a narrow screen sees only its middle 283 units.
    Rng rng("title clouds");
    for (int i = 0; i < 5; ++i) {
        // The values are drawn in the order x, y, s, and another order would move every cloud. The
        // widest reach is 106 + 2.3 * 14 = 138.2 from the middle, inside the 141.5 that a narrow
        // screen shows.
        double x = rng.range(W / 2 - 106, W / 2 + 106), y = rng.range(20, 90), s = rng.range(8, 14);
        // The group lets the finished cloud be blended once at 0.75, as one even shape.
        cairo_push_group(cr);
        for (auto [dx, dy, r] : {std::tuple{-1.2, 0.3, 1.0}, {0.0, -0.3, 1.3}, {1.3, 0.2, 1.0}}) pathCircle(cr, x + dx * s, y + dy * s, r * s);
        fillWith(cr, pal::white);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.75);
    }
    // Traces a sine ridge in 101 points and closes it along the bottom edge, so the fill reaches
    // down to H. k counts half waves across the width: 3 gives one and a half. The path is kept
    // after filling for the outline.
    auto hill = [&](double base, double amp, double k, double ph, Rgba c) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, H);
        for (int i = 0; i <= 100; ++i) {
            double x = W * i / 100.0;
            cairo_line_to(cr, x, base - amp * std::sin(x / W * k * kPi + ph));
        }
        cairo_line_to(cr, W, H);
        cairo_close_path(cr);
        fillKeep(cr, c);
        strokeWith(cr, darken(c, 0.15), 1.2);
    };
    hill(150, 14, 3, 0.5, hex(0xa9d6b8));
    hill(172, 10, 4, 1.7, hex(0x86c48e));
    // grassy ground along the bottom
    cairo_rectangle(cr, 0, 190, W, 30);
    fillWith(cr, pal::earth);
    // The grass spans 186 to 194 and overlaps the earth, which begins at 190, so no sky shows
    // between them.
    cairo_rectangle(cr, 0, 186, W, 8);
    fillWith(cr, pal::grass);
    cairo_move_to(cr, 0, 186);
    cairo_line_to(cr, W, 186);
    strokeWith(cr, pal::ink, 1.6);
}

// ---------------- ending part 1: 300 x 150 units, home at the right ----------------

constexpr double kEndW = 300, kEndH = 150;
// Shared by the house in the backdrop and the moving door in drawEndingFrame; both must use the
// same values or the door will miss its opening.
constexpr double kDoorX = 236, kFloorY = 132;

void drawEndHouse(cairo_t* cr, bool withDoorHole) {
    auto walls = [](cairo_t* k) { pathRoundRect(k, 200, 64, 80, 68, 4); };
    drawShape(cr, walls, Look{hex(0xf2b45e), 2, pal::ink, 2, hex(0xd08a3a), 0.25});
    drawShape(cr, [](cairo_t* k) { pathPolygon(k, {{190, 70}, {240, 30}, {290, 70}, {282, 74}, {240, 40}, {198, 74}}); },
              Look{hex(0x3f7fe8), 2, pal::ink, 1.4, {}, 0.3});
    if (withDoorHole) {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, kDoorX - 14, kFloorY);
        cairo_line_to(cr, kDoorX - 14, 104);
        // With y pointing down, the arc from pi to 2 pi runs over the top, from the left jamb to
        // the right one, and peaks at y = 90.
        cairo_arc(cr, kDoorX, 104, 14, kPi, 2 * kPi);
        cairo_line_to(cr, kDoorX + 14, kFloorY);
        cairo_close_path(cr);
        fillKeep(cr, hex(0x3b2418));
        strokeWith(cr, pal::ink, 1.8);
    }
    // drawEndingFrame paints its window glow at this same centre, with a radius of 6.6 to stay
    // within the frame; move both together.
    drawShape(cr, [](cairo_t* k) { pathCircle(k, 266, 92, 8); }, Look{hex(0x8ed8ef), 1.6, pal::ink, 0, {}, 0.5});
}

void drawEndingBackdrop(cairo_t* cr) {
    const double W = 400, H = 220;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.42, 0.78);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.96, 0.62, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 1, 1.0, 0.86, 0.58);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    pathCircle(cr, 110, 120, 26);
    fillWith(cr, withAlpha(hex(0xfff0b8), 0.9));
    Rng rng("ending stars");
    for (int i = 0; i < 18; ++i) sparkle(cr, rng.range(10, W - 10), rng.range(8, 60), rng.range(1, 2.2), withAlpha(pal::white, 0.8));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H);
    for (int i = 0; i <= 80; ++i) cairo_line_to(cr, W * i / 80.0, 150 - 12 * std::sin(i / 80.0 * 3 * kPi + 0.4));
    cairo_line_to(cr, W, H);
    fillWith(cr, hex(0x7aa886));
    // the scene's home, at the same place as in the frames (frames are centred on (200, 110))
    cairo_save(cr);
    // Shifts by (50, 35), from frame units to backdrop units: the door at x = 236 lands on 286 and
    // the floor at 132 on 167. The wide ground rectangles below are sized to cover the full 400
    // after this shift.
    cairo_translate(cr, 200 - kEndW / 2, 110 - kEndH / 2);
    cairo_rectangle(cr, -60, kFloorY, 420, 60);
    fillWith(cr, pal::earth);
    cairo_rectangle(cr, -60, kFloorY - 3, 420, 6);
    fillWith(cr, pal::grass);
    drawEndHouse(cr, true);
    cairo_restore(cr);
}

void drawEndingFrame(cairo_t* cr, int f) {
    // 0-36 the dog walks home; 37 it bumps the door open (thunk); 38-88 its long body slides in;
    // 90 the door flips shut; 91-93 the windows glow and hearts rise.
    const double groundHead = kFloorY - 17;
    // Fully open from f = 37 to 88, then 0.67 at 89, 0.33 at 90 and shut from 91.
    double doorOpen = f < 37 ? 0 : (f < 88 ? 1 : clamp01(1 - (f - 88) / 3.0));
    double headX, len;
    const double bodyLen = 110;
    if (f <= 37) {
        headX = lerp(-20, kDoorX - 16, smooth(f / 37.0));
        len = lerp(40, bodyLen, smooth(f / 30.0));
    } else {
        double t = (f - 37) / 50.0;
        // Continues from the doorstep, x = 220, at 3 units a frame. t is not limited to 1, so the
        // head simply moves on behind the clip.
        headX = kDoorX - 16 + (bodyLen + 40) * t;
        len = bodyLen;
    }
    // what is past the door is inside: clip the dog to the left of the door's middle
    cairo_save(cr);
    if (f > 37) {
        // The clip's right edge is at x = 238. It applies to the dog alone: the restore after
        // drawing it lifts the clip again, so the door, burst and hearts appear whole.
        cairo_rectangle(cr, -50, 0, kDoorX + 2 + 50, kEndH);
        cairo_clip(cr);
    }
    HeadPose p;
    p.yaw = 1;
    p.mouthOpen = f < 37 ? 0.3 : 0.35;
    p.tongue = f < 37 ? 0.5 : 0.3;
    p.earSwing = 18 + 8 * std::sin(f * 0.9);
    if (f >= 37 && f < 42) {
        p.eyesOpen = 0.05;
        p.happyEyes = 1;
    }
    // Skipped once the body's rear end has passed the clip edge: at f = 79 it is at 236 and still
    // drawn, at f = 80 it is at 239. The step bob is subtracted as an absolute value, so it lifts
    // the dog and never sinks it below its ground height.
    if (headX - len < kDoorX + 2) drawSideDog(cr, headX, groundHead - std::abs(std::sin(f * 0.55)) * 1.2, len, f / 6.0, 1.0, p, 40 + 25 * std::sin(f * 1.1));
    cairo_restore(cr);
    // the door: a panel hinged at the left of the doorway
    double w = 28 * std::cos(doorOpen * kPi / 2 * 0.92);
    if (w > 1) {
        drawShape(cr, [&](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, kDoorX - 14, kFloorY);
            cairo_line_to(k, kDoorX - 14, 104);
            cairo_curve_to(k, kDoorX - 14, 96, kDoorX - 14 + w, 96, kDoorX - 14 + w, 104);
            cairo_line_to(k, kDoorX - 14 + w, kFloorY);
            cairo_close_path(k);
        }, Look{pal::wood, 1.6, pal::ink, 1.0, pal::woodDark, 0.3});
        // Placed at a fraction of the current width, so the knob moves with the turning panel.
        pathCircle(cr, kDoorX - 14 + w * 0.82, 118, 1.4);
        fillWith(cr, pal::gold);
    }
    if (f >= 37 && f < 41) {
        double t = (f - 37) / 4.0;
        drawShape(cr, [&](cairo_t* k) { pathStar(k, kDoorX - 12, 108, 8, 9 + 6 * t, 4, 0); },
                  Look{withAlpha(pal::warn, 1 - t), 1.0, withAlpha(pal::ink, 1 - t)});
    }
    if (f >= 90) {
        double glow = clamp01((f - 89) / 3.0);
        pathCircle(cr, 266, 92, 6.6);
        fillWith(cr, withAlpha(hex(0xffd36b), glow));
        for (int k = 0; k < 3; ++k) {
            // Each heart is 0.6 of a frame ahead of the one before: at f = 90 they are at 0, 0.2
            // and 0.4 of their rise, and at f = 93 all have reached 1.
            double t = clamp01((f - 90 + k * 0.6) / 3.0);
            double hx = 232 + k * 9, hy = 50 - 18 * t - k * 6;
            cairo_save(cr);
            cairo_translate(cr, hx, hy);
            cairo_scale(cr, 0.9 + 0.3 * t, 0.9 + 0.3 * t);
            drawShape(cr, [](cairo_t* c) {
                cairo_move_to(c, 0, 3);
                cairo_curve_to(c, -6, -1, -3, -6, 0, -2.5);
                cairo_curve_to(c, 3, -6, 6, -1, 0, 3);
                cairo_close_path(c);
            }, Look{hex(0xff6f8a), 0.9, pal::ink, 0, {}, 0.5});
            cairo_restore(cr);
        }
    }
}

// ---------------- ending part 2: inside the house, 300 x 150 units ----------------

void drawEnding2Backdrop(cairo_t* cr) {
    // Wall, floor, window, rug and lamp are painted in that order. The rug is centred on x = 200,
    // which is where the frames' own middle, x = 150, comes to lie.
    const double W = 400;
    setColor(cr, hex(0xf6d9a8));
    cairo_paint(cr);
    for (double x = 0; x < W; x += 24) {
        cairo_rectangle(cr, x, 0, 12, 160);
        fillWith(cr, withAlpha(hex(0xf0c98e), 0.7));
    }
    cairo_rectangle(cr, 0, 160, W, 60);
    fillWith(cr, pal::wood);
    cairo_move_to(cr, 0, 160);
    cairo_line_to(cr, W, 160);
    strokeWith(cr, pal::ink, 1.6);
    // window with the night sky
    drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 300, 40, 66, 58, 6); }, Look{hex(0x2d3a78), 2.4, pal::ink});
    for (auto [x, y] : {std::pair{313.0, 55.0}, {348.0, 51.0}, {328.0, 78.0}, {356.0, 83.0}}) sparkle(cr, x, y, 2.5, pal::white);
    // The bars follow the stars so that they cross over the sky and anything in it.
    cairo_move_to(cr, 333, 40);
    cairo_line_to(cr, 333, 98);
    cairo_move_to(cr, 300, 69);
    cairo_line_to(cr, 366, 69);
    strokeWith(cr, pal::wood, 3);
    // rug
    drawShape(cr, [](cairo_t* k) { pathEllipse(k, 200, 182, 120, 16); }, Look{hex(0xd8463c), 1.8, pal::ink, 0, {}, 0.2});
    pathEllipse(cr, 200, 182, 100, 11);
    strokeWith(cr, withAlpha(pal::gold, 0.9), 1.6);
    // lamp light
    cairo_pattern_t* g = cairo_pattern_create_radial(80, 60, 0, 80, 60, 120);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 0.6);
    // The same colour with zero opacity, so the light fades out at radius 120 and leaves the rest
    // of the room unchanged.
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Drawn after the glow, which therefore does not tint the shade.
    drawShape(cr, [](cairo_t* k) { pathPolygon(k, {{66, 40}, {94, 40}, {88, 24}, {72, 24}}); }, Look{hex(0xffd36b), 1.6, pal::ink});
    cairo_move_to(cr, 80, 0);
    cairo_line_to(cr, 80, 24);
    strokeWith(cr, pal::ink, 1.4);
}

// Expects f from 0 to 58. The dog is drawn between the two halves of the basket, and the gems and
// lettering go on top of the finished picture.
void drawEnding2Frame(cairo_t* cr, int f) {
    // 0-24 the dog hops into its basket and curls up (fanfare at 4; the picture holds at 24);
    // 25-45 it drifts off to sleep; 46-58 the gems it found glitter beside it and THE END appears.
    const double cx = kEndW / 2, base = 128;
    auto basketBack = [&] {
        drawShape(cr, [&](cairo_t* k) { pathEllipse(k, cx, base - 12, 40, 12); }, Look{pal::woodDark, 1.6, pal::ink});
        pathEllipse(cr, cx, base - 12, 35, 9);
        fillWith(cr, hex(0xe86a7a));
    };
    // Has to be drawn after the dog: its rim covers the lower body, which makes the dog appear to
    // sit inside.
    auto basketFront = [&] {
        drawShape(cr, [&](cairo_t* k) {
            cairo_move_to(k, cx - 41, base - 14);
            cairo_curve_to(k, cx - 40, base + 6, cx + 40, base + 6, cx + 41, base - 14);
            cairo_curve_to(k, cx + 25, base - 6, cx - 25, base - 6, cx - 41, base - 14);
            cairo_close_path(k);
        }, Look{pal::wood, 1.8, pal::ink, 1.2, pal::woodDark, 0.25});
    };
    basketBack();
    HeadPose p;
    if (f < 12) { // hop in from the left
        double t = f / 11.0;
        // The sine is 0 at both ends, so the hop starts and lands at base - 22 and peaks 40 units
        // higher halfway; t reaches 1 at f = 11, the last frame of this branch.
        double x = lerp(cx - 110, cx - 10, t), y = base - 22 - 40 * std::sin(t * kPi);
        p.yaw = 1;
        p.mouthOpen = 0.4;
        p.tongue = 0.5;
        p.earSwing = 35;
        drawSideDog(cr, x + 20, y, 40, t * 2, 1.0, p);
    } else {
        double curl = smooth((f - 12) / 12.0);
        // Negative before f = 25, so the eyes stay fully open while curling up only if smooth()
        // returns 0 there, including on the held frame 24.
        double sleep = smooth((f - 25) / 20.0);
        double breathe = f > 25 ? 0.6 * std::sin(f * 0.5) : 0;
        drawBodyPath(cr, {{cx - 26 * curl - 8, base - 16}, {cx + 26, base - 16 - 6 * (1 - curl)}}, 1.1 + 0.02 * breathe);
        // The swing shrinks with sleep and stops altogether when sleep reaches 1.
        drawLegs(cr, cx + 28, base - 16, 150 + 30 * (1 - sleep) * std::sin(f), false);
        p.yaw = 0.3 * (1 - curl);
        p.eyesOpen = 1 - sleep;
        p.happyEyes = 1;
        p.mouthOpen = f < 24 ? 0.3 : 0;
        p.tongue = f < 24 ? 0.4 : 0;
        p.roll = 12 * curl;
        drawDogHead(cr, cx - 28 * curl - 4, base - 24 + breathe * 0.5, 12, p);
        if (sleep > 0.6) {
            TextStyle z;
            z.size = 9;
            z.fill = pal::white;
            z.outline = 0.8;
            // Restarts every 10 frames, running from 0 to 0.9 while the letter drifts right and
            // up.
            double zt = ((f - 25) % 10) / 10.0;
            drawText(cr, "z", cx - 38 + 8 * zt, base - 44 - 12 * zt, z);
        }
    }
    basketFront();
    if (f >= 46) {
        double t = clamp01((f - 46) / 10.0);
        // a little heap of the gems collected on the way
        Rng rng("heap");
        // The generator is seeded afresh for every frame, so the heap keeps its layout and only
        // sizes change. All three random values of a gem are taken before the skip below; skipping
        // earlier would shift every later gem.
        for (int k = 0; k < 9; ++k) {
            double gx = cx + 62 + rng.range(-14, 14), gy = base - 4 - rng.range(0, 10) - (k > 5 ? 6 : 0);
            // Gems appear in turn: k = 8 stays at size 0 until t passes 0.43 and first shows at f
            // = 51. The last three also sit 6 units higher, on top of the heap.
            double s = rng.range(0.7, 1.0) * easeOutBack(clamp01(t * 1.5 - k * 0.08), 2);
            if (s <= 0) continue;
            Rgba c = k % 3 == 0 ? pal::violet : pal::cyan;
            drawShape(cr, [&](cairo_t* q) {
                pathPolygon(q, {{gx - 5.5 * s, gy - 2.2 * s}, {gx - 2.8 * s, gy - 5.6 * s}, {gx + 2.8 * s, gy - 5.6 * s},
                                {gx + 5.5 * s, gy - 2.2 * s}, {gx, gy + 6.4 * s}});
            }, Look{c, 1.0, pal::ink, 0, {}, 0.5});
        }
        TextStyle st;
        st.size = 26;
        st.outline = 2.2;
        // The text appears here and again in w, and xs[i] belongs to w[i]; change both together.
        // The space is not drawn but keeps its place in the list.
        auto xs = letterCentres("THE END", st, cx);
        const std::string w = "THE END";
        for (size_t i = 0; i < w.size(); ++i) {
            // Letters start 0.9 of a frame apart: the last, i = 6, begins at 52.4 and is full at
            // 57.4, in time for the final frame, 58.
            double a = clamp01((f - 47 - i * 0.9) / 5.0);
            if (a <= 0 || w[i] == ' ') continue;
            chunkyLetter(cr, w.substr(i, 1), xs[i], 30, st, 1, easeOutBack(a, 2.4), hex(0xffe9a8), hex(0xf2a33c));
        }
    }
}

// Splits a sequence into jobs of up to 12 frames that can be drawn independently, which requires
// draw to depend on nothing but its frame number. 115 frames make ten jobs, the last with 7; a
// count of 0 adds none.
template <typename Fn>
void addSequence(std::vector<ArtJob>& jobs, const std::string& atlas, int count, double w, double h,
                 const std::function<std::string(int)>& name, const std::function<double(int)>& ppu, Fn draw) {
    const int chunk = 12;
    for (int c = 0; c < count; c += chunk) {
        // Captures by value because the job is stored in the list and outlives this call's
        // parameters and loop counter.
        jobs.push_back({atlas, [=] {
            SpriteList out;
            for (int i = c; i < std::min(count, c + chunk); ++i)
                out.push_back(makeSprite(name(i), w, h, ppu(i), w / 2, h / 2, [=](cairo_t* cr) { draw(cr, i); }, true));
            return out;
        }});
    }
}

} // namespace

void addSequenceJobs(std::vector<ArtJob>& jobs) {
    // Frames in motion are drawn at a modest density and scaled up by the engine; the frames a
    // scene holds on are drawn sharp.
    addSequence(jobs, "vornale_intro", 115, kIntroW, kIntroH,
                [](int i) { return frameName("vornale_intro/vornale_intro_", i); },
                [](int i) { return i >= 108 ? 5.0 : 2.4; },
                [](cairo_t* cr, int i) { drawIntroFrame(cr, std::min(i, 108)); });
    // Frame 69 alone is sharp; it is the one whose bounce drawTitleFrame sets to exactly 0.
    addSequence(jobs, "title_screen_new", 70, kTitleW, kTitleH,
                [](int i) { return frameName("title_screen_new/intro_frames_", i); },
                [](int i) { return i == 69 ? 5.0 : 1.9; }, drawTitleFrame);
    // File names count from 1 while drawing counts from 0, so the picture for i = 0 is named with
    // 1.
    addSequence(jobs, "ending", 94, kEndW, kEndH,
                [](int i) { return frameName("ending/ending", i + 1, 4); },
                [](int i) { return i >= 92 ? 4.0 : 2.0; },
                [](cairo_t* cr, int i) { drawEndingFrame(cr, std::min(i, 92) + (i == 93 ? 1 : 0)); });
    // Goes into the same atlas as the first part, under its own name prefix. The sharp frames, 24
    // and 58, are the curled-up pose and the last picture.
    addSequence(jobs, "ending", 59, kEndW, kEndH,
                [](int i) { return frameName("ending2/ending2", i + 1, 4); },
                [](int i) { return i == 24 || i == 58 ? 4.0 : 2.0; }, drawEnding2Frame);
    const struct {
        const char* atlas;
        const char* name;
        void (*fn)(cairo_t*);
    } backdrops[] = {{"vornale_intro", "vornale_intro/backdrop", drawIntroBackdrop},
                     {"title_screen_new", "title_screen_new/backdrop", drawTitleBackdrop},
                     {"ending", "ending/backdrop", drawEndingBackdrop},
                     {"ending", "ending2/backdrop", drawEnding2Backdrop}};
    for (const auto& b : backdrops) {
        // The job keeps its own copy of the function pointer and name, so it does not rely on the
        // local table after this function returns.
        auto fn = b.fn;
        std::string name = b.name;
        // Converting to std::string compares the text; comparing the two char pointers would not.
        double ppu = std::string(b.atlas) == "vornale_intro" ? 1.0 : 2.0;
        jobs.push_back({b.atlas, [=] {
            SpriteList out;
            out.push_back(makeSprite(name, 400, 220, ppu, 200, 110, fn));
            return out;
        }});
    }
}

} // namespace tw::assetgen
