#pragma once
// Pyramid: a stack of shoe boxes (the items themselves) that collapses when a character, a body
// part or a container enters its trigger volume. It has no body of its own. At scene start it
// picks one of six colour pairs for the boxes and adds them to its room (the parent).
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"

namespace heist {

class LevelPart;
class MeshRenderer;
class PhysicsBody;
class SceneObject;

class Pyramid : public Component {
 public:
  Ref<LevelPart> levelPart;
  std::vector<Ref<PhysicsBody>> collectablesRb;
  std::vector<Ref<SceneObject>> collectablesObj;
  std::vector<Ref<MeshRenderer>> rends;  // material 0: lid colour, 1: box colour
  Color TopColorBase, TopColor1, TopColor2, TopColor3, TopColor4, TopColor5;
  Color DownColorBase, DownColor1, DownColor2, DownColor3, DownColor4, DownColor5;

  void OnSceneStart() override;
  void OnTriggerEnter(const Contact& contact) override;

 private:
  void ChangeShoeBoxesColor();
  void Break();
};

}  // namespace heist
