#pragma once
// ShirtRandomColor: gives a shirt one of seven colours when the scene starts, or (one draw in
// eight) leaves it as authored. Only this shirt's own copy of its first material changes.
#include <utility>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"

namespace heist {

class MeshRenderer;

class ShirtRandomColor : public Component {
 public:
  Ref<MeshRenderer> rend;  // fetched from the same object at scene start
  Color TopColorBase;      // draw 0
  Color TopColor1, TopColor2, TopColor3, TopColor4, TopColor5, TopColor6;  // draws 1..6

  void OnSceneStart() override;

 private:
  void ChangeColor();
};

}  // namespace heist
