/*
 * Draws the dog as cairo vector shapes. drawDogHead is the core: it places ears, eyes, blush and
 * nose as points on a solid head, projects them for the yaw and paints them by depth.
 * drawHeadAssembly adds collar and paws and blends between standing and travelling;
 * drawStandingDog puts that on top of drawLegs and a short body, while drawSideDog builds a
 * walking view from drawBodyPath and the bare head. Layering comes purely from paint order, so
 * moving a call changes what covers what. Functions that change the transform save and restore it.
 */
#include "tools/assetgen/DogArt.h"

#include <algorithm>
#include <cmath>

namespace tw::assetgen {

namespace {

// Coordinates are in head radii; callers multiply the projected result by r.
struct P3 {
    double x, y, z;
};

// Turns a point on the head (y up, z towards the viewer) by the yaw and returns screen
// coordinates (y down) and depth.
struct Proj {
    // Greater Z is nearer the viewer. It is used to hide, order and narrow features.
    double X, Y, Z;
};
// Rotates about the vertical axis. zScale damps how far depth carries a point sideways but leaves
// Z alone. With 0.5, the eye at x -0.42, z 0.75 moves from X -0.42 when facing the viewer to X
// 0.375, Z 0.42 in profile.
Proj project(P3 p, double phi, double zScale = 1.0) {
    double c = std::cos(phi), s = std::sin(phi);
    return {p.x * c + p.z * s * zScale, -p.y, -p.x * s + p.z * c};
}

// The ear hangs down from its attachment point at the local origin. The mirroring applies to the
// shape before the rotation, so flip changes which way the ear bulges and not the direction of
// angleDeg.
void ear(cairo_t* cr, double ax, double ay, double r, double angleDeg, double flip, bool near) {
    cairo_save(cr);
    cairo_translate(cr, ax, ay);
    cairo_rotate(cr, deg(angleDeg));
    cairo_scale(cr, flip, 1);
    auto shape = [&](cairo_t* c) {
        cairo_move_to(c, -0.12 * r, -0.05 * r);
        cairo_curve_to(c, 0.35 * r, -0.1 * r, 0.52 * r, 0.55 * r, 0.38 * r, 0.92 * r);
        cairo_curve_to(c, 0.28 * r, 1.12 * r, -0.05 * r, 1.1 * r, -0.12 * r, 0.85 * r);
        cairo_curve_to(c, -0.22 * r, 0.5 * r, -0.25 * r, 0.1 * r, -0.12 * r, -0.05 * r);
        cairo_close_path(c);
    };
    Rgba c = near ? pal::ear : darken(pal::ear, 0.15);
    drawShape(cr, shape, Look{c, 0.11 * r, pal::ink, 0.09 * r, darken(pal::ear, 0.3), 0.25, 0.35, 0.3, 0.5});
    cairo_restore(cr);
}

// Has three exclusive forms: crosses, a closed curve, or an open eye with a lid. The first two
// return early.
void eye(cairo_t* cr, double x, double y, double rx, double ry, const HeadPose& p, double r, double side) {
    double open = clamp01(p.eyesOpen);
    if (p.xEyes) {
        double k = 0.16 * r;
        cairo_move_to(cr, x - k, y - k);
        cairo_line_to(cr, x + k, y + k);
        cairo_move_to(cr, x + k, y - k);
        cairo_line_to(cr, x - k, y + k);
        strokeWith(cr, pal::ink, 0.09 * r);
        return;
    }
    // An eye this nearly shut is drawn as a single line. The happy form arches upwards, since 200
    // to 340 degrees passes over the top with y down; the other sags.
    if (open < 0.08) {
        cairo_new_path(cr);
        if (p.happyEyes > 0.5) cairo_arc(cr, x, y + 0.06 * r, rx * 0.9, deg(200), deg(340));
        else {
            cairo_move_to(cr, x - rx * 0.9, y + 0.02 * r);
            cairo_curve_to(cr, x - rx * 0.3, y + 0.12 * r, x + rx * 0.3, y + 0.12 * r, x + rx * 0.9, y + 0.02 * r);
        }
        strokeWith(cr, pal::ink, 0.085 * r);
        return;
    }
    double pr = std::max(rx, ry);
    // Panic enlarges the white by up to a quarter while the pupil factor below drops from 0.62 to
    // 0.27.
    double scl = 1 + 0.25 * p.panic;
    auto sclera = [&](cairo_t* c) { pathEllipse(c, x, y, rx * scl, ry * scl); };
    cairo_save(cr);
    drawShapeNoOutline(cr, sclera, Look{pal::white, 0});
    // The clip keeps pupil, glints and lid inside the white. It is lifted before the outline is
    // drawn, as it would otherwise cut away the outer half of that line.
    sclera(cr);
    cairo_clip(cr);
    double pupil = (0.62 - 0.35 * p.panic) * std::min(rx, ry) * 1.35;
    double px = x + p.lookX * rx * 0.45 + side * 0.0, py = y - p.lookY * ry * 0.4 + 0.05 * r;
    // The pupil narrows with the eye. In full profile rx / ry is about 0.64, which gives a pupil
    // 0.8 as wide as it is tall.
    pathEllipse(cr, px, py, pupil * std::min(1.0, rx / ry * 1.25), pupil);
    fillWith(cr, hex(0x2a1a14));
    pathCircle(cr, px - pupil * 0.35, py - pupil * 0.4, pupil * 0.36);
    fillWith(cr, pal::white);
    pathCircle(cr, px + pupil * 0.35, py + pupil * 0.35, pupil * 0.16);
    fillWith(cr, withAlpha(pal::white, 0.9));
    // Eyelid closing from the top, in coat colour.
    if (open < 1) {
        // The lid edge runs from the top of the white at open 1 to the bottom at open 0; at 0.45
        // it has come 55% of the way down.
        double lid = y - ry * scl + 2 * ry * scl * (1 - open);
        cairo_rectangle(cr, x - pr * 2, y - pr * 3, pr * 4, lid - (y - pr * 3));
        fillWith(cr, pal::coat);
        cairo_move_to(cr, x - pr * 2, lid);
        cairo_line_to(cr, x + pr * 2, lid);
        strokeWith(cr, pal::ink, 0.07 * r);
    }
    cairo_restore(cr);
    outlineShape(cr, sclera, 0.085 * r);
    (void)pr;
}

} // namespace

// Yaw 0 faces the viewer and 1 is a profile facing right; values outside are clamped. Positive
// roll turns counter-clockwise. The squash is applied in the head's own frame, so it follows the
// roll.
void drawDogHead(cairo_t* cr, double cx, double cy, double r, const HeadPose& p) {
    const double yaw = clamp01(p.yaw);
    const double phi = yaw * kPi / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -deg(p.roll));
    cairo_scale(cr, p.squashX, p.squashY);

