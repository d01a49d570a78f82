/*
 * Level geometry is built up in layers: Node creates and places an object, Paint gives it a mesh,
 * and Decor does both. Solid adds a layer and a box collider on top of that. Floor and Wall only
 * work out a centre and a size, then hand over to Solid.
 */
#include "content/Shapes.h"

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist::content {

SceneObject& Node(Scene& s, SceneObject* parent, std::string name, Vec3 local, float yawDeg) {
  SceneObject& o = s.CreateObject(std::move(name), parent);
  o.SetLocalPosition(local);
  if (yawDeg != 0.0f) o.SetLocalRotation(YawDegrees(yawDeg));
  return o;
}

MeshRenderer& Paint(SceneObject& o, MeshKind mesh, Vec3 size, const MaterialRef& material, Vec3 offset) {
  auto& r = o.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.size = size;
  r.offset = offset;
  r.AddMaterial(material);
  return r;
}

SceneObject& Decor(Scene& s, SceneObject& parent, std::string name, Vec3 local, MeshKind mesh, Vec3 size,
                   const MaterialRef& material, float yawDeg) {
  SceneObject& o = Node(s, &parent, std::move(name), local, yawDeg);
  Paint(o, mesh, size, material);
  return o;
}

SceneObject& Solid(Scene& s, SceneObject& parent, std::string name, Vec3 localCentre, Vec3 size,
                   const MaterialRef& material, int layer, bool navigation, MeshKind mesh) {
  SceneObject& o = Node(s, &parent, std::move(name), localCentre);
  o.SetLayer(layer);
  Paint(o, mesh, size, material);
  // The collider takes the same size as the mesh even when `mesh` is not a box.
  auto& c = o.AddComponent<BoxCollider>();
  c.size = size;
  c.navigationSurface = navigation;
  return o;
}

SceneObject& Floor(Scene& s, SceneObject& parent, std::string name, Vec3 centreOnTop, Vec2 size,
                   const MaterialRef& material) {
  constexpr float kThickness = 0.5f;
  // Lowering the centre by half the thickness puts the top face at centreOnTop.y: for y = 0 the
  // slab spans -0.5 to 0.
  return Solid(s, parent, std::move(name), centreOnTop - Vec3(0.0f, kThickness * 0.5f, 0.0f),
               Vec3(size.x, kThickness, size.y), material, Layers::Ground, true);
}

SceneObject& Wall(Scene& s, SceneObject& parent, std::string name, Vec3 from, Vec3 to, float h, float t,
                  const MaterialRef& material) {
  const Vec3 mid = (from + to) * 0.5f + Vec3(0.0f, h * 0.5f, 0.0f);
  const float dx = std::fabs(to.x - from.x), dz = std::fabs(to.z - from.z);
  // The longer axis sets the length and the other difference is dropped, so walls must run along x
  // or z. From (0,0,0) to (4,0,0) with h = 3, t = 0.2 gives centre (2,1.5,0), size (4,3,0.2).
  const Vec3 size = dx >= dz ? Vec3(dx, h, t) : Vec3(t, h, dz);
  return Solid(s, parent, std::move(name), mid, size, material, Layers::Wall, true);
}

}  // namespace heist::content
