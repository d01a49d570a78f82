#pragma once
// MeshRenderer: draws its object as a simple mesh (by kind and size) with material slots.
// Slots start as the authored, possibly shared materials; MaterialAt(slot) gives this renderer
// its own copy of the slot on first use, so recolouring it touches this object only, while a
// change to a shared material (SharedMaterialAt) shows on every renderer that still shares it.
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace heist {

enum class MeshKind { Box, Cylinder, Sphere, Capsule };

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  Vec3 size{1.0f};  // full extents in the object's local space
  Vec3 offset{0.0f};  // mesh centre in the object's local space

  // Authoring: appends a slot that uses `material` as it is (shared).
  void AddMaterial(MaterialRef material);
  int MaterialCount() const { return static_cast<int>(slots_.size()); }
  // The slot's material as it is now (shared or this renderer's copy); throws ListTooShort.
  const MaterialRef& SharedMaterialAt(int slot) const;
  // This renderer's own copy of the slot, made on first use; throws ListTooShort.
  Material& MaterialAt(int slot);
  bool OwnsMaterial(int slot) const;

 private:
  struct Slot {
    MaterialRef material;
    bool own = false;
  };
  std::vector<Slot> slots_;
};

}  // namespace heist