    // Ears: attachment points on the skull, drawn behind or in front by depth.
    struct EarInfo {
        Proj at;
        double side;
        double lift;
    } ears[2] = {{project({-0.74, 0.5, -0.3}, phi), -1, p.earLiftL}, {project({0.74, 0.5, -0.3}, phi), 1, p.earLiftR}};
    // Facing the viewer both floppy ears hang over the cheeks; turned away, the far one hides.
    auto inFront = [&](const EarInfo& e) { return yaw < 0.3 || e.at.Z >= 0; };
    // Called in two passes, for far ears before the skull and near ears at the very end. In full
    // profile the left ear is the near one, at Z 0.74, and the right is at -0.74.
    auto drawEar = [&](const EarInfo& e) {
        // Facing the viewer the ears hang and splay outwards; in profile they hang behind the eye.
        double frontAng = -e.side * (7 + 95 * e.lift);
        double profAng = 10 + 80 * e.lift;
        // The swing is added after the blend and has the same sign for both ears, so they sweep
        // the same way instead of mirroring each other.
        double ang = lerp(frontAng, profAng, yaw) + p.earSwing;
        // The right ear flips past half yaw so that both bulge towards the back of the head in
        // profile.
        double flip = e.side > 0 ? (yaw > 0.5 ? -1 : 1) : -1;
        ear(cr, e.at.X * r, e.at.Y * r, r * 0.9, ang, flip, inFront(e));
    };
    for (const auto& e : ears)
        if (!inFront(e)) drawEar(e);

