#pragma once
// ShoeBoxColorRandom: paints a shoe box red when the scene starts (its own copy of its first
// material). The colour fields are kept for authoring; nothing reads them.
#include <utility>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"

namespace heist {

class MeshRenderer;

class ShoeBoxColorRandom : public Component {
 public:
  Ref<MeshRenderer> rend;  // fetched from the same object at scene start
  Color TopColorBase, TopColor1, DownColorBase, DownColor1;

  void OnSceneStart() override;
};

}  // namespace heist
