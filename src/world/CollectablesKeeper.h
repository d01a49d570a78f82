#pragma once
// CollectablesKeeper: a generic crate of items that breaks when a character, a character's body
// part or another container runs into it. Its tag picks how the items fly out: "Mayo" pushes
// them to their own left, "Snaks" lifts them a little, any other tag throws them up and forward,
// back or right. At scene start it picks one of four colour pairs and adds its items to its room.
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"

namespace heist {

class LevelPart;
class MeshRenderer;
class PhysicsBody;
class SceneObject;

class CollectablesKeeper : public Component {
 public:
  Ref<LevelPart> levelPart;                    // the room; found at scene start
  std::vector<Ref<PhysicsBody>> collectablesRb;  // held items, kinematic until the break
  std::vector<Ref<SceneObject>> collectablesObj; // added to the room's items at scene start
  Ref<PhysicsBody> KeeperRb;                   // the crate's own body; set at scene start
  std::vector<Ref<MeshRenderer>> rends;        // material 0 takes the top, 1 the bottom colour
  Color TopColorBase, TopColor1, TopColor2, TopColor3;
  Color DownColorBase, DownColor1, DownColor2, DownColor3;

  void OnSceneStart() override;
  void OnCollisionBegin(const Contact& contact) override;

 private:
  void ChangeColor();
  void Break();
};

}  // namespace heist