    // Skull and muzzle merge under one outline.
    const double mX = 0.98 * std::sin(phi), mY = 0.30 + 0.04 * yaw;
    // Facing the viewer, the muzzle is centred and reaches 0.42 radii each way. In profile it is
    // centred at 0.98 with a half width of 0.76, so the snout ends at 1.74.
    const double mRx = 0.42 + 0.34 * yaw, mRy = 0.31;
    auto skull = [&](cairo_t* c) {
        pathEllipse(c, 0, 0, r * (1.0 + 0.06 * yaw), r * 0.93);
        pathEllipse(c, mX * r, mY * r, mRx * r, mRy * r);
        // jowls
        pathEllipse(c, -0.45 * r * (1 - yaw), 0.42 * r, 0.38 * r, 0.3 * r);
        // As the head turns, the left jowl slides to the middle and the right one to 0.35, filling
        // the underside between skull and snout.
        pathEllipse(c, 0.45 * r * (1 - yaw) + 0.35 * r * yaw, 0.42 * r, 0.38 * r, 0.3 * r);
    };
    drawUnion(cr, skull, Look{pal::coat, 0.11 * r, pal::ink, 0.1 * r, pal::coatDark, 0.3, 0.32, 0.22, 0.5});
    // tuft
    {
        Proj t = project({0, 0.92, 0.05}, phi);
        cairo_save(cr);
        cairo_translate(cr, t.X * r, t.Y * r);
        cairo_scale(cr, 0.7, 0.6);
        auto tuft = [&](cairo_t* c) {
            cairo_move_to(c, -0.18 * r, 0.05 * r);
            cairo_curve_to(c, -0.16 * r, -0.16 * r, -0.02 * r, -0.22 * r, 0.06 * r, -0.28 * r);
            cairo_curve_to(c, 0.08 * r, -0.16 * r, 0.2 * r, -0.08 * r, 0.18 * r, 0.05 * r);
            cairo_close_path(c);
        };
        drawShape(cr, tuft, Look{pal::coat, 0.09 * r, pal::ink});
        cairo_restore(cr);
        // cover the tuft's base line with coat so it grows out of the head
        pathEllipse(cr, t.X * r, t.Y * r + 0.14 * r, 0.2 * r, 0.1 * r);
        fillWith(cr, pal::coat);
    }
    // cream muzzle patch
    auto muzzle = [&](cairo_t* c) { pathEllipse(c, mX * r, (mY + 0.03) * r, (mRx - 0.05) * r, (mRy - 0.04) * r); };
    cairo_save(cr);
    // Seen from the side the snout is coat on top and cream only along the chin.
    double creamTop = lerp(-5.0, mY + 0.06, yaw) * r;
    // At yaw 0 the clip spans -5r to r and so takes in the whole patch, whose bottom is at 0.6r.
    // At yaw 1 it starts at 0.4r and leaves a strip along the chin.
    cairo_rectangle(cr, -3 * r, creamTop, 6 * r, 6 * r);
    cairo_clip(cr);
    drawShape(cr, muzzle, Look{pal::cream, 0.05 * r, pal::coatDark, 0, {}, 0.25});
    cairo_restore(cr);
    // blush
    for (double s : {-1.0, 1.0}) {
        Proj b = project({s * 0.55, -0.18, 0.78}, phi, 0.6);
        // Drops the cheek that has turned away: in profile the left one has Z 0.55 and the right
        // -0.55.
        if (b.Z > 0.1) {
            pathEllipse(cr, b.X * r, b.Y * r, 0.14 * r * (0.5 + 0.5 * b.Z), 0.08 * r);
            fillWith(cr, withAlpha(hex(0xff8a7a), 0.45));
        }
    }

    // eyes (far one first)
    struct EyeInfo {
        Proj at;
        double side;
    } eyes[2] = {{project({-0.42, 0.16, 0.75}, phi, 0.5), -1}, {project({0.42, 0.16, 0.75}, phi, 0.5), 1}};
    // The farther eye must be painted first so the nearer one overlaps it during a turn.
    if (eyes[0].at.Z > eyes[1].at.Z) std::swap(eyes[0], eyes[1]);
    for (const auto& e : eyes) {
        // The small negative limit keeps an eye until it is a little past the edge; the right one
        // disappears at a yaw of about 0.76.
        if (e.at.Z < -0.12) continue;
        // Narrows the eye as it turns towards the edge: about 0.95 of full width from the front,
        // 0.77 for the near eye in profile.
        double facing = clamp01(0.55 + 0.45 * e.at.Z / 0.85);
        double rx = 0.29 * r * facing, ry = 0.35 * r;
        eye(cr, e.at.X * r, e.at.Y * r, rx, ry, p, r, e.side);
        // brow
        double bx = e.at.X * r, by = e.at.Y * r - ry - 0.12 * r - 0.06 * r * std::max(0.0, p.brow);
        // A negative brow lowers the inner ends into a frown, 20 degrees at -0.8. A positive one
        // raises them and tilts less, at most 15 degrees at 1, but also lifts the whole brow.
        double tilt = e.side * 25 * p.brow * (p.brow > 0 ? 0.6 : 1);
        cairo_save(cr);
        cairo_translate(cr, bx, by);
        cairo_rotate(cr, deg(tilt));
        pathRoundRect(cr, -0.13 * r * facing, -0.045 * r, 0.26 * r * facing, 0.09 * r, 0.045 * r);
        fillWith(cr, darken(pal::coat, 0.45));
        cairo_restore(cr);
    }

