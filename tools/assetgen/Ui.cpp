// Front-end pictures: bitmap text, buttons, dialogs, the dog curtain, the logo and the hints.
#include "tools/assetgen/DogArt.h"
#include "tools/assetgen/Families.h"

#include <cmath>

namespace tw::assetgen {

namespace {

// The scale handed to makeSprite for most of the interface pictures. Drawing code works in units,
// with y growing downwards, so changing this alters the resolution and leaves the coordinates in
// the drawing functions alone.
constexpr double kUiPpu = 5.5;
// The video buttons' label: between the play mark's right edge (-12) and the face's (+36.8).
constexpr double kVideoLabelX = 12;
// Large panels use a slightly lower scale than the buttons, so equal unit sizes on a panel and on
// a button do not give equal pixel sizes.
constexpr double kPanelPpu = 5.0;

// These colours reach beyond button faces. Orange also paints the panel ribbon, the cog's disc,
// the lit arrow keys and the percent sign; red paints the slash; green, violet and grey are reused
// for details meant to look cut out of a face.
const Rgba kBtnGreen = hex(0x58c44a), kBtnOrange = hex(0xf29a35), kBtnBlue = hex(0x3f9be8), kBtnRed = hex(0xe8504a),
           kBtnGrey = hex(0xa9a29a), kBtnViolet = hex(0x9a6ce0);

// A chunky button: coloured face over a darker base; the pressed picture sinks into the base.
void button(cairo_t* cr, double w, double h, Rgba c, bool down, const std::function<void(cairo_t*, double)>& content) {
    // The face and base are the same shape, h - 6.2 tall, set apart only vertically. For h = 30
    // the base spans 4.6 to 28.4 and the raised face 1.6 to 25.4.
    const double depth = 3.0, ol = 1.6;
    // A pressed face drops 2.2, not the full 3, so a 0.8 strip of the base still shows below it.
    double sink = down ? depth - 0.8 : 0;
    auto base = [&](cairo_t* k) { pathRoundRect(k, ol, ol + depth, w - 2 * ol, h - 2 * ol - depth, (h - depth) * 0.32); };
    auto face = [&](cairo_t* k) { pathRoundRect(k, ol, ol + sink, w - 2 * ol, h - 2 * ol - depth, (h - depth) * 0.32); };
    drawShape(cr, base, Look{darken(c, 0.35), ol, pal::ink});
    drawShape(cr, face, Look{down ? darken(c, 0.1) : c, ol, pal::ink, 0, {}, down ? 0.2 : 0.45, 0.3, 0.1, 0.6});
    cairo_save(cr);
    // The clip keeps the gloss strip inside the rounded face. It sits between save and restore
    // because it would otherwise also cut the content drawn next.
    face(cr);
    cairo_clip(cr);
    pathRoundRect(cr, ol + 3, ol + sink + 1.6, w - 2 * ol - 6, (h - depth) * 0.22, 2);
    fillWith(cr, withAlpha(pal::white, down ? 0.12 : 0.3));
    cairo_restore(cr);
    // An empty function is allowed and gives a blank button.
    if (content) {
        cairo_save(cr);
        // Moves the origin to the centre of the face, so content draws around (0, 0). For h = 30
        // that is y = 13.5 raised and 15.7 pressed. The sink is already included here, so content
        // must not add the value it receives a second time.
        cairo_translate(cr, w / 2, ol + sink + (h - 2 * ol - depth) / 2);
        content(cr, sink);
        cairo_restore(cr);
    }
}

// Centres the text on the current origin, so callers translate first; inside a button the origin
// is already the centre of the face.
void label(cairo_t* cr, const std::string& s, double size, Rgba fill = pal::white, double outline = 1.1) {
    TextStyle st;
    st.size = size;
    st.fill = fill;
    st.outline = outline;
    drawTextCentered(cr, s, 0, 0, st);
}

// Draws in absolute units from the top left corner, so w and h must match the size given to
// makeSprite. The body starts at y = 8 to leave room for the ribbon, which straddles its top edge
// from 1 to 18.
void panel(cairo_t* cr, double w, double h, const std::string& title) {
    auto body = [&](cairo_t* k) { pathRoundRect(k, 2, 8, w - 4, h - 10, 12); };
    drawShape(cr, body, Look{pal::panel, 2.2, pal::ink, 2.5, pal::panelEdge, 0.3, 0.3, 0.15, 0.6});
    pathRoundRect(cr, 7, 13, w - 14, h - 20, 8);
    strokeWith(cr, withAlpha(pal::panelEdge, 0.9), 1.2);
    if (!title.empty()) {
        TextStyle st;
        st.size = 11;
        // The ribbon grows with the title, 12 units of margin on each side. Nothing limits it to
        // the panel's width, so a long title needs a wide enough panel.
        double tw = textWidth(title, st) + 24;
        auto ribbon = [&](cairo_t* k) { pathRoundRect(k, w / 2 - tw / 2, 1, tw, 17, 7); };
        drawShape(cr, ribbon, Look{kBtnOrange, 1.8, pal::ink, 1.4, {}, 0.35});
        cairo_save(cr);
        // 9.5 is the middle of the ribbon (1 + 17 / 2), where label centres the title.
        cairo_translate(cr, w / 2, 9.5);
        label(cr, title, 11);
        cairo_restore(cr);
    }
}

void gemIcon(cairo_t* cr, double cx, double cy, double s) {
    auto g = [&](cairo_t* k) {
        pathPolygon(k, {{cx - 5.5 * s, cy - 2.2 * s}, {cx - 2.8 * s, cy - 5.6 * s}, {cx + 2.8 * s, cy - 5.6 * s},
                        {cx + 5.5 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
    };
    drawShape(cr, g, Look{pal::cyan, 1.1 * s, pal::ink, 0, {}, 0.5, 0.3, 0.2, 0.5});
    pathPolygon(cr, {{cx + 1.9 * s, cy - 2.2 * s}, {cx + 5.5 * s, cy - 2.2 * s}, {cx, cy + 6.4 * s}});
    fillWith(cr, pal::cyanDark);
    // The dark facet shares edges with the gem and covers the inner half of the outline there, so
    // the outline is drawn again on top.
    outlineShape(cr, g, 1.1 * s);
}

// Builds eight teeth from 16 steps of 22.5 degrees: even steps lie at r, odd ones at 0.78 r. Each
// step is a flat 16 degrees wide, and the remaining 6.5 degrees form the sloping flank to the
// next.
void cog(cairo_t* cr, double r) {
    drawShape(cr, [&](cairo_t* k) {
        cairo_new_sub_path(k);
        for (int i = 0; i < 16; ++i) {
            double a = deg(i * 22.5);
            double rr = (i % 2 == 0) ? r : r * 0.78;
            double a0 = a - deg(8), a1 = a + deg(8);
            if (i == 0) cairo_move_to(k, std::cos(a0) * rr, std::sin(a0) * rr);
            else cairo_line_to(k, std::cos(a0) * rr, std::sin(a0) * rr);
            cairo_line_to(k, std::cos(a1) * rr, std::sin(a1) * rr);
        }
        cairo_close_path(k);
        pathCircle(k, 0, 0, r * 0.33);
        // With the even-odd rule the inner circle becomes a hole through which the disc behind
        // shows. The rule is set with the path so that it is in force when the shape is filled.
        cairo_set_fill_rule(k, CAIRO_FILL_RULE_EVEN_ODD);
    }, Look{pal::white, 1.3, pal::ink, 0, {}, 0});
}

// The box runs from -4s to 6s rather than evenly about the origin. This puts the triangle's
// centroid at about -0.67s instead of -1.67s, so it looks centred on a button.
void playTriangle(cairo_t* cr, double s) {
    drawShape(cr, [&](cairo_t* k) { pathPolygon(k, {{-4 * s, -5 * s}, {6 * s, 0}, {-4 * s, 5 * s}}); }, Look{pal::white, 1.2, pal::ink});
}

// The stems end at y = 4 and 2.5, the centre heights of the two note heads, and the beam starts at
// the stems' tops, so the pieces overlap without gaps. Move a head, its stem and the beam
// together.
void noteIcon(cairo_t* cr) {
    drawUnion(cr, [](cairo_t* k) {
        pathEllipse(k, -3.5, 4, 2.8, 2.2);
        pathEllipse(k, 4, 2.5, 2.8, 2.2);
        pathRoundRect(k, -1.6, -6, 1.6, 10, 0.6);
        pathRoundRect(k, 5.9, -7.5, 1.6, 10, 0.6);
        pathPolygon(k, {{-1.6, -6}, {7.5, -7.5}, {7.5, -4.5}, {-1.6, -3}});
    }, Look{pal::white, 1.0, pal::ink});
}

void speakerIcon(cairo_t* cr) {
    drawShape(cr, [](cairo_t* k) { pathPolygon(k, {{-7, -2.5}, {-3.5, -2.5}, {1, -6.5}, {1, 6.5}, {-3.5, 2.5}, {-7, 2.5}}); },
              Look{pal::white, 1.0, pal::ink});
    for (double r : {3.5, 6.5}) {
        // cairo_arc draws a line from the current point if there is one, so the path is cleared
        // before each arc to keep the waves separate from the speaker and from each other.
        cairo_new_path(cr);
        cairo_arc(cr, 1, 0, r, deg(-45), deg(45));
        strokeWith(cr, pal::ink, 2.6);
        cairo_new_path(cr);
        cairo_arc(cr, 1, 0, r, deg(-45), deg(45));
        // White at 1.2 over ink at 2.6 leaves an ink edge of 0.7 on each side of the wave.
        strokeWith(cr, pal::white, 1.2);
    }
}

// Call this after the icon, since it has to lie on top of it. The red stroke leaves 1.0 of ink
// visible on both sides.
void slash(cairo_t* cr) {
    cairo_move_to(cr, -8, 7);
    cairo_line_to(cr, 8, -7);
    strokeWith(cr, pal::ink, 4.2);
    cairo_move_to(cr, -8, 7);
    cairo_line_to(cr, 8, -7);
    strokeWith(cr, kBtnRed, 2.2);
}

// The bitmap text set, in TextComponent order; each glyph is its advance wide, pivot 3 units in.
const char* const kChars[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D",
                              "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                              "S", "T", "U", "V", "W", "X", "Y", "Z", ".", ",", "£", "$", "€", "¥"};

// The index must be from 0 to 41, the range of kChars, as it is not checked here. The number also
// forms the sprite's name, so reordering the table would change which character each name shows.
Sprite glyph(int index) {
    // The characters are strings because the pound, euro and yen signs take more than one byte in
    // UTF-8.
    std::string ch = kChars[index];
    bool narrow = ch == "." || ch == ",";
    double adv = narrow ? 3 : 7, h = 11;
    return makeSprite(frameName("text/char_", index), adv, h, 10.0, 3, h / 2, [=](cairo_t* cr) {
        TextStyle st;
        st.size = 8.4;
        st.fill = pal::white;
        st.outline = 0.8;
        double w = textWidth(ch, st);
        double maxW = adv - 1.4;
        cairo_save(cr);
        // Only glyphs that are too wide are squeezed, and only horizontally, so heights stay
        // equal. A full advance of 7 allows 5.6: a glyph 7 wide is scaled by 0.8, while one 4 wide
        // keeps its shape.
        double sx = w > maxW ? maxW / w : 1.0;
        // The glyph's centre in the picture: 3.2 for a full advance and 1.6 for a point or comma.
        // The scale follows the translation, so squeezing happens about this centre.
        double cx = narrow ? adv - 1.4 : 3.2;
        cairo_translate(cr, cx, 0);
        cairo_scale(cr, sx, 1);
        // Cap height centred on the pivot; the comma's dot sits 2 units up so that the
        // component's 2-unit drop puts it on the baseline.
        double base = h / 2 + capHeight() * st.size / 2 - (ch == "," ? 2 : 0);
        drawText(cr, ch, -w / 2, base, st);
        cairo_restore(cr);
    });
}

// Large digits on an 18 by 24 picture with a central pivot, unlike glyph's pivot near the left
// edge.
Sprite digit(int d) {
    return makeSprite("text/digit_" + std::to_string(d), 18, 24, kUiPpu, 9, 12, [d](cairo_t* cr) {
        TextStyle st;
        st.size = 21;
        st.fill = pal::white;
        st.outline = 1.8;
        cairo_save(cr);
        double w = textWidth(std::to_string(d), st);
        // Limits the digit to 15.5 of the 18 units, which leaves 1.25 on each side for the
        // outline.
        double sx = w > 15.5 ? 15.5 / w : 1;
        cairo_translate(cr, 9, 0);
        cairo_scale(cr, sx, 1);
        // The baseline lies half a cap height below the middle, y = 12, so the digit is centred by
        // its capitals' height rather than by the font's line box.
        drawText(cr, std::to_string(d), -w / 2, 12 + capHeight() * st.size / 2, st);
        cairo_restore(cr);
    });
}

void addButton(SpriteList& out, const std::string& name, double w, double h, Rgba c,
               const std::function<void(cairo_t*, double)>& content) {
    // Yields the raised picture first and the pressed one second, under the same name with _up and
    // _down. Both have the same size and a central pivot, so swapping them moves only the face and
    // its content. The drawing lambda copies content, so a caller may pass a temporary.
    for (int down = 0; down < 2; ++down)
        out.push_back(makeSprite(name + (down ? "_down" : "_up"), w, h, kUiPpu, w / 2, h / 2,
                                 [=](cairo_t* cr) { button(cr, w, h, c, down, content); }));
}

// Wraps a caption as button content. The string is captured by copy because the returned function
// outlives the argument; the ignored parameter is the sink, which button has already applied.
std::function<void(cairo_t*, double)> text(const std::string& s, double size) {
    return [=](cairo_t* cr, double) { label(cr, s, size); };
}

// ---- the dog curtain: butt, a torso one unit wide (stretched to the screen), and the face ----

constexpr double kCurtainH = 250, kCurtainW = 205;

void curtainTorso(cairo_t* cr) {
    // Horizontal stripes of the coat across the whole height: the body seen from the side.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kCurtainH);
    // Pairs of stops almost at the same place make hard edges. Ink up to 0.012 and again from
    // 0.988 gives outlines 3 units thick on a height of 250, while the wider gaps between the
    // other stops blend softly.
    cairo_pattern_add_color_stop_rgb(g, 0.0, pal::ink.r, pal::ink.g, pal::ink.b);
    cairo_pattern_add_color_stop_rgb(g, 0.012, pal::ink.r, pal::ink.g, pal::ink.b);
    cairo_pattern_add_color_stop_rgb(g, 0.013, pal::coatDark.r, pal::coatDark.g, pal::coatDark.b);
    cairo_pattern_add_color_stop_rgb(g, 0.22, pal::coat.r, pal::coat.g, pal::coat.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, pal::coatLight.r, pal::coatLight.g, pal::coatLight.b);
    cairo_pattern_add_color_stop_rgb(g, 0.66, pal::coat.r, pal::coat.g, pal::coat.b);
    cairo_pattern_add_color_stop_rgb(g, 0.78, pal::cream.r, pal::cream.g, pal::cream.b);
    cairo_pattern_add_color_stop_rgb(g, 0.987, pal::cream.r, pal::cream.g, pal::cream.b);
    cairo_pattern_add_color_stop_rgb(g, 0.988, pal::ink.r, pal::ink.g, pal::ink.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, pal::ink.r, pal::ink.g, pal::ink.b);
    cairo_set_source(cr, g);
    // Paint fills whatever clip is active and the colours depend on y alone. That is why the torso
    // can be one unit wide and stretched, and why the face and butt can reuse it through their own
    // clips.
    cairo_paint(cr);
    // The context keeps its own reference to the pattern while it is the source, so this only
    // gives up the local one.
    cairo_pattern_destroy(g);
}

void curtainBand(cairo_t* cr, double x0, double x1) {
    // the torso's colours, so the face and butt continue it seamlessly
    cairo_save(cr);
    // Covers the full height between x0 and x1. The surrounding save and restore keep the clip
    // from affecting what is drawn afterwards.
    cairo_rectangle(cr, x0, 0, x1 - x0, kCurtainH);
    cairo_clip(cr);
    curtainTorso(cr);
    cairo_restore(cr);
}

void curtainFace(cairo_t* cr) {
    // The torso joins at the left edge and ends in a round chest; a big head looks ahead.
    curtainBand(cr, 0, 90);
    // Centred on the band's end at x = 90, the ellipse rounds the body off at x = 136 and spans y
    // = 2 to 248, close to the torso's top and bottom.
    auto chest = [](cairo_t* k) { pathEllipse(k, 90, kCurtainH / 2, 46, kCurtainH / 2 - 2); };
    cairo_save(cr);
    chest(cr);
    cairo_clip(cr);
    curtainTorso(cr);
    cairo_restore(cr);
    cairo_save(cr);
    // Only the part of the outline right of x = 90 is wanted. Without this clip the ellipse's left
    // half would draw a line across the body.
    cairo_rectangle(cr, 90, 0, 60, kCurtainH);
    cairo_clip(cr);
    outlineShape(cr, chest, 4);
    cairo_restore(cr);
    // front paw reaching forward under the chin
    drawShape(cr, [](cairo_t* k) { pathEllipse(k, 150, 226, 34, 14); }, Look{pal::coatLight, 4, pal::ink, 2, pal::coat, 0.25});
    HeadPose p;
    p.yaw = 0.38;
    p.mouthOpen = 0.35;
    p.tongue = 0.6;
    p.earSwing = 35;
    p.lookX = 0.7;
    // Drawn last so that the head covers the chest and its outline.
    drawDogHead(cr, 112, 112, 62, p);
}

void curtainButt(cairo_t* cr) {
    // The torso joins at the right edge; the round rump and a wagging tail to the left.
    curtainBand(cr, kCurtainW - 40, kCurtainW);
    // The tail comes before the rump, so that the rump hides its root. Ink at 20 under coat at 12
    // leaves a 4 unit edge.
    cairo_move_to(cr, 60, 150);
    cairo_curve_to(cr, 30, 140, 12, 100, 20, 60);
    strokeWith(cr, pal::ink, 20);
    cairo_move_to(cr, 60, 150);
    cairo_curve_to(cr, 30, 140, 12, 100, 20, 60);
    strokeWith(cr, pal::coat, 12);
    auto rump = [](cairo_t* k) {
        // The shape runs 2 units past the right edge of the picture, so its straight closing side
        // falls outside.
        cairo_move_to(k, kCurtainW + 2, 3);
        cairo_curve_to(k, 100, 3, 60, 50, 60, 125);
        cairo_curve_to(k, 60, 200, 100, kCurtainH - 3, kCurtainW + 2, kCurtainH - 3);
        cairo_close_path(k);
    };
    cairo_save(cr);
    rump(cr);
    cairo_clip(cr);
    curtainTorso(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    // Clipping consumed the rump's path, so the curve is traced again. It is left open this time,
    // because a closed outline would also stroke the side where the torso joins. Keep these points
    // equal to those in rump.
    cairo_move_to(cr, kCurtainW + 2, 3);
    cairo_curve_to(cr, 100, 3, 60, 50, 60, 125);
    cairo_curve_to(cr, 60, 200, 100, kCurtainH - 3, kCurtainW + 2, kCurtainH - 3);
    strokeWith(cr, pal::ink, 4);
    // hind leg
    drawShape(cr, [](cairo_t* k) { pathEllipse(k, 110, 195, 34, 40); }, Look{pal::coat, 4, pal::ink, 4, pal::coatDark, 0.25});
    drawShape(cr, [](cairo_t* k) { pathEllipse(k, 95, 236, 30, 12); }, Look{pal::coatLight, 4, pal::ink, 2, pal::coat, 0.2});
}

// ---- the game logo ----

void drawLogo(cairo_t* cr, double w, double h) {
    TextStyle st;
    st.size = 44;
    st.fill = pal::coat;
    st.outline = 0;
    st.tracking = -1;
    const std::string title = "Tumblewag";
    // Scales the type so that the word takes about w - 58 units, 182 on a logo 240 wide. The
    // initial size only provides something to measure.
    st.size *= (w - 58) / textWidth(title, st);
    // Measured again at the final size, because the body, the legs and the head are all placed
    // from the word's real extent.
    double tw = textWidth(title, st);
    // The word is shifted 10 left of centre to make room for the head. With a width near 182 on
    // 240 it starts at about x = 19, and the head comes at about 215.
    double x = (w - tw) / 2 - 10, base = h * 0.6;
    // a long dog body running under the word, its head at the end
    drawBodyPath(cr, {{x + 6, base + 9}, {x + tw - 8, base + 9}}, 0.9);
    drawLegs(cr, x + 2, base + 9, 160, false);
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, title, x, base, st);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the letters' edges and keeps the path, so the gradient fill then
    // covers its inner half and leaves 3 units of ink outside.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, base - 34, 0, base + 4);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.83, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 0.55, pal::coat.r, pal::coat.g, pal::coat.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::coatDark.r, pal::coatDark.g, pal::coatDark.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    HeadPose p;
    p.yaw = 0.55;
    p.mouthOpen = 0.3;
    p.tongue = 0.5;
    p.earSwing = 20;
    drawDogHead(cr, x + tw + 14, base + 2, 12, p);
}

void drawLoading(cairo_t* cr, int frame) {
    // A little dog bounding along: the two pictures alternate.
    double b = frame ? -2.5 : 0;
    drawBodyPath(cr, {{10, 22 + b}, {26, 22 + b}}, 0.8);
    for (double s : {-1.0, 1.0}) {
        // The frames differ in stride as well as in height. At rest the feet draw in to x = 13 and
        // 23; in the bound they spread to 8 and 28.
        double lx = 18 + s * 7, dx = frame ? s * 3 : -s * 2;
        cairo_move_to(cr, lx, 24 + b);
        // The feet stay at y = 30 in both frames while the body rises by 2.5, so the legs stretch
        // and the ground line holds still.
        cairo_line_to(cr, lx + dx, 30);
        strokeWith(cr, pal::ink, 3.2);
        cairo_move_to(cr, lx, 24 + b);
        cairo_line_to(cr, lx + dx, 30);
        strokeWith(cr, pal::coat, 1.6);
    }
    HeadPose p;
    p.yaw = 1;
    p.earSwing = frame ? 40 : 20;
    p.mouthOpen = 0.3;
    p.tongue = 0.5;
    drawDogHead(cr, 30, 17 + b, 6.5, p);
}

void drawFinger(cairo_t* cr) {
    // A pointing hand; its fingertip is the pivot.
    cairo_save(cr);
    // The index finger's tip is at (0, 0) after this shift, so these numbers must equal the pivot
    // given for ui/tutorial_finger in addUiJobs.
    cairo_translate(cr, 12, 2);
    drawUnion(cr, [](cairo_t* k) {
        pathRoundRect(k, -2.6, 0, 5.2, 15, 2.6);
        pathRoundRect(k, -3, 10, 13, 14, 5);
        pathRoundRect(k, 2.3, 9, 4.6, 8, 2.3);
        pathRoundRect(k, 6.4, 10.5, 4.4, 7, 2.2);
        pathRoundRect(k, -7.5, 14, 6, 4.5, 2.2);
    }, Look{hex(0xfaf6ef), 1.3, pal::ink, 1.2, hex(0xd8cfc2), 0.3});
    cairo_restore(cr);
}

void drawKeyHint(cairo_t* cr, int frame) {
    // The arrow keys, all four lit and pressed together on even frames, at rest on odd ones. The
    // hint says "the arrows work too"; lighting one key at a time would show a direction of its own,
    // out of step with the finger's demonstration beside it.
    bool pressed = frame % 2 == 0;
    // Here x is the middle of a key, y is its top, and rot turns an upward arrow clockwise in
    // degrees. The entries are up, right, down and left, laid out as an inverted T.
    struct K {
        double x, y, rot;
    } keys[4] = {{24, 4, 0}, {36, 18, 90}, {24, 18, 180}, {12, 18, 270}};
    for (int i = 0; i < 4; ++i) {
        bool on = pressed;
        // The base lies 2 below the resting face, so a press of 1.6 still leaves 0.4 of it
        // showing.
        double sink = on ? 1.6 : 0;
        cairo_save(cr);
        cairo_translate(cr, keys[i].x - 5.5, keys[i].y);
        auto base = [](cairo_t* k) { pathRoundRect(k, 0, 2, 11, 11, 2.5); };
        auto face = [&](cairo_t* k) { pathRoundRect(k, 0, sink, 11, 11, 2.5); };
        drawShape(cr, base, Look{hex(0x8f8a84), 1.1, pal::ink});
        drawShape(cr, face, Look{on ? kBtnOrange : hex(0xf3efe8), 1.1, pal::ink, 0, {}, 0.4});
        cairo_translate(cr, 5.5, 5.5 + sink);
        cairo_rotate(cr, deg(keys[i].rot));
        // The corners average to (0, 0), so rotating the arrow keeps it centred on its key.
        pathPolygon(cr, {{0, -3.2}, {3, 1.6}, {-3, 1.6}});
        fillWith(cr, on ? pal::white : pal::ink);
        cairo_restore(cr);
    }
}

void drawPopupFrame(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    pathRoundRect(cr, 0, 0, w, h, 10);
    pathRoundRect(cr, 8, 8, w - 16, h - 16, 4);
    // The two nested rectangles under the even-odd rule fill only a border 8 units wide and leave
    // the middle transparent. The fill keeps the path so that the stroke can edge both the outer
    // and the inner outline.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(cr, pal::panel);
    cairo_fill_preserve(cr);
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A decorative line along the middle of the border, 4 units in from the edge.
    pathRoundRect(cr, 4, 4, w - 8, h - 8, 7);
    strokeWith(cr, pal::panelEdge, 1.5);
}

// The transition cover's sky over a height of h, each channel multiplied as a sprite tint does.
void paintCoverSky(cairo_t* cr, double h, double r, double g, double b) {
    // The stops are fractions of h, so pictures of different heights show the same sky once
    // stretched. drawSplash and the transition cover both rely on this: change the colours here,
    // not in one caller.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, r, 0.70 * g, 0.92 * b);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, r, 0.80 * g, 0.95 * b);
    cairo_pattern_add_color_stop_rgb(sky, 1, r, 0.84 * g, 0.97 * b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

} // namespace

Image drawSplash() {
    // The intro opens under the transition cover, tinted cyan (UiTemplates' buildTransitionCover)
    // and stretched over the screen: the same sky here, small, is stretched over the window by the
    // engine while the intro's atlases decode, so the first frame takes over without a jump.
    Image img(160, 90);
    cairo_t* cr = cairo_create(img.surface());
    // A red factor of 0 bakes the cyan tint into the picture: the top becomes (0, 0.70, 0.92) and
    // the bottom (0, 0.84, 0.97). The cover sprite is painted with factors of 1, as its tint is
    // applied later.
    paintCoverSky(cr, 90, 0, 1, 1);
    cairo_destroy(cr);
    return img;
}

// Appends four jobs without touching those already in the list. Each lambda captures nothing and
// fills its own SpriteList, so no job depends on another having run.
void addUiJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"ui", [] {
        SpriteList out;
        // The count must equal the number of entries in kChars; a larger one would read past the
        // table.
        for (int i = 0; i < 42; ++i) out.push_back(glyph(i));
        for (int d = 0; d < 10; ++d) out.push_back(digit(d));
        return out;
    }});
    jobs.push_back({"ui", [] {
        SpriteList out;
        for (int down = 0; down < 2; ++down)
            out.push_back(makeSprite(down ? "ui/cog_down" : "ui/cog_up", 26, 26, kUiPpu, 13, 13, [down](cairo_t* cr) {
                // The disc and the cog both move down 1 when pressed. The cog also turns by 11
                // degrees, about a quarter of the 45 degrees between teeth, which shows clearly; a
                // turn of 45 would look unchanged.
                cairo_translate(cr, 13, 13 + (down ? 1 : 0));
                drawShape(cr, [](cairo_t* k) { pathCircle(k, 0, 0, 12); }, Look{down ? darken(kBtnOrange, 0.15) : kBtnOrange, 1.4, pal::ink, 0, {}, 0.4});
                cairo_rotate(cr, deg(down ? 11 : 0));
                cog(cr, 8);
            }));
        // The pivot is the top left corner, unlike the central pivot of the panels and buttons.
        // The gem sits at the left end and the rest of the bar is left blank.
        out.push_back(makeSprite("ui/gem_counter", 70, 26, kUiPpu, 0, 0, [](cairo_t* cr) {
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 2, 3, 66, 21, 10.5); }, Look{withAlpha(hex(0x2b1d19), 0.55), 1.4, pal::ink});
            drawShape(cr, [](cairo_t* k) { pathCircle(k, 13, 13.5, 10.5); }, Look{pal::panel, 1.5, pal::ink, 1, pal::panelEdge});
            gemIcon(cr, 13, 13.5, 1.15);
        }));
        out.push_back(makeSprite("ui/gem_icon", 14, 14, kUiPpu, 7, 7, [](cairo_t* cr) { gemIcon(cr, 7, 7, 1.0); }));
        out.push_back(makeSprite("ui/pause_panel", 170, 150, kPanelPpu, 85, 75, [](cairo_t* cr) { panel(cr, 170, 150, "PAUSED"); }));
        addButton(out, "ui/pause_continue", 124, 30, kBtnGreen, text("CONTINUE", 11));
        addButton(out, "ui/pause_restart", 124, 30, kBtnOrange, text("DOG HOUSES", 11));
        addButton(out, "ui/pause_exit", 124, 30, kBtnRed, text("EXIT", 11));
        out.push_back(makeSprite("ui/level_select_panel", 200, 140, kPanelPpu, 100, 70, [](cairo_t* cr) {
            panel(cr, 200, 140, "DOG HOUSE");
        }));
        // Built by hand rather than through addButton because there is a third, grey picture. The
        // size and pivot must stay the same in all three, or the button would jump when its
        // picture changes.
        auto go = [](Rgba c, bool down) {
            return [=](cairo_t* cr) { button(cr, 80, 30, c, down, text("GO", 12)); };
        };
        out.push_back(makeSprite("ui/level_select_go_up", 80, 30, kUiPpu, 40, 15, go(kBtnGreen, false)));
        out.push_back(makeSprite("ui/level_select_go_down", 80, 30, kUiPpu, 40, 15, go(kBtnGreen, true)));
        out.push_back(makeSprite("ui/level_select_go_grey", 80, 30, kUiPpu, 40, 15, go(kBtnGrey, false)));
        for (int right = 0; right < 2; ++right)
            addButton(out, right ? "ui/arrow_right" : "ui/arrow_left", 28, 30, kBtnBlue, [right](cairo_t* cr, double) {
                // The left arrow is the right one mirrored. button restores the context after its
                // content, so the flip does not reach the face.
                cairo_scale(cr, right ? 1 : -1, 1);
                playTriangle(cr, 0.85);
            });
        addButton(out, "ui/close", 24, 24, kBtnRed, [](cairo_t* cr, double) {
            // Both diagonals are drawn in ink before either is drawn in white, so no ink edge cuts
            // through the crossing.
            for (int pass = 0; pass < 2; ++pass) {
                cairo_move_to(cr, -4, -4);
                cairo_line_to(cr, 4, 4);
                cairo_move_to(cr, 4, -4);
                cairo_line_to(cr, -4, 4);
                strokeWith(cr, pass ? pal::white : pal::ink, pass ? 1.9 : 4.0);
            }
        });
        out.push_back(makeSprite("ui/checkpoint_panel", 190, 124, kPanelPpu, 95, 62, [](cairo_t* cr) {
            panel(cr, 190, 124, "LOCKED");
            TextStyle st;
            st.size = 9;
            st.fill = pal::ink;
            st.outline = 0;
            drawTextCentered(cr, "UNLOCK THIS DOG HOUSE?", 95, 34, st);
            // a small locked kennel
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 80, 46, 30, 22, 2); }, Look{hex(0xa88f74), 1.4, pal::ink});
            drawShape(cr, [](cairo_t* k) { pathPolygon(k, {{76, 48}, {95, 38}, {114, 48}}); }, Look{hex(0x7a6a64), 1.4, pal::ink});
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 89, 52, 12, 10, 2); }, Look{pal::gold, 1.1, pal::ink});
        }));
        addButton(out, "ui/checkpoint_pay", 80, 32, kBtnGreen, [](cairo_t* cr, double) { gemIcon(cr, -24, 0.5, 0.85); });
        addButton(out, "ui/checkpoint_video", 80, 32, kBtnViolet, [](cairo_t* cr, double) {
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, -30, -7, 18, 14, 3); }, Look{pal::white, 1.1, pal::ink});
            // Filled with the button's own colour so that the mark looks cut out of the white
            // plate. If the button's colour changes, this must follow.
            pathPolygon(cr, {{-24, -3.5}, {-17.5, 0}, {-24, 3.5}});
            fillWith(cr, kBtnViolet);
            // centred in the room right of the play mark
            cairo_translate(cr, kVideoLabelX, 0);
            label(cr, "FREE", 10);
        });
        // A single picture, as there is no pressed one. The layout repeats the violet button's
        // numbers so that the mark and the caption stay in place when one replaces the other.
        out.push_back(makeSprite("ui/checkpoint_video_grey", 80, 32, kUiPpu, 40, 16, [](cairo_t* cr) {
            button(cr, 80, 32, kBtnGrey, false, [](cairo_t* c, double) {
                drawShape(c, [](cairo_t* k) { pathRoundRect(k, -30, -7, 18, 14, 3); }, Look{hex(0xdcd6cf), 1.1, pal::ink});
                pathPolygon(c, {{-24, -3.5}, {-17.5, 0}, {-24, 3.5}});
                fillWith(c, kBtnGrey);
                cairo_translate(c, kVideoLabelX, 0);
                label(c, "FREE", 10, hex(0xdcd6cf));
            });
        }));
        return out;
    }});
    jobs.push_back({"ui", [] {
        SpriteList out;
        // The torso, face and butt share one height, one scale and a pivot at mid height, which
        // makes their stripes and outlines meet when placed on the same line.
        out.push_back(makeSprite("ui/curtain_torso", 1, kCurtainH, 3.6, 0.5, kCurtainH / 2, curtainTorso));
        out.push_back(makeSprite("ui/curtain_face", kCurtainW, kCurtainH, 3.6, kCurtainW / 2, kCurtainH / 2, curtainFace));
        out.push_back(makeSprite("ui/curtain_butt", kCurtainW, kCurtainH, 3.6, kCurtainW / 2, kCurtainH / 2, curtainButt));
        // Plain white: the title tints its darkening sheet, the desktop's rewarded-video stand-in
        // its screen and the level select its slash.
        for (const char* n : {"ui/darken", "ui/video_overlay"})
            out.push_back(makeSprite(n, 50, 50, 0.5, 25, 25, [](cairo_t* cr) {
                // One flat colour needs no detail, so the very low scale of 0.5 loses nothing.
                setColor(cr, pal::white);
                cairo_paint(cr);
            }));
        // The transition tints its cover with no red at all; drawn as a sky (green and blue falling
        // off towards the top, as the title's sky does) it becomes a soft blue instead of a flat
        // full-screen cyan.
        out.push_back(makeSprite("ui/transition_cover", 50, 50, 2, 25, 25,
                                 [](cairo_t* cr) { paintCoverSky(cr, 50, 1, 1, 1); }));
        out.push_back(makeSprite("ui/logo", 240, 80, kUiPpu, 120, 40, [](cairo_t* cr) { drawLogo(cr, 240, 80); }));
        for (int f = 0; f < 2; ++f)
            out.push_back(makeSprite(frameName("ui/loading_", f, 1), 40, 34, kUiPpu, 20, 17, [f](cairo_t* cr) { drawLoading(cr, f); }));
        out.push_back(makeSprite("ui/tutorial_finger", 26, 28, kUiPpu, 12, 2, drawFinger));
        out.push_back(makeSprite("ui/tutorial_trail_mid", 6, 1, kUiPpu, 3, 0, [](cairo_t* cr) {
            cairo_rectangle(cr, 0, 0, 6, 1);
            fillWith(cr, withAlpha(pal::white, 0.85));
        }));
        // With y pointing down, the arc from 0 to pi is the lower half of a disc, its flat side on
        // top at the pivot. Its width of 6 and its opacity match the middle piece, so the two can
        // join evenly.
        out.push_back(makeSprite("ui/tutorial_trail_end", 6, 3, kUiPpu, 3, 0, [](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_arc(cr, 3, 0, 3, 0, kPi);
            cairo_close_path(cr);
            fillWith(cr, withAlpha(pal::white, 0.85));
        }));
        // Eight names but only two different pictures, since drawKeyHint looks only at whether the
        // frame is even.
        for (int f = 0; f < 8; ++f)
            out.push_back(makeSprite(frameName("ui/key_hint_", f, 1), 48, 34, kUiPpu, 24, 17, [f](cairo_t* cr) { drawKeyHint(cr, f); }));
        return out;
    }});
    jobs.push_back({"ui", [] {
        SpriteList out;
        out.push_back(makeSprite("ui/settings_panel", 190, 160, kPanelPpu, 95, 80, [](cairo_t* cr) { panel(cr, 190, 160, "SETTINGS"); }));
        addButton(out, "ui/music_on", 44, 34, kBtnGreen, [](cairo_t* cr, double) { noteIcon(cr); });
        addButton(out, "ui/music_off", 44, 34, kBtnGrey, [](cairo_t* cr, double) {
            noteIcon(cr);
            slash(cr);
        });
        addButton(out, "ui/sfx_on", 44, 34, kBtnGreen, [](cairo_t* cr, double) { speakerIcon(cr); });
        addButton(out, "ui/sfx_off", 44, 34, kBtnGrey, [](cairo_t* cr, double) {
            speakerIcon(cr);
            slash(cr);
        });
        addButton(out, "ui/more_games", 120, 28, kBtnBlue, text("MORE GAMES", 10));
        addButton(out, "ui/clear_data", 120, 28, kBtnRed, text("CLEAR DATA", 10));
        out.push_back(makeSprite("ui/clear_data_panel", 180, 112, kPanelPpu, 90, 56, [](cairo_t* cr) {
            panel(cr, 180, 112, "CLEAR DATA");
            TextStyle st;
            st.size = 9;
            st.fill = pal::ink;
            st.outline = 0;
            drawTextCentered(cr, "ERASE ALL PROGRESS?", 90, 40, st);
        }));
        out.push_back(makeSprite("ui/quit_panel", 180, 112, kPanelPpu, 90, 56, [](cairo_t* cr) {
            panel(cr, 180, 112, "QUIT");
            TextStyle st;
            st.size = 9;
            st.fill = pal::ink;
            st.outline = 0;
            drawTextCentered(cr, "LEAVE TUMBLEWAG?", 90, 40, st);
        }));
        addButton(out, "ui/yes", 60, 28, kBtnRed, text("YES", 11));
        addButton(out, "ui/no", 60, 28, kBtnGreen, text("NO", 11));
        addButton(out, "ui/extra_achievements", 30, 30, kBtnOrange, [](cairo_t* cr, double) {
            // The cup, stem and foot overlap by half a unit, at y = 2 to 2.5 and 5 to 5.5, so they
            // join into one silhouette.
            drawUnion(cr, [](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_move_to(k, -6, -7);
                cairo_line_to(k, 6, -7);
                cairo_curve_to(k, 6, 0, 3, 2, 0, 2.5);
                cairo_curve_to(k, -3, 2, -6, 0, -6, -7);
                cairo_close_path(k);
                pathRoundRect(k, -1.2, 2, 2.4, 3.5, 0.5);
                pathRoundRect(k, -4.5, 5, 9, 2.6, 1);
            }, Look{pal::gold, 1.0, pal::ink, 0, {}, 0.4});
        });
        addButton(out, "ui/extra_share", 30, 30, kBtnBlue, [](cairo_t* cr, double) {
            cairo_move_to(cr, -4, 0);
            cairo_line_to(cr, 4, -5);
            cairo_move_to(cr, -4, 0);
            cairo_line_to(cr, 4, 5);
            strokeWith(cr, pal::ink, 3.2);
            cairo_move_to(cr, -4, 0);
            cairo_line_to(cr, 4, -5);
            cairo_move_to(cr, -4, 0);
            cairo_line_to(cr, 4, 5);
            strokeWith(cr, pal::white, 1.4);
            // Drawn after the lines so that the dots cover their ends. The bindings are captured
            // by initialiser because a lambda cannot capture structured bindings directly before
            // C++20.
            for (auto [x, y] : {std::pair{-4.0, 0.0}, {4.0, -5.0}, {4.0, 5.0}})
                drawShape(cr, [x = x, y = y](cairo_t* k) { pathCircle(k, x, y, 2.6); }, Look{pal::white, 1.0, pal::ink});
        });
        auto vLogo = [](cairo_t* cr, double) { label(cr, "V", 14); };
        addButton(out, "ui/extra_vornale", 30, 30, kBtnViolet, vLogo);
        addButton(out, "ui/title_play", 64, 56, kBtnGreen, [](cairo_t* cr, double) { playTriangle(cr, 1.6); });
        addButton(out, "ui/sign_in", 30, 30, kBtnGreen, [](cairo_t* cr, double) {
            drawUnion(cr, [](cairo_t* k) {
                pathRoundRect(k, -8, -4, 16, 9, 4.5);
            }, Look{pal::white, 1.0, pal::ink});
            for (double x : {-4.5, 4.5}) {
                // The two dots take the face's green and so look like holes in the white shape.
                pathCircle(cr, x, 0.5, 1.3);
                fillWith(cr, kBtnGreen);
            }
        });
        out.push_back(makeSprite("ui/start_prompt", 130, 22, kUiPpu, 65, 11, [](cairo_t* cr) {
            // Equal to the sprite's pivot, so the prompt is centred on the point where it is
            // placed.
            cairo_translate(cr, 65, 11);
            label(cr, "TAP TO PLAY", 13, pal::white, 1.6);
        }));
        // The largest picture of this group uses 0.7 of the usual scale, 3.85, to save pixels on a
        // simple frame.
        out.push_back(makeSprite("ui/popup_frame", 230, 170, kUiPpu * 0.7, 115, 85, [](cairo_t* cr) { drawPopupFrame(cr, 230, 170); }));
        addButton(out, "ui/popup_close", 24, 24, kBtnRed, [](cairo_t* cr, double) {
            for (int pass = 0; pass < 2; ++pass) {
                cairo_move_to(cr, -4, -4);
                cairo_line_to(cr, 4, 4);
                cairo_move_to(cr, 4, -4);
                cairo_line_to(cr, -4, 4);
                strokeWith(cr, pass ? pal::white : pal::ink, pass ? 1.9 : 4.0);
            }
        });
        out.push_back(makeSprite("ui/percentage_panel", 170, 70, kPanelPpu, 85, 35, [](cairo_t* cr) {
            drawShape(cr, [](cairo_t* k) { pathRoundRect(k, 2, 2, 166, 66, 14); }, Look{pal::panel, 2.2, pal::ink, 2.5, pal::panelEdge, 0.3});
            gemIcon(cr, 24, 35, 1.9);
            TextStyle st;
            st.size = 24;
            st.fill = kBtnOrange;
            st.outline = 1.6;
            // The baseline is half a cap height below y = 35, which centres the sign on the gem's
            // line. The 24 repeats st.size and must change with it. The space between the gem,
            // ending near x = 34, and the sign at 132 stays empty.
            drawText(cr, "%", 132, 35 + capHeight() * 24 / 2, st);
            TextStyle small;
            small.size = 7;
            small.fill = pal::ink;
            small.outline = 0;
            drawTextCentered(cr, "GEMS FOUND", 85, 61, small);
        }));
        return out;
    }});
}

} // namespace tw::assetgen
