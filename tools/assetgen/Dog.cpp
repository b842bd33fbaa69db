// The dog's sprites: body pieces, legs, every head animation, landing, death and the app icon.
#include "tools/assetgen/DogArt.h"
#include "tools/assetgen/Families.h"

#include <cmath>

namespace tw::assetgen {

namespace {

// Shared by the body, leg, head and standing sprites, so pieces drawn separately keep one scale; a
// change here resizes them together. The icon passes its own value.
constexpr double kDogPpu = 6.0;
constexpr double kHeadCanvas = 52; // head sprites: pivot (the head object) in the middle
// The pivot lies 44 units down a 70-unit canvas. drawStandingDog puts the ground 10 below it, at
// 54, so the tall inflated death poses have most of the room above.
constexpr double kStandW = 64, kStandH = 70, kStandPivotY = 44;

// The pose is captured by value, so the drawing callback does not depend on the caller's object.
// The pivot stays at (26, 26) while the head moves round it: with no lift, a standing head is
// centred at y 16 and one travelling up at 18.5.
Sprite headSprite(const std::string& name, const HeadAssembly& a) {
    return makeSprite(name, kHeadCanvas, kHeadCanvas, kDogPpu, kHeadCanvas / 2, kHeadCanvas / 2,
                      [a](cairo_t* cr) { drawHeadAssembly(cr, kHeadCanvas / 2, kHeadCanvas / 2, a); }, true);
}

// The sprite pivot and the point given to drawStandingDog must stay the same, or the dog shifts
// against its own pivot.
Sprite standingSprite(const std::string& name, const StandingPose& p, const DrawFn& extra = nullptr) {
    return makeSprite(name, kStandW, kStandH, kDogPpu, kStandW / 2, kStandPivotY, [p, extra](cairo_t* cr) {
        drawStandingDog(cr, kStandW / 2, kStandPivotY, p);
        if (extra) extra(cr);
    }, true);
}

// The coat is shaded like a cylinder lit from the left, so straight pieces and caps match.
void coatGradient(cairo_t* cr, double width) { setBodyCoatSource(cr, 0, width); }

// A soft white band, clear at 12% of the width, strongest at 27% and clear again at 42%. Cairo
// extends the end stops outwards, so the rest of the rectangle stays transparent. The context
// holds its own reference to the pattern until the source is replaced, so destroying it here just
// drops ours.
void highlightStripe(cairo_t* cr, double width, double h) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, width, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.12, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.27, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.42, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, width, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

SpriteList bodyPieces() {
    SpriteList out;
    // Middle pieces are one unit long: the segment scales them along their length. The normal
    // piece grows forwards from its pivot, the retract piece backwards.
    for (int retract = 0; retract < 2; ++retract) {
        const std::string sfx = retract ? "_retract" : "";
        // Canvas y runs down, so pivot 1 is the bottom edge with the piece above it, and pivot 0
        // is the top edge with the piece below it.
        const double py = retract ? 0 : 1;
        Sprite o = makeSprite("dog/body_outline_mid" + sfx, kBodyOutlineW, 1, kDogPpu, kBodyOutlineW / 2, py,
                              [](cairo_t* cr) {
                                  cairo_rectangle(cr, 0, 0, kBodyOutlineW, 1);
                                  fillWith(cr, pal::ink);
                              });
        Sprite t = makeSprite("dog/body_top_mid" + sfx, kBodyTopW, 1, kDogPpu, kBodyTopW / 2, py, [](cairo_t* cr) {
            // Running the gradient over the full kBodyTopW, as the end cap does too, keeps the
            // shading continuous across the joint.
            coatGradient(cr, kBodyTopW);
            cairo_rectangle(cr, 0, 0, kBodyTopW, 1);
            cairo_fill(cr);
        });
        Sprite h = makeSprite("dog/body_highlight_mid" + sfx, kBodyTopW, 1, kDogPpu, kBodyTopW / 2, py,
                              [](cairo_t* cr) { highlightStripe(cr, kBodyTopW, 1); });
        out.push_back(std::move(o));
        out.push_back(std::move(t));
        out.push_back(std::move(h));
    }
    // End caps sit at the head end and round it off forwards.
    out.push_back(makeSprite("dog/body_outline_end", kBodyOutlineW, kBodyOutlineW / 2, kDogPpu, kBodyOutlineW / 2,
                             kBodyOutlineW / 2, [](cairo_t* cr) {
                                 cairo_new_path(cr);
                                 // With y down, the sweep from pi to 2 pi passes over the top,
                                 // giving a half disc whose flat side sits on the pivot line and
                                 // meets the middle piece.
                                 cairo_arc(cr, kBodyOutlineW / 2, kBodyOutlineW / 2, kBodyOutlineW / 2, kPi, 2 * kPi);
                                 cairo_close_path(cr);
                                 fillWith(cr, pal::ink);
                             }));
    out.push_back(makeSprite("dog/body_top_end", kBodyTopW, kBodyTopW / 2, kDogPpu, kBodyTopW / 2, kBodyTopW / 2,
                             [](cairo_t* cr) {
                                 cairo_new_path(cr);
                                 cairo_arc(cr, kBodyTopW / 2, kBodyTopW / 2, kBodyTopW / 2, kPi, 2 * kPi);
                                 cairo_close_path(cr);
                                 coatGradient(cr, kBodyTopW);
                                 cairo_fill(cr);
                             }));
    out.push_back(makeSprite("dog/body_highlight_end", kBodyTopW, kBodyTopW / 2, kDogPpu, kBodyTopW / 2,
                             kBodyTopW / 2, [](cairo_t* cr) {
                                 cairo_new_path(cr);
                                 // The radius is 0.4 smaller than the coat cap, which keeps the
                                 // highlight off the rim. The shape has to be a clip because
                                 // highlightStripe fills a rectangle of its own.
                                 cairo_arc(cr, kBodyTopW / 2, kBodyTopW / 2, kBodyTopW / 2 - 0.4, kPi, 2 * kPi);
                                 cairo_close_path(cr);
                                 cairo_clip(cr);
                                 highlightStripe(cr, kBodyTopW, kBodyTopW / 2);
                             }));
    return out;
}

SpriteList legSprites() {
    SpriteList out;
    auto legs = [](const std::string& name, double tail, bool retract) {
        return makeSprite(name, 36, 32, kDogPpu, 18, 14, [=](cairo_t* cr) { drawLegs(cr, 18, 14, tail, retract); },
                          true);
    };
    // The swing shrinks by 1/13 a frame. Frame 1 reaches about 90 degrees and frame 11 is back
    // near 54, so returning to the 55 of frame 0 shows no jump.
    for (int i = 0; i < 12; ++i) {
        // Frame 0 rests; the waggle swings the tail three times and settles back.
        double tail = i == 0 ? 55 : 55 + 38 * std::sin(2 * kPi * i / 3.7) * (1 - i / 13.0);
        out.push_back(legs(frameName("dog/legs_", i), tail, false));
    }
    out.push_back(legs("dog/legs_retract", -80, true));
    return out;
}

// Base pose for a moving head. A front of 0 makes drawHeadAssembly turn the head to full profile,
// and dirDeg then aims it: 90 is up, 0 right, -90 down. The positive ear swing trails the ears
// behind the head.
HeadAssembly travel(double dirDeg) {
    HeadAssembly a;
    a.front = 0;
    a.dirDeg = dirDeg;
    a.pawSpread = 1;
    a.head.earSwing = 28;
    a.head.brow = -0.15;
    return a;
}

SpriteList stretchSets() {
    SpriteList out;
    for (int i = 0; i < 9; ++i) {
        double t = smooth(i / 8.0);
        HeadAssembly up = travel(90);
        // Front falls from 1 to 0 over the nine frames, so the head leaves the standing place
        // above the chest and ends in the travelling place ahead of the neck.
        up.front = 1 - t;
        up.pawSpread = t;
        up.head.earSwing = 28 * t;
        up.head.lookY = t * 0.6;
        out.push_back(headSprite(frameName("dog/start_straight_", i), up));
        HeadAssembly side = travel(0);
        side.front = 1 - t;
        side.pawSpread = t;
        side.head.earSwing = 28 * t;
        side.head.lookX = t * 0.6;
        out.push_back(headSprite(frameName("dog/start_side_", i), side));
        // Turns between travelling poses: frame 0 is the first direction, frame 8 the second.
        HeadAssembly us = travel(lerp(90, 0, t));
        // The extra swing is zero at both ends and 14 in the middle, so the ears go from 28 to 42
        // and back, and the first and last frames join the travelling pose.
        us.head.earSwing = 28 + 14 * std::sin(kPi * t);
        out.push_back(headSprite(frameName("dog/turn_up_side_", i), us));
        HeadAssembly sd = travel(lerp(0, -90, t));
        sd.head.earSwing = 28 + 14 * std::sin(kPi * t);
        out.push_back(headSprite(frameName("dog/turn_side_down_", i), sd));
    }
    const char* latch[] = {"dog/latch_up", "dog/latch_side", "dog/latch_down"};
    // Indexed by k together with both the latch and the no names, so the three arrays must keep
    // the same order.
    const double dirs[] = {90, 0, -90};
    for (int k = 0; k < 3; ++k) {
        HeadAssembly a = travel(dirs[k]);
        a.head.grit = true;
        a.head.eyesOpen = 0.45;
        a.head.brow = -0.6;
        a.head.earSwing = -18; // flung forwards by the stop
        // Grip moves the paws a quarter of the head radius further forwards, about 2.4 units.
        a.grip = 1;
        // Lift acts along the direction of travel, so a negative value pulls the head back: 6.3
        // units ahead of the pivot instead of 7.5.
        a.lift = -1.2;
        out.push_back(headSprite(latch[k], a));
    }
    const char* no[] = {"dog/no_up_", "dog/no_side_", "dog/no_down_"};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 16; ++i) {
            HeadAssembly a = travel(dirs[k]);
            double decay = 1 - i / 16.0;
            // One shake takes 5.2 frames, giving nearly three in the set. The decay takes the
            // angle from about 15 degrees at frame 1 to under 1 at frame 15.
            a.shakeDeg = 17 * std::sin(i * kPi / 2.6) * decay;
            a.head.brow = -0.8;
            a.head.eyesOpen = 0.75;
            // The 0.8 radian lag makes the ears follow the head by about two thirds of a frame.
            a.head.earSwing = 28 + 22 * std::sin(i * kPi / 2.6 - 0.8) * decay;
            a.head.lookX = -0.3;
            out.push_back(headSprite(frameName(no[k], i), a));
        }
    return out;
}

// Even with front at 1, lift still moves the head along dirDeg, which keeps its default here.
// Changing that default would also change the direction of the pant, sleepy and bark movements.
HeadAssembly idleHead() {
    HeadAssembly a;
    a.front = 1;
    return a;
}

SpriteList idleSets() {
    SpriteList out;
    for (int i = 0; i < 34; ++i) { // side look: left, hold, right, hold, back
        HeadAssembly a = idleHead();
        double x;
        // Moving stretches divide by one less than their frame count, so the last frame lands on
        // the target: frame 7 gives 7/7, frame 20 gives 7/7 and frame 33 gives 6/6.
        if (i < 8) x = -smooth(i / 7.0);
        else if (i < 13) x = -1;
        else if (i < 21) x = lerp(-1, 1, smooth((i - 13) / 7.0));
        else if (i < 27) x = 1;
        else x = lerp(1, 0, smooth((i - 27) / 6.0));
        a.head.lookX = x;
        a.head.yaw = 0;
        // Positive roll turns counter-clockwise on screen, so the minus sign leans the head
        // towards the side it looks at.
        a.head.roll = -x * 6;
        // Just the ear on the side being looked at rises, by up to about 14 degrees.
        a.head.earLiftL = x < 0 ? -x * 0.15 : 0;
        a.head.earLiftR = x > 0 ? x * 0.15 : 0;
        out.push_back(headSprite(frameName("dog/side_look_", i), a));
    }
    for (int i = 0; i < 16; ++i) { // pant: two breaths a cycle
        HeadAssembly a = idleHead();
        // A period of 8 divides the 16 frames evenly, so the frame after the last would equal
        // frame 0 and the loop has no seam. Mouth, tongue, squash and lift share this value to
        // stay in step.
        double b = std::sin(2 * kPi * i / 8.0);
        a.head.mouthOpen = 0.55 + 0.15 * b;
        a.head.tongue = 0.8 + 0.15 * b;
        a.head.tongueBob = b;
        a.head.squashY = 1 + 0.025 * b;
        a.head.happyEyes = 1;
        a.head.eyesOpen = 0.9;
        a.lift = 0.4 * b;
        out.push_back(headSprite(frameName("dog/pant_", i), a));
    }
    // Starts and ends fully open to join the resting pose. The zeros fall below the limit at which
    // eye() draws a closed curve instead of a lid.
    const double blink[] = {1, 0.45, 0, 0, 0.5, 1};
    for (int i = 0; i < 6; ++i) {
        HeadAssembly a = idleHead();
        a.head.eyesOpen = blink[i];
        out.push_back(headSprite(frameName("dog/blink_", i), a));
    }
    // Zero at both ends, so the flick begins and ends on the resting head. The roll leans the head
    // slightly towards the flicking ear.
    const double flick[] = {0, 0.7, 1, 0.55, 0.2, 0};
    for (int i = 0; i < 6; ++i) {
        HeadAssembly a = idleHead();
        a.head.earLiftR = flick[i];
        a.head.roll = -4 * flick[i];
        out.push_back(headSprite(frameName("dog/ear_flick_", i), a));
    }
    for (int i = 0; i < 33; ++i) { // sleepy: eyes droop, head nods twice, then it shakes itself awake
        HeadAssembly a = idleHead();
        double t = i / 32.0;
        // The argument passes 1, at 25/20 = 1.25 in frame 25 and 6/4 = 1.5 in frame 32, so holding
        // the droop and staying awake depend on smooth() clamping its input.
        double droop = i < 26 ? smooth(i / 20.0) : lerp(1, 0, smooth((i - 26) / 4.0));
        // Full droop leaves 0.1, just above the 0.08 where eye() switches to a closed curve, so a
        // slit remains.
        a.head.eyesOpen = 1 - 0.9 * droop;
        // The nod is scaled by the droop so it grows in gently, and it stops at frame 26 when the
        // head starts to rise.
        a.lift = -2.2 * droop + (i < 26 ? 0.8 * std::sin(i * 0.9) * droop : 0);
        a.head.roll = 8 * droop * std::sin(t * kPi * 1.5);
        a.head.earSwing = 0;
        // The half sine would be zero at frames 14 and 22, so the mouth opens and shuts without a
        // jump; the peak is 0.45 at frame 18.
        a.head.mouthOpen = (i > 14 && i < 22) ? 0.45 * std::sin((i - 14) * kPi / 8) : 0; // a yawn
        if (i >= 27 && i <= 30) a.head.brow = 0.8;
        out.push_back(headSprite(frameName("dog/sleepy_", i), a));
    }
    for (int i = 0; i < 18; ++i) { // bark: wind up, a sharp "ruff", settle
        HeadAssembly a = idleHead();
        double open = 0;
        // Zero at frames 4 and 10 with the peak at 7. The later stretch, ears, brow and eyes
        // follow this one value.
        if (i >= 4 && i <= 10) open = std::sin((i - 4) * kPi / 6.0);
        a.head.mouthOpen = open * 0.9;
        // Sinks to -1.2 by frame 3, springs to 1.8 at frame 7, then rests at -0.2 from frame 11;
        // the comparison counts as 0 or 1.
        a.lift = i < 4 ? -1.2 * smooth(i / 3.0) : 1.8 * open - 0.2 * (i > 10);
        a.head.squashY = 1 + 0.06 * open;
        a.head.squashX = 1 - 0.03 * open;
        a.head.earLiftL = a.head.earLiftR = 0.45 * open;
        a.head.brow = 0.4 * open;
        a.head.eyesOpen = 1 - 0.3 * open;
        out.push_back(headSprite(frameName("dog/bark_", i), a));
    }
    return out;
}

SpriteList landingAndDeath() {
    SpriteList out;
    for (int i = 0; i < 17; ++i) {
        // Lands squashed from the flip, bounces and settles into the standing pose of frame 16.
        double t = i / 16.0;
        // Damped bounce: k is 1 at frame 0 (0.72 tall, 1.18 wide) and about -0.27 at frame 5,
        // which stretches the dog instead. The formula would leave about -0.012 at frame 16, so
        // that frame is set to exactly 0.
        double k = i == 16 ? 0 : std::exp(-4.2 * t) * std::cos(t * 3.2 * kPi);
        StandingPose p;
        p.squashY = 1 - 0.28 * k;
        p.squashX = 1 + 0.18 * k;
        p.head = idleHead();
        // The rebound makes k negative; the floor of 0 keeps the ears from folding inwards then.
        p.head.head.earLiftL = p.head.head.earLiftR = std::max(0.0, 0.6 * k);
        p.head.head.earSwing = 0;
        p.head.head.eyesOpen = i < 3 ? 0.3 : 1;
        p.head.head.happyEyes = i < 3 ? 1 : 0;
        p.head.head.mouthOpen = (i >= 3 && i < 9) ? 0.25 * std::sin((i - 3) * kPi / 6) : 0;
        // Ends on exactly 55, the tail angle of the resting leg frame, so the change to the leg
        // sprites does not move the tail.
        p.tailDeg = 55 + (i < 16 ? 25 * std::sin(i * 1.3) * (1 - t) : 0);
        out.push_back(standingSprite(frameName("dog/land_", i), p));
    }
    for (int i = 0; i < 40; ++i) {
        StandingPose p;
        p.head = idleHead();
        if (i < 29) {
            double t = i / 28.0;
            p.inflate = smooth(t);
            // The phase advances 2.3 radians a frame, so the body jerks from side to side, by up
            // to 0.9 units as the inflation nears its end.
            p.tremble = 0.9 * t * std::sin(i * 2.3);
            p.head.head.panic = 1;
            p.head.head.brow = 1;
            p.head.head.mouthOpen = 0.15 + 0.2 * t;
            p.head.head.earLiftL = p.head.head.earLiftR = 0.5 * t;
            out.push_back(standingSprite(frameName("dog/death_", i), p));
        } else {
            // pop: a flash, then a cloud of fur with a few stars that thins away
            double t = (i - 29) / 10.0;
            out.push_back(makeSprite(frameName("dog/death_", i), kStandW, kStandH, kDogPpu, kStandW / 2, kStandPivotY,
                                     [t, i](cairo_t* cr) {
                                         double cx = kStandW / 2, cy = kStandPivotY - 8;
                                         if (i == 29) {
                                             drawShape(cr, [&](cairo_t* c) { pathStar(c, cx, cy, 10, 26, 12, 8); },
                                                       Look{pal::white, 1.2, pal::warn});
                                             return;
                                         }
                                         // Frame 30 is painted at 0.9 and frame 39 at 0, so the
                                         // animation ends on an empty picture.
                                         double a = 1 - t;
                                         for (int k = 0; k < 8; ++k) {
                                             double ang = deg(k * 45 + 20);
                                             // The square root makes the puffs burst out fast and
                                             // then slow: a quarter of the way through they have
                                             // covered half of their 14 units.
                                             double d = 8 + 14 * std::sqrt(t);
                                             double r = 6.5 * (1 - 0.6 * t);
                                             // Fill and outline are drawn opaque into a group and
                                             // faded together. Fading them one by one would let
                                             // the fill show through the outline.
                                             cairo_push_group(cr);
                                             drawUnion(cr, [&](cairo_t* c) {
                                                 pathCircle(c, cx + std::cos(ang) * d, cy + std::sin(ang) * d, r);
                                             }, Look{k % 2 ? pal::coatLight : hex(0xf3efe8), 0.9, pal::ink});
                                             cairo_pop_group_to_source(cr);
                                             cairo_paint_with_alpha(cr, a);
                                         }
                                         for (int k = 0; k < 4; ++k) {
                                             // The four stars also drift 30 degrees round the
                                             // centre as they fly out, ending 30 units away.
                                             double ang = deg(k * 90 + 45 + 30 * t);
                                             double d = 12 + 18 * t;
                                             cairo_push_group(cr);
                                             drawShape(cr, [&](cairo_t* c) {
                                                 pathStar(c, cx + std::cos(ang) * d, cy + std::sin(ang) * d, 5, 3.4, 1.5, 40 * t);
                                             }, Look{pal::warn, 0.7, pal::ink});
                                             cairo_pop_group_to_source(cr);
                                             cairo_paint_with_alpha(cr, a);
                                         }
                                     }, true));
        }
    }
    return out;
}

} // namespace

// Registers the work without drawing anything; the sprites are made when a job runs. Body pieces
// and legs share one job, and the other sets are separate jobs under the same name.
void addDogJobs(std::vector<ArtJob>& jobs) {
    jobs.push_back({"dog", [] {
        SpriteList out = bodyPieces();
        for (auto& s : legSprites()) out.push_back(std::move(s));
        return out;
    }});
    jobs.push_back({"dog", stretchSets});
    jobs.push_back({"dog", idleSets});
    jobs.push_back({"dog", landingAndDeath});
}

Image drawAppIcon() {
    Sprite s = makeSprite("icon", 64, 64, 4.0, 0, 0, [](cairo_t* cr) {
        pathRoundRect(cr, 1, 1, 62, 62, 13);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 64);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.83, 0.95);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.23, 0.58, 0.86);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        HeadPose p;
        p.mouthOpen = 0.45;
        p.tongue = 0.7;
        p.happyEyes = 0;
        drawDogHead(cr, 32, 31, 19, p);
    });
    // A member of a local object is not moved implicitly on return, so without the move the image
    // would be copied.
    return std::move(s.image);
}

} // namespace tw::assetgen