    // nose, mouth, tongue
    Proj nose = project({0, -0.10 - 0.04 * yaw, 1.22 + 0.42 * yaw}, phi);
    double mouthX = lerp(0, 1.25, yaw) * r, mouthY = 0.43 * r;
    if (p.mouthOpen > 0.02) {
        double ry = p.mouthOpen * 0.26 * r, rx = lerp(0.22, 0.3, yaw) * r;
        auto mouth = [&](cairo_t* c) { pathEllipse(c, mouthX, mouthY + ry * 0.5, rx, ry + 0.04 * r); };
        drawShape(cr, mouth, Look{hex(0x6b1f2a), 0.08 * r, pal::ink});
        // A small tongue inside the mouth, skipped once the hanging tongue below takes its place.
        if (p.tongue < 0.05) {
            pathEllipse(cr, mouthX, mouthY + ry * 1.1, rx * 0.6, ry * 0.45);
            fillWith(cr, pal::tongue);
        }
    }
    if (p.tongue > 0.02) {
        // The tongue hangs from mouthY and grows with its value: at 0.95 with a full bob, ty lies
        // 0.436r lower, and the rounded end goes 0.1r beyond that.
        double ty = mouthY + (0.12 + 0.28 * p.tongue + 0.05 * p.tongueBob) * r;
        auto tongue = [&](cairo_t* c) {
            pathRoundRect(c, mouthX - 0.14 * r + 0.04 * r * yaw, mouthY, 0.28 * r, ty - mouthY + 0.1 * r, 0.14 * r);
        };
        drawShape(cr, tongue, Look{pal::tongue, 0.07 * r, pal::ink, 0, {}, 0.3});
        cairo_move_to(cr, mouthX + 0.04 * r * yaw, mouthY + 0.08 * r);
        cairo_line_to(cr, mouthX + 0.04 * r * yaw, ty - 0.02 * r);
        strokeWith(cr, darken(pal::tongue, 0.25), 0.04 * r);
    }
    // smile line: front "w" fading into the profile's mouth line
    if (p.mouthOpen <= 0.02) {
        cairo_save(cr);
        // Teeth replace the smile. Neither is drawn when mouthOpen is above 0.02, so a pose that
        // sets both shows the open mouth.
        if (p.grit) {
            pathRoundRect(cr, mouthX - 0.3 * r, mouthY - 0.02 * r, 0.6 * r, 0.16 * r, 0.05 * r);
            fillKeep(cr, pal::white);
            strokeWith(cr, pal::ink, 0.06 * r);
            for (double k : {-0.15, 0.0, 0.15}) {
                cairo_move_to(cr, mouthX + k * r, mouthY - 0.02 * r);
                cairo_line_to(cr, mouthX + k * r, mouthY + 0.14 * r);
            }
            strokeWith(cr, pal::ink, 0.035 * r);
        } else {
            // Alpha here is either 1 or 0, so the front mouth gives way to the profile line in one
            // step at half yaw.
            double a = yaw < 0.5 ? 1 : 0;
            if (a > 0.02) {
                cairo_move_to(cr, nose.X * r, 0.28 * r);
                cairo_line_to(cr, nose.X * r, 0.36 * r);
                cairo_move_to(cr, nose.X * r - 0.2 * r, 0.36 * r);
                cairo_curve_to(cr, nose.X * r - 0.15 * r, 0.46 * r, nose.X * r, 0.46 * r, nose.X * r, 0.36 * r);
                cairo_curve_to(cr, nose.X * r, 0.46 * r, nose.X * r + 0.15 * r, 0.46 * r, nose.X * r + 0.2 * r, 0.36 * r);
                strokeWith(cr, withAlpha(pal::ink, a), 0.065 * r);
            }
            if (yaw >= 0.5) {
                // Fixed coordinates laid along the profile snout, which is why this line waits for
                // half yaw.
                cairo_move_to(cr, 1.55 * r, 0.5 * r);
                cairo_curve_to(cr, 1.3 * r, 0.58 * r, 0.85 * r, 0.56 * r, 0.68 * r, 0.42 * r);
                strokeWith(cr, pal::ink, 0.065 * r);
            }
        }
        cairo_restore(cr);
    }
    auto noseShape = [&](cairo_t* c) {
        // Drawn after the mouth so the nose covers the top of the line beneath it. It narrows from
        // 0.19r to 0.14r in profile.
        double w = lerp(0.19, 0.14, yaw) * r, h = 0.13 * r;
        double x = std::min(nose.X, 1.7) * r, y = (nose.Y + 0.03) * r;
        cairo_move_to(c, x - w, y - h * 0.6);
        cairo_curve_to(c, x - w, y - h * 1.2, x + w, y - h * 1.2, x + w, y - h * 0.6);
        cairo_curve_to(c, x + w, y + h * 0.2, x + w * 0.3, y + h * 0.8, x, y + h * 0.8);
        cairo_curve_to(c, x - w * 0.3, y + h * 0.8, x - w, y + h * 0.2, x - w, y - h * 0.6);
        cairo_close_path(c);
    };
    drawShape(cr, noseShape, Look{pal::nose, 0.05 * r, pal::ink, 0, {}, 0.6, 0.35, 0.2, 0.3});

