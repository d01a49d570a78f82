#pragma once
// Call once a GL context exists: pins the GL driver's libraries for the rest of the test process,
// as the game does (render/GlDriverPin.h), so the leak checker does not see Mesa's caches lost.
#include "render/GlDriverPin.h"

namespace heist::testing {

inline void KeepGlDriverLoaded() { heist::KeepGlDriverLoaded(); }

}  // namespace heist::testing
