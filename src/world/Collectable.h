#pragma once
// Items. A single item (Collectable, one point) and a pocket item (CollectablePocket, one full
// pocket of the taker) behave alike: a countdown makes them takeable, the first collector whose
// pickup volume overlaps a takeable item wins it, and the item flies to that character, whose
// body counts it on contact.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class PhysicsBody;
class SceneObject;

// What both kinds share; the kinds differ in their layer, default count and the height check.
class CollectableItem : public Component {
 public:
  static constexpr float kLayerBelow = 1.5f;      // the item moves to its layer below this count
  static constexpr float kTakeableBelow = 0.5f;   // takeable below this count
  static constexpr float kProgressPerStep = 0.005f;

  Ref<GameManager> GM_;          // fetched at scene start
  Ref<SceneObject> TargetToMove; // the character it flies to; set once
  Ref<PhysicsBody> _rb;          // its own body, fetched at scene start
  bool _startMove = false;       // a target is chosen; never cleared
  float _movementProgress = 0.0f;
  bool canBeTaken = false;       // the countdown fell below 0.5; never cleared
  float count;                   // seconds of physics time left on the countdown

  void MoveToHero();      // one flight step
  void StartCountdown();  // one countdown step

 protected:
  CollectableItem(float defaultCount, int layer, bool fallsOut)
      : count(defaultCount), layer_(layer), fallsOut_(fallsOut) {}

  void OnSceneStart() override;
  void OnPhysicsStep() override;
  // Choosing a collector, on every step of an overlap: the first is reported as enter, so an
  // overlap of one step counts too.
  void OnTriggerEnter(const Contact& contact) override { Choose(contact.other); }
  void OnTriggerStay(const Contact& contact) override { Choose(contact.other); }

 private:
  void Choose(SceneObject& other);

  int layer_;      // the layer number it moves itself to
  bool fallsOut_;  // deactivated below kFallOutY
};

class Collectable : public CollectableItem {
 public:
  static constexpr float kDefaultCount = 1.2f;
  static constexpr float kFallOutY = -0.7f;
  Collectable();
};

class CollectablePocket : public CollectableItem {
 public:
  static constexpr float kDefaultCount = 0.0f;
  CollectablePocket();
};

}  // namespace heist
