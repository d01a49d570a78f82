/*
 * Prepares a crate at scene start and empties it on the first breaking collision. OnSceneStart
 * colours it, fetches its body and registers its items with the room. OnCollisionBegin filters by
 * layer and calls Break, which frees the held bodies and pushes them by tag. The list of held
 * bodies doubles as the unbroken state.
 */
#include "world/CollectablesKeeper.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "world/Containers.h"
#include "world/LevelPart.h"

namespace heist {

void CollectablesKeeper::OnSceneStart() {
  // A badly authored renderer stops the colouring only; the crate still works.
  GetEngine().Guard(&Object(), this, "ChangeColor", [this] { ChangeColor(); });
  KeeperRb = GetComponent<PhysicsBody>();

  // The room may be the direct parent or the grandparent; the nearer one wins.
  SceneObject* parent = Object().Parent();
  if (!parent) throw MissingReference("CollectablesKeeper room (no parent)");
  LevelPart* room = parent->GetComponent<LevelPart>();
  if (!room && parent->Parent()) room = parent->Parent()->GetComponent<LevelPart>();
  levelPart = room;
  for (const Ref<SceneObject>& item : collectablesObj) levelPart->collectables.push_back(item);
}

void CollectablesKeeper::ChangeColor() {
  if (rends.empty()) return;
  const int n = Random::Range(0, 4);
  const Color top[] = {TopColorBase, TopColor1, TopColor2, TopColor3};
  const Color down[] = {DownColorBase, DownColor1, DownColor2, DownColor3};
  // One index serves both arrays, so a top colour always appears with its own bottom colour: 2
  // gives TopColor2 with DownColor2.
  PaintTopAndBottom(rends, top[n], down[n]);
}

void CollectablesKeeper::OnCollisionBegin(const Contact& contact) {
  if (BreaksContainer(contact.other.Layer())) Break();
}

void CollectablesKeeper::Break() {
  // Tested while the list is still full, so a crate hit again after breaking, or one that held
  // nothing, reports no break.
  if (Trace::On() && !collectablesRb.empty()) TraceBreak(Object(), "container");
  if (KeeperRb) KeeperRb->IsKinematic(false);
  const bool mayo = Object().CompareTag("Mayo");
  const bool snaks = Object().CompareTag("Snaks");
  for (const Ref<PhysicsBody>& ref : collectablesRb) {
    PhysicsBody& body = ref.Checked();
    // Must come before the impulses, since a kinematic body does not respond to them. It also lets
    // the item be collected, because CollectableItem::Choose turns kinematic items away.
    body.IsKinematic(false);
    if (mayo) {
      // The item's own rotation is applied, so differently turned items fly different ways; the
      // pushes in the other branches use fixed directions.
      const Vec3 right = body.Object().Rotation() * Vec3(1.0f, 0.0f, 0.0f);
      body.AddImpulse(right * -5.0f);
    } else if (snaks) {
      body.AddImpulse(kUp * 2.0f);
    } else {
      body.AddImpulse(kUp * 4.3f);
      const Vec3 sideways[] = {kForward, -kForward, Vec3(1.0f, 0.0f, 0.0f)};
      // Drawn for each item, so the contents of one crate scatter.
      body.AddImpulse(sideways[Random::Range(0, 3)] * 2.6f);
    }
  }
  // Emptying the list makes later collisions push nothing, so items already in flight get no
  // second impulse.
  collectablesRb.clear();
}

}  // namespace heist