    // Second ear pass: these hang over the cheeks and eyes, so they must come after the face.
    for (const auto& e : ears)
        if (inFront(e)) drawEar(e);
    cairo_restore(cr);
}

namespace {
// The size follows s, but outline and toe line widths are fixed, so a much smaller paw would look
// heavier.
void paw(cairo_t* cr, double x, double y, double angDeg, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, deg(angDeg));
    drawShape(cr, [&](cairo_t* c) { pathEllipse(c, 0, 0, 2.4 * s, 1.9 * s); },
              Look{pal::coatLight, 0.95, pal::ink, 0.4, pal::coat, 0.3});
    for (double k : {-0.9, 0.9}) {
        cairo_move_to(cr, k * s, 0.6 * s);
        cairo_line_to(cr, k * s, 1.6 * s);
    }
    strokeWith(cr, withAlpha(pal::ink, 0.6), 0.45);
    cairo_restore(cr);
}

// Sized in fixed units to suit the head radius of 9.5 used by drawHeadAssembly.
void collar(cairo_t* cr, double x, double y, double angDeg) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, deg(angDeg));
    drawShape(cr, [](cairo_t* c) { pathRoundRect(c, -7.4, -1.5, 14.8, 3.0, 1.4); },
              Look{pal::collar, 0.95, pal::ink, 0.5, {}, 0.35});
    drawShape(cr, [](cairo_t* c) { pathCircle(c, 0, 2.6, 1.7); }, Look{pal::gold, 0.8, pal::ink, 0.4, pal::goldDark, 0.5});
    cairo_restore(cr);
}
} // namespace

