/*
 * Manages material slots, each a shared pointer plus a flag saying whether this renderer made the
 * copy. MaterialAt copies once and sets the flag; SetSharedMaterialAt clears it, so the next
 * MaterialAt copies again.
 */
#include "platform/presentation/MeshRenderer.h"

#include <memory>

#include "platform/core/Failure.h"

namespace heist {

void MeshRenderer::AddMaterial(MaterialRef material) {
  if (!material) throw MissingReference("MeshRenderer material");
  slots_.push_back({std::move(material), false});
}

const MaterialRef& MeshRenderer::SharedMaterialAt(int slot) const {
  return At(slots_, slot, "materials").material;
}

void MeshRenderer::SetSharedMaterialAt(int slot, MaterialRef material) {
  Slot& s = At(slots_, slot, "materials");
  if (!material) throw MissingReference("MeshRenderer material");
  s.material = std::move(material);
  s.own = false;
}

Material& MeshRenderer::MaterialAt(int slot) {
  Slot& s = At(slots_, slot, "materials");
  if (!s.own) {
    // Other holders keep the old material unchanged; the dereference relies on both setters
    // refusing null.
    s.material = std::make_shared<Material>(*s.material);
    s.own = true;
  }
  return *s.material;
}

bool MeshRenderer::OwnsMaterial(int slot) const { return At(slots_, slot, "materials").own; }

}  // namespace heist
