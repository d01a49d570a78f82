/*
 * One draw from 0 to 7 indexes an array of seven colours: 3 puts TopColor3 on material 0, while 7
 * has no entry and returns before any change.
 */
#include "world/ShirtRandomColor.h"

#include "platform/presentation/MeshRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Random.h"

namespace heist {

void ShirtRandomColor::OnSceneStart() { ChangeColor(); }

void ShirtRandomColor::ChangeColor() {
  rend = GetComponent<MeshRenderer>();
  const int k = Random::Range(0, 8);
  const Color colors[] = {TopColorBase, TopColor1, TopColor2, TopColor3, TopColor4, TopColor5, TopColor6};
  if (k < 0 || k > 6) return;  // 7: the authored colour stays
  rend->MaterialAt(0).SetColor(colors[k]);
}

}  // namespace heist