// (px, py) is the pivot, not the head centre. Front blends from travelling at 0 to standing at 1
// and is clamped. Paint order is collar, far paw, head, near paw.
void drawHeadAssembly(cairo_t* cr, double px, double py, const HeadAssembly& a) {
    const double f = clamp01(a.front);
    const double th = deg(a.dirDeg);
    const double dx = std::cos(th), dy = -std::sin(th); // y down
    // Head centre: above the chest when standing, ahead of the neck when travelling.
    double hx = lerp(7.5 * dx, 0, f) + (a.lift) * dx, hy = lerp(7.5 * dy, -10.0, f) + a.lift * dy;
    // Keeps the collar at right angles to the neck: level when travelling up, turned 90 degrees
    // when travelling right.
    double neckAng = -lerp(a.dirDeg - 90, 0, f); // collar across the neck
    double cxn = px + lerp(2.2 * dx, 0, f), cyn = py + lerp(2.2 * dy, -3.0, f);
    // Standing: paws at the chest, under the head. Travelling: paws tucked under the chin,
    // in front of the head, so they read as reaching ahead.
    auto pawAt = [&](double s, double& x, double& y, double& ang) {
        double restX = px + s * 3.6, restY = py - 0.8;
        // Must match the radius passed to drawDogHead below, or the paws drift away from the chin.
        double rr = 9.5, c = std::cos(th), sn = -std::sin(th);
        // head frame: forward (c, sn), down = forward turned clockwise on screen
        double fx = c, fy = sn, dxn = -sn, dyn = c;
        // The near paw (s of 1) reaches further ahead than the far one, so both can be seen.
        double along = s < 0 ? 0.25 : 0.7, down = s < 0 ? 0.95 : 0.85;
        double grip = a.grip * 0.25;
        // Travelling right without lift or grip, the near paw lands 7.5 + 0.7 * 9.5 = 14.15 ahead
        // of the pivot and about 8.1 below it.
        double goX = px + hx + (fx * (along + grip) + dxn * down) * rr;
        double goY = py + hy + (fy * (along + grip) + dyn * down) * rr;
        x = lerp(goX, restX, f);
        y = lerp(goY, restY, f);
        // At front 0 this lays the paw's long axis along the travel direction, 180 degrees for
        // right and 90 for up. Standing, the paws just splay by 10 degrees.
        ang = lerp(-(a.dirDeg - 90) + 90 * (1 - f), s * 10, f);
    };
    collar(cr, cxn, cyn, neckAng);
    double fpx, fpy, fang;
    pawAt(-1, fpx, fpy, fang);
    paw(cr, fpx, fpy, fang, 1.0); // the far paw goes behind the head
    // Works on a copy because the yaw and roll are adjusted for the assembly and the caller's pose
    // is const.
    HeadPose hp = a.head;
    // The travelling head is a profile turned to point along the direction; mirrored art covers -x.
    hp.yaw = std::max(hp.yaw, 1 - f);
    // The profile faces right, so adding dirDeg turns it to face the travel direction. Standing
    // fades that part out, while the shake and the pose's own roll still count in full.
    hp.roll = lerp(a.dirDeg, 0, f) + a.shakeDeg + a.head.roll;
    drawDogHead(cr, px + hx, py + hy, 9.5, hp);
    double npx, npy, nang;
    pawAt(1, npx, npy, nang);
    paw(cr, npx, npy, nang, 1.0);
}

// (px, py) is the tail end of the body. A tailDeg of 0 points right and 90 up.
void drawLegs(cairo_t* cr, double px, double py, double tailDeg, bool retract) {
    cairo_save(cr);
    cairo_translate(cr, px, py);
    // tail behind the rump
    {
        double a = deg(tailDeg);
        double tx = std::cos(a), ty = -std::sin(a);
        double bx = 4.5, by = 3.0;
        double len = retract ? 9 : 9.5;
        // Being pulled, the tail trails almost straight down whatever tailDeg says.
        if (retract) {
            tx = 0.15;
            ty = 1;
        }
        double ex = bx + tx * len, ey = by + ty * len;
        // The control point sits 2.5 units to one side of the tail's midpoint, which bends it;
        // using it twice pulls the curve harder.
        double cxp = bx + tx * len * 0.5 + ty * 2.5, cyp = by + ty * len * 0.5 - tx * 2.5;
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, cxp, cyp, cxp, cyp, ex, ey);
        strokeWith(cr, pal::ink, 4.4);
        cairo_move_to(cr, bx, by);
        cairo_curve_to(cr, cxp, cyp, cxp, cyp, ex, ey);
        // The same curve in a thinner stroke leaves (4.4 - 2.4) / 2 = 1 unit of ink on either
        // side.
        strokeWith(cr, pal::coat, 2.4);
        pathCircle(cr, ex, ey, 1.25);
        fillWith(cr, pal::coatDark);
    }
    // hind legs: splayed to the sides, feet on the ground 7 units below the tail end
    for (double s : {-1.0, 1.0}) {
        double thighX = s * (retract ? 4.2 : 5.4), thighY = retract ? 1.8 : 2.6;
        drawShape(cr, [&](cairo_t* c) { pathEllipse(c, thighX, thighY, 3.1, 3.6); },
                  Look{pal::coat, 1.0, pal::ink, 0.6, pal::coatDark, 0.2});
        double fx = s * (retract ? 4.6 : 7.2), fy = retract ? 5.6 : 5.6;
        drawShape(cr, [&](cairo_t* c) { pathEllipse(c, fx, fy, 2.7, 1.6); },
                  Look{pal::coatLight, 0.95, pal::ink, 0.4, pal::coat, 0.25});
    }
    // rump: the round tail end of the body
    auto rump = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -kBodyOutlineW / 2 + 0.7, -1.5);
        cairo_line_to(c, -kBodyOutlineW / 2 + 0.7, 0.5);
        // The negative arc from pi to 0 passes through the bottom, giving a U that closes the tail
        // end downwards.
        cairo_arc_negative(c, 0, 0.5, kBodyOutlineW / 2 - 0.7, kPi, 0);
        cairo_line_to(c, kBodyOutlineW / 2 - 0.7, -1.5);
        cairo_close_path(c);
    };
    drawShapeNoOutline(cr, rump, Look{pal::coat, 0, pal::ink, 0.6, pal::coatDark});
    // The outline is an open path, so no ink crosses the top where the body joins. An inset of
    // 0.75 is half the 1.5 stroke, which puts the outer edge flush with the body outline.
    cairo_new_path(cr);
    cairo_move_to(cr, -kBodyOutlineW / 2 + 0.75, -1.5);
    cairo_line_to(cr, -kBodyOutlineW / 2 + 0.75, 0.5);
    cairo_arc_negative(cr, 0, 0.5, kBodyOutlineW / 2 - 0.75, kPi, 0);
    cairo_line_to(cr, kBodyOutlineW / 2 - 0.75, -1.5);
    strokeWith(cr, pal::ink, 1.5);
    if (retract) { // speed lines: the legs are being pulled
        for (double x : {-3.0, 0.0, 3.0}) {
            cairo_move_to(cr, x, 9.5);
            // The middle line is 4 units long and the outer two 2.5.
            cairo_line_to(cr, x, 13.5 - std::abs(x) * 0.5);
        }
        strokeWith(cr, withAlpha(pal::ink, 0.5), 0.8);
    }
    cairo_restore(cr);
}

