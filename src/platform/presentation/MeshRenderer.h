#pragma once
// MeshRenderer: draws its object as a simple mesh (by kind and size) with material slots.
// Slots start as the authored, possibly shared materials; MaterialAt(slot) gives this renderer
// its own copy of the slot on first use (later calls return that same copy), so recolouring it
// touches this object only, while a change to a shared material shows on every renderer that still
// shares it. A disabled renderer (or one on an inactive object) is not drawn.
//
// Mesh shapes, all centred on `offset` in the object's local space and fitting the box `size`:
//   Box       a box of full extents size
//   Sphere    an ellipsoid inscribed in the box (a ball when the three sizes are equal)
//   Cylinder  axis along local y: diameters size.x and size.z, height size.y
//   Capsule   axis along local y: diameter size.x (depth size.z), total height size.y, the ends
//             half-spheres (a height below the diameter draws as a sphere)
//   Cone      axis along local y: base (diameters size.x, size.z) at -y/2, apex at +y/2
//   Pyramid   square-based: base size.x by size.z at -y/2, apex at +y/2
//   Plane     a flat quad in the local x-z plane, facing +y (floors); size.y is ignored
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/presentation/Material.h"
#include "platform/core/Math.h"

namespace heist {

enum class MeshKind { Box, Cylinder, Sphere, Capsule, Cone, Pyramid, Plane };

class MeshRenderer : public Component {
 public:
  MeshKind mesh = MeshKind::Box;
  Vec3 size{1.0f};    // full extents in the object's local space
  Vec3 offset{0.0f};  // mesh centre in the object's local space

  // Authoring: appends a slot that uses `material` as it is (shared). Empty: throws.
  void AddMaterial(MaterialRef material);
  int MaterialCount() const { return static_cast<int>(slots_.size()); }
  // The slot's material as it is now (shared or this renderer's copy); throws ListTooShort.
  const MaterialRef& SharedMaterialAt(int slot) const;
  // Puts a (shared) material into an existing slot, replacing any copy; throws ListTooShort.
  void SetSharedMaterialAt(int slot, MaterialRef material);
  // This renderer's own copy of the slot, made on first use; throws ListTooShort.
  Material& MaterialAt(int slot);
  bool OwnsMaterial(int slot) const;

 private:
  struct Slot {
    MaterialRef material;
    bool own = false;  // material is this renderer's copy
  };
  std::vector<Slot> slots_;
};

}  // namespace heist
