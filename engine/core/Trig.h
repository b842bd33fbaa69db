#pragma once

namespace eng {

// Sine and cosine of a float (radians) that give the same bits in every build of the game. The C
// libraries differ in the last bit for about one input in a hundred (the desktop's glibc and the
// browser build's musl), and a replay must play the same game in both, so game and engine code
// call these, never std::sin/std::cos on floats. They give exactly what glibc 2.36 gives on an
// x86-64 CPU with FMA (where every replay was recorded) for every float input; glibc itself gives
// other bits for a few dozen inputs on a CPU without FMA, these do not.
float portableSin(float x);
float portableCos(float x);

} // namespace eng