// Lays three strokes along the points: ink, coat, then highlight. Stroking clears cairo's path, so
// it is rebuilt before each. Fewer than two points draw nothing.
void drawBodyPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double scale) {
    auto path = [&] {
        cairo_new_path(cr);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i == 0) cairo_move_to(cr, pts[i].first, pts[i].second);
            else cairo_line_to(cr, pts[i].first, pts[i].second);
        }
    };
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path();
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, kBodyOutlineW * scale);
    cairo_stroke(cr);
    path();
    setColor(cr, pal::coat);
    cairo_set_line_width(cr, kBodyTopW * scale);
    cairo_stroke(cr);
    cairo_save(cr);
    // The highlight always shifts up and left, whichever way the body runs, like light from a
    // fixed side. The inner save keeps the shift off later drawing.
    cairo_translate(cr, -1.6 * scale, -1.6 * scale);
    path();
    setColor(cr, withAlpha(pal::coatLight, 0.8));
    cairo_set_line_width(cr, 2.6 * scale);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_restore(cr);
}

// Leaves the gradient as the current source for the caller to fill with. Cairo fixes a pattern to
// the transform in force when it is set, so call this after any scaling or moving.
void setBodyCoatSource(cairo_t* cr, double x0, double width) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + width, 0);
    cairo_pattern_add_color_stop_rgb(g, 0.0, pal::coat.r, pal::coat.g, pal::coat.b);
    cairo_pattern_add_color_stop_rgb(g, 0.22, pal::coatLight.r, pal::coatLight.g, pal::coatLight.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, pal::coat.r, pal::coat.g, pal::coat.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, pal::coatDark.r, pal::coatDark.g, pal::coatDark.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void drawStandingDog(cairo_t* cr, double px, double py, const StandingPose& p) {
    cairo_save(cr);
    const double groundY = py + 10;
    // Scaling about the ground line keeps the feet planted. Fully inflated, the dog is 1.55 times
    // as wide and 1.35 as tall, so a point 10 units up rises to 13.5.
    cairo_translate(cr, px + p.tremble, groundY);
    double inf = 1 + 0.55 * p.inflate;
    cairo_scale(cr, p.squashX * inf, p.squashY * (1 + 0.35 * p.inflate));
    cairo_translate(cr, -px, -groundY);
    // legs at the tail end (3 below the head object), the 6-unit standing segment, then the head
    drawLegs(cr, px, py + 3, p.tailDeg, false);
    // Runs from 3 above the head object to 3.5 below, overlapping the rump by half a unit to leave
    // no gap.
    cairo_rectangle(cr, px - kBodyOutlineW / 2, py - 3 - 0.0, kBodyOutlineW, 6.5);
    fillWith(cr, pal::ink);
    // The tail end is at py + 3 and the segment is 6 long, so the round head end is centred at py
    // - 3.
    pathCircle(cr, px, py + 3 - 6, kBodyOutlineW / 2);
    fillWith(cr, pal::ink);
    // the same pieces the standing segment draws, so the last landing frame matches it
    cairo_rectangle(cr, px - kBodyTopW / 2, py - 3, kBodyTopW, 6.6);
    pathCircle(cr, px, py + 3 - 6, kBodyTopW / 2);
    setBodyCoatSource(cr, px - kBodyTopW / 2, kBodyTopW);
    cairo_fill(cr);
    // Comes last so that collar, paws and head cover the body's round end.
    drawHeadAssembly(cr, px, py, p.head);
    cairo_restore(cr);
}

} // namespace tw::assetgen

