// The dog, drawn from a handful of pose numbers so every frame of every animation (and the
// dog in the curtain, the basket, the icon and the picture sequences) is the same character.
#pragma once

#include "tools/assetgen/Draw.h"

namespace tw::assetgen {

struct HeadPose {
    double yaw = 0;          // 0 faces the viewer, 1 is the profile facing +x
    double roll = 0;         // degrees, counter-clockwise on screen, about the head centre
    double eyesOpen = 1;     // 0 closed
    double happyEyes = 0;    // closed eyes drawn as smiling arcs (1) rather than lines (0)
    double lookX = 0, lookY = 0; // pupils, -1..1 (lookY up positive)
    double mouthOpen = 0;    // 0 smile .. 1 wide open
    double tongue = 0;       // tongue out, 0..1
    double tongueBob = 0;    // -1..1
    double earLiftL = 0, earLiftR = 0; // 0 hanging, 1 flicked up
    double earSwing = 0;     // degrees the ears trail (positive: towards -x of the unrolled head)
    double squashX = 1, squashY = 1;
    double brow = 0;         // -1 cross, +1 surprised
    bool grit = false;       // clenched teeth
    double panic = 0;        // wide eyes, tiny pupils
    bool xEyes = false;
};

// Head centred at (cx, cy) in a y-down canvas; `r` is the skull radius in units (about 9.5).
void drawDogHead(cairo_t* cr, double cx, double cy, double r, const HeadPose& p);

struct HeadAssembly {
    HeadPose head;
    double dirDeg = 90;     // travel direction in the standing frame: 90 up, 0 right, -90 down
    double front = 1;       // 1 the standing front view, 0 the travelling profile
    double shakeDeg = 0;    // extra turn of the head (head shake)
    double pawSpread = 0;   // 0 paws at the chest, 1 reaching forward
    double grip = 0;        // paws clenched forward (latch)
    double lift = 0;        // extra offset of the head along its direction
};

// The head sprite's content around the head object's position (px, py): collar, front paws,
// head. The body segments supply the neck.
void drawHeadAssembly(cairo_t* cr, double px, double py, const HeadAssembly& a);

// Hind legs, rump and tail around the tail end (px, py), body pointing up (-y).
// tailDeg: tail angle from pointing right (0) towards up (90).
void drawLegs(cairo_t* cr, double px, double py, double tailDeg, bool retract);

// The whole standing dog (legs, the 6-unit standing segment, head) with the head object at
// (px, py); squash scales it about the ground point 10 units below.
struct StandingPose {
    HeadAssembly head;
    double tailDeg = 55;
    double squashX = 1, squashY = 1;
    double inflate = 0; // 0..1, the dog puffs up before it pops
    double tremble = 0; // sideways jitter in units
};
void drawStandingDog(cairo_t* cr, double px, double py, const StandingPose& p);

// A body segment from (x0,y0) to (x1,y1) with round ends (for pictures where the dog is drawn
// whole: sequences, the curtain, the basket).
void drawBodyPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts, double scale = 1.0);

// The coat's shading across the body (a cylinder lit from the left), as a source for fills
// spanning x0 .. x0 + width.
void setBodyCoatSource(cairo_t* cr, double x0, double width);

// Outline and coat widths of the body, in units.
constexpr double kBodyOutlineW = 14.0;
constexpr double kBodyTopW = 11.0;

} // namespace tw::assetgen

namespace tw::assetgen {
// The dog seen from the side, walking to the right: head at (hx, hy), body `len` long behind it.
// phase: walk cycle 0..1; s scales the whole dog.
void drawSideDog(cairo_t* cr, double hx, double hy, double len, double phase, double s, const HeadPose& head,
                 double tailDeg = 40);
} // namespace tw::assetgen
