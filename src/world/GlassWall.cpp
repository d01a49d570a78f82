/*
 * Swaps the pane for its effect and remains on a hit from the container or character layer, and
 * ignores other layers, including the one for body parts.
 */
#include "world/GlassWall.h"

#include "platform/core/Layers.h"
#include "world/Containers.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace heist {

void GlassWall::OnCollisionBegin(const Contact& contact) {
  const int layer = contact.other.Layer();
  if (layer != Layers::CollectablesKeeper && layer != Layers::Man) return;
  if (Trace::On()) TraceBreak(Object(), "glass");
  _effect->SetActive(true);
  Object().SetActive(false);
  _leftWall->SetActive(true);
}

}  // namespace heist
