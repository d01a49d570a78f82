#pragma once
// What the breakable containers (crates, shoe-box pyramids, shirt piles) share.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Layers.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"

namespace heist {

// A character, its arms or another container breaks a container it touches.
inline bool BreaksContainer(int layer) {
  return layer == Layers::Man || layer == Layers::ManParts || layer == Layers::CollectablesKeeper;
}

// Material 0 of each renderer takes the top colour, material 1 the bottom one.
inline void PaintTopAndBottom(const std::vector<Ref<MeshRenderer>>& rends, Color top, Color bottom) {
  for (const Ref<MeshRenderer>& rend : rends) {
    MeshRenderer& r = rend.Checked();
    r.MaterialAt(0).SetColor(top);
    r.MaterialAt(1).SetColor(bottom);
  }
}

// What breaking looks and sounds like is presentation's: it hears of it through the trace.
inline void TraceBreak(const SceneObject& what, const char* kind) {
  const Vec3 at = what.Position();
  Trace::Emit(traced::Break{what.Name(), kind, {at.x, at.y, at.z}});
}

}  // namespace heist
