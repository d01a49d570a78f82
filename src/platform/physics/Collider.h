#pragma once
// Colliders: the shapes of an object for the physics world (PhysicsWorld.h).
//
//   solid collider on an object with a PhysicsBody, or on a descendant with none of its own:
//       part of that body's shape; it moves with the body, and its contacts name the body's object
//   solid collider with no body above it: static geometry (floors, walls, shelves)
//   trigger collider (isTrigger): a volume that pushes nothing and reports trigger contacts under
//       its own object; it follows its object (and so its parent) every step
//
// Sizes are in the object's local space and scale with the object's world scale. Fields are read
// when the collider registers (on enable); after changing one at run time call Changed(). A body's
// solid colliders touch others by the layer of the body's object; a trigger by its own object's.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace heist {

class PhysicsBody;

class Collider : public Component {
 public:
  bool isTrigger = false;          // a volume: reports enter / stay / exit, pushes nothing
  bool navigationSurface = false;  // static geometry that never breaks: fed to NavSurface builds
  Vec3 center{0.0f};               // shape centre in the object's local space

  // The body this collider moves with (this object's or the nearest ancestor's), or nullptr for
  // static geometry.
  PhysicsBody* AttachedBody() const;
  // Re-reads the fields above (and the shape's size) into the physics world.
  void Changed();

  ~Collider() override;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend struct PhysicsWorldImpl;
  void* slot_ = nullptr;  // the world's record while registered
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};  // full extents
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
};

// Upright along the object's local y axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;  // total, caps included (at least 2 * radius)
};

}  // namespace heist
