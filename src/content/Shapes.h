#pragma once
// Authoring helpers: objects placed in their parent's space, painted with a mesh, with or without
// static colliders. Static solids are fixed geometry; those marked for navigation shape the
// walkable surface (floors) or block it (walls, shelves, counters).
#include <string>

#include "platform/core/Layers.h"
#include "platform/presentation/Material.h"
#include "platform/core/Math.h"
#include "platform/presentation/MeshRenderer.h"

namespace heist {
class Scene;
class SceneObject;
}  // namespace heist

namespace heist::content {

// An empty object at a local position, turned about y.
SceneObject& Node(Scene& s, SceneObject* parent, std::string name, Vec3 local, float yawDeg = 0.0f);
// A mesh on an object of its own (no collider).
SceneObject& Decor(Scene& s, SceneObject& parent, std::string name, Vec3 local, MeshKind mesh, Vec3 size,
                   const MaterialRef& material, float yawDeg = 0.0f);
// Paints an existing object.
MeshRenderer& Paint(SceneObject& o, MeshKind mesh, Vec3 size, const MaterialRef& material, Vec3 offset = Vec3(0.0f));
// A static box: painted, solid, on `layer`, part of the navigation surface unless told otherwise.
SceneObject& Solid(Scene& s, SceneObject& parent, std::string name, Vec3 localCentre, Vec3 size,
                   const MaterialRef& material, int layer = Layers::Wall, bool navigation = true,
                   MeshKind mesh = MeshKind::Box);
// A floor slab whose top is at local y = 0.
SceneObject& Floor(Scene& s, SceneObject& parent, std::string name, Vec3 centreOnTop, Vec2 size,
                   const MaterialRef& material);
// A wall along x or z from `from` to `to` (local, on the floor), height h, thickness t.
SceneObject& Wall(Scene& s, SceneObject& parent, std::string name, Vec3 from, Vec3 to, float h, float t,
                  const MaterialRef& material);

}  // namespace heist::content