namespace tw::assetgen {
// The dog faces right with its head centred at (hx, hy) and its tail len behind. Phase counts
// whole strides, so adding 1 gives the same picture; s scales the body and line widths.
void drawSideDog(cairo_t* cr, double hx, double hy, double len, double phase, double s, const HeadPose& head,
                 double tailDeg) {
    const double bodyY = hy + 6 * s;
    const double tailX = hx - len;
    auto leg = [&](double x, double ph) {
        double sw = std::sin(2 * kPi * ph) * 3.2 * s;
        // The foot leaves the ground while the cosine is positive, which is when the sine above
        // carries it forwards; on the way back it stays down.
        double lift = std::max(0.0, std::cos(2 * kPi * ph)) * 1.6 * s;
        cairo_move_to(cr, x, bodyY + 2 * s);
        cairo_line_to(cr, x + sw, bodyY + 9 * s - lift);
        strokeWith(cr, pal::ink, 4.6 * s);
        cairo_move_to(cr, x, bodyY + 2 * s);
        cairo_line_to(cr, x + sw, bodyY + 9 * s - lift);
        strokeWith(cr, pal::coatDark, 2.4 * s);
        pathEllipse(cr, x + sw + 0.8 * s, bodyY + 9 * s - lift, 2.3 * s, 1.3 * s);
        fillKeep(cr, pal::coatLight);
        strokeWith(cr, pal::ink, 0.8 * s);
    };
    // far legs first, a little darker through the body's shadow
    leg(tailX + 4 * s, phase + 0.5);
    // The far front leg is half a stride from the far hind leg and in step with the near hind leg,
    // so diagonal pairs move together.
    leg(hx - 6 * s, phase);
    // tail
    double a = deg(tailDeg);
    cairo_move_to(cr, tailX, bodyY - 1 * s);
    // The minus signs mirror the angle, so 0 points straight back and 90 up.
    cairo_curve_to(cr, tailX - 4 * s, bodyY - 3 * s, tailX - std::cos(a) * 9 * s, bodyY - std::sin(a) * 9 * s - 2 * s,
                   tailX - std::cos(a) * 10 * s, bodyY - std::sin(a) * 10 * s - 3 * s);
    strokeWith(cr, pal::ink, 4.2 * s);
    cairo_move_to(cr, tailX, bodyY - 1 * s);
    cairo_curve_to(cr, tailX - 4 * s, bodyY - 3 * s, tailX - std::cos(a) * 9 * s, bodyY - std::sin(a) * 9 * s - 2 * s,
                   tailX - std::cos(a) * 10 * s, bodyY - std::sin(a) * 10 * s - 3 * s);
    strokeWith(cr, pal::coat, 2.2 * s);
    // The body ends 2s short of the head centre, well under the head drawn last.
    drawBodyPath(cr, {{tailX, bodyY}, {hx - 2 * s, bodyY}}, s);
    // belly
    cairo_move_to(cr, tailX + 3 * s, bodyY + 3.6 * s);
    cairo_line_to(cr, hx - 5 * s, bodyY + 3.6 * s);
    strokeWith(cr, withAlpha(pal::cream, 0.9), 2.2 * s);
    // Near legs go over the body and stand 3s ahead of the far ones, so that the pairs do not hide
    // each other.
    leg(tailX + 7 * s, phase);
    leg(hx - 3 * s, phase + 0.5);
    HeadPose hp = head;
    // Yaw is taken from the given pose; unlike drawHeadAssembly, nothing here forces a profile, so
    // the caller must set it.
    drawDogHead(cr, hx, hy, 9.5 * s, hp);
}
} // namespace tw::assetgen
