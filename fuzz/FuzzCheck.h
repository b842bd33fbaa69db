#pragma once
// What every fuzz target shares: a check that stops the run on a broken promise, and quiet logs
// (a warning per bad input would cost more than the parsing).
#include "engine/core/Log.h"

namespace fuzzcheck {

inline void check(bool ok) {
    if (!ok) __builtin_trap();
}

inline void quiet() {
    eng::Log::setQuiet(true);
}

} // namespace fuzzcheck
