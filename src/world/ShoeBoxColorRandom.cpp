/*
 * Sets a constant opaque red on material 0 at scene start, drawing no random number.
 */
#include "world/ShoeBoxColorRandom.h"

#include "platform/presentation/MeshRenderer.h"
#include "platform/core/SceneObject.h"

namespace heist {

void ShoeBoxColorRandom::OnSceneStart() {
  rend = GetComponent<MeshRenderer>();
  rend->MaterialAt(0).SetColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

}  // namespace heist
