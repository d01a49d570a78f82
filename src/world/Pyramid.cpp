/*
 * At scene start it paints the boxes and lists the items with the parent's LevelPart; later a
 * contact on a breaking layer throws them. collectablesRb doubles as the unbroken state: Break
 * empties it, so further contacts trace and push nothing.
 */
#include "world/Pyramid.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "world/Containers.h"
#include "world/LevelPart.h"

namespace heist {

void Pyramid::OnSceneStart() {
  GetEngine().Guard(&Object(), this, "ChangeShoeBoxesColor", [this] { ChangeShoeBoxesColor(); });
  SceneObject* parent = Object().Parent();
  levelPart = parent ? parent->GetComponent<LevelPart>() : nullptr;
  for (const Ref<SceneObject>& item : collectablesObj) levelPart->collectables.push_back(item);
}

void Pyramid::ChangeShoeBoxesColor() {
  // The upper bound is excluded, so n is 0 to 5 and one draw serves both arrays: 2 pairs TopColor2
  // with DownColor2.
  const int n = Random::Range(0, 6);  // drawn even with no renderer
  const Color top[] = {TopColorBase, TopColor1, TopColor2, TopColor3, TopColor4, TopColor5};
  const Color down[] = {DownColorBase, DownColor1, DownColor2, DownColor3, DownColor4, DownColor5};
  PaintTopAndBottom(rends, top[n], down[n]);
}

void Pyramid::OnTriggerEnter(const Contact& contact) {
  if (BreaksContainer(contact.other.Layer())) Break();
}

void Pyramid::Break() {
  if (Trace::On() && !collectablesRb.empty()) TraceBreak(Object(), "container");
  const Vec3 sideways[] = {kForward, -kForward, Vec3(1.0f, 0.0f, 0.0f)};
  for (const Ref<PhysicsBody>& ref : collectablesRb) {
    PhysicsBody& body = ref.Checked();
    // Released first, because a kinematic body does not respond to impulses.
    body.IsKinematic(false);
    body.AddImpulse(kUp * 3.0f);
    body.AddImpulse(sideways[Random::Range(0, 3)] * 3.0f);
  }
  collectablesRb.clear();
}

}  // namespace heist
