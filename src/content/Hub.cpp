#include "content/Hub.h"

#include "content/Palette.h"
#include "content/Rooms.h"
#include "content/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist::content {

HubSides BuildHub(Scene& s, Palette& p, SceneObject& hub) {
  const float h = kHubHalf, t = kWallThickness, e = kHubHalf + kWallThickness, d = kDoorHalfWidth;
  Floor(s, hub, "Floor", {0, 0, 0}, {e * 2.0f, e * 2.0f}, p.hubFloor);
  // A lighter diamond of tiles in the middle of the court.
  Decor(s, hub, "Inlay", {0, 0.005f, 0}, MeshKind::Plane, {8.0f, 1.0f, 8.0f}, p.stone, 45.0f);

  // Centre line of the walls: half a thickness outside h, which puts their inner faces exactly at
  // kHubHalf.
  const float wz = h + t * 0.5f;
  // The near side is a low railing, so the view over the court stays open.
  Wall(s, hub, "NearWall", {-e, 0, -wz}, {e, 0, -wz}, 1.0f, t, p.walls);
  // Each side with a door is two pieces that stop at -d and d, leaving an opening 2 * d wide
  // around the middle. The outer ends run to e, so the corners close.
  Wall(s, hub, "LeftWallA", {-wz, 0, -e}, {-wz, 0, -d}, kWallHeight, t, p.walls);
  Wall(s, hub, "LeftWallB", {-wz, 0, d}, {-wz, 0, e}, kWallHeight, t, p.walls);
  Wall(s, hub, "RightWallA", {wz, 0, -e}, {wz, 0, -d}, kWallHeight, t, p.walls);
  Wall(s, hub, "RightWallB", {wz, 0, d}, {wz, 0, e}, kWallHeight, t, p.walls);
  Wall(s, hub, "FarWallA", {-e, 0, wz}, {-d, 0, wz}, kWallHeight, t, p.walls);
  Wall(s, hub, "FarWallB", {d, 0, wz}, {e, 0, wz}, kWallHeight, t, p.walls);
  // Door frames.
  for (float sgn : {-1.0f, 1.0f}) {
    // 0.1 thicker than the wall, so the frame stands out 0.05 on both faces and doesn't share a
    // surface with it.
    Decor(s, hub, "Frame", {-wz, kWallHeight * 0.5f, sgn * d}, MeshKind::Box, {t + 0.1f, kWallHeight, 0.2f}, p.trim);
    Decor(s, hub, "Frame", {wz, kWallHeight * 0.5f, sgn * d}, MeshKind::Box, {t + 0.1f, kWallHeight, 0.2f}, p.trim);
    Decor(s, hub, "Frame", {sgn * d, kWallHeight * 0.5f, wz}, MeshKind::Box, {0.2f, kWallHeight, t + 0.1f}, p.trim);
  }
  // Each doorway reads as one: a lintel over it, and a runner on the floor from the middle of
  // the court to it, edged in trim, that leads the eye there. Looks only: none of it collides or
  // shapes the walkable surface.
  const MaterialRef runner = p.Floor("Runner", {0.6f, 0.62f, 0.7f, 1.0f});
  // The runner covers the floor from 2 to 9 along its axis: length 9 - 2 = 7, centred at (9 + 2) /
  // 2 = 5.5. The lintel's span goes 0.2 past the opening at each end, enough to cover the tops of
  // the frames.
  const float span = 2.0f * d + 0.4f, inner = 2.0f, length = h - inner, mid = (h + inner) * 0.5f, wide = 2.6f;
  for (float sgn : {-1.0f, 1.0f}) {
    Decor(s, hub, "Lintel", {sgn * wz, kWallHeight - 0.25f, 0}, MeshKind::Box, {t + 0.12f, 0.5f, span}, p.trim);
    // Flat pieces lie at slightly different heights, runner 0.003, edging 0.004, inlay 0.005, so
    // that overlapping planes don't flicker and the inlay shows on top.
    Decor(s, hub, "Runner", {sgn * mid, 0.003f, 0}, MeshKind::Plane, {length, 1.0f, wide}, runner);
    for (float edge : {-1.0f, 1.0f})
      Decor(s, hub, "RunnerEdge", {sgn * mid, 0.004f, edge * wide * 0.5f}, MeshKind::Plane, {length, 1.0f, 0.14f}, p.trim);
  }
  Decor(s, hub, "Lintel", {0, kWallHeight - 0.25f, wz}, MeshKind::Box, {span, 0.5f, t + 0.12f}, p.trim);
  Decor(s, hub, "Runner", {0, 0.003f, mid}, MeshKind::Plane, {wide, 1.0f, length}, runner);
  for (float edge : {-1.0f, 1.0f})
    Decor(s, hub, "RunnerEdge", {edge * wide * 0.5f, 0.004f, mid}, MeshKind::Plane, {0.14f, 1.0f, length}, p.trim);

  // Planters in the corners and benches along the near wall: fixed, they shape the court.
  for (Vec3 c : {Vec3(-7.4f, 0, -7.4f), Vec3(7.4f, 0, -7.4f), Vec3(-7.4f, 0, 7.4f), Vec3(7.4f, 0, 7.4f)}) {
    // Centred at half its 0.8 height to rest on the floor; the trunk starts at its top, 1.3 - 0.5
    // = 0.8.
    Solid(s, hub, "Planter", c + Vec3(0, 0.4f, 0), {1.4f, 0.8f, 1.4f}, p.stone);
    Decor(s, hub, "Trunk", c + Vec3(0, 1.3f, 0), MeshKind::Cylinder, {0.2f, 1.0f, 0.2f}, p.bark);
    Decor(s, hub, "Crown", c + Vec3(0, 2.1f, 0), MeshKind::Sphere, {1.3f, 1.1f, 1.3f}, p.leaf);
  }
  for (float x : {-3.5f, 3.5f}) Solid(s, hub, "Bench", {x, 0.225f, -8.4f}, {2.4f, 0.45f, 0.6f}, p.shelf);

  HubSides sides;
  // The frames sit on the outer faces of the walls and are turned so that local +z points out of
  // the hub, which lets one room layout serve any side. BuildLevel dereferences all three, so none
  // may stay null.
  sides.left = &Node(s, &hub, "LeftSide", {-e, 0, 0}, -90.0f);
  sides.right = &Node(s, &hub, "RightSide", {e, 0, 0}, 90.0f);
  sides.up = &Node(s, &hub, "UpSide", {0, 0, e}, 0.0f);
  return sides;
}

std::vector<Template> SetPieceTemplates(Palette& p) {
  // The handles are copied out first so that [=] captures these and not the whole Palette. The
  // callbacks can run after this function ends, and BuildLevel's palette is a local, so they
  // mustn't refer back to `p`.
  const MaterialRef stone = p.stone, water = p.water, leaf = p.leaf, flower = p.flower, bark = p.bark,
                    counter = p.counter, trim = p.trim, shelf = p.shelf;
  // Each set piece is built around its root, which stands kSetPieceHeight above the floor.
  const float base = -kSetPieceHeight;
  return {
      Template("Kiosk",
               [=](SceneObject& root) {
                 Scene& s = root.GetScene();
                 Solid(s, root, "Kiosk", {0, base + 1.1f, 0}, {1.6f, 2.2f, 1.6f}, counter);
                 Decor(s, root, "Roof", {0, base + 2.45f, 0}, MeshKind::Pyramid, {2.2f, 0.5f, 2.2f}, trim);
                 Decor(s, root, "Screen", {0, base + 1.4f, 0.81f}, MeshKind::Box, {1.0f, 0.7f, 0.02f}, shelf);
               }),
      Template("Fountain",
               [=](SceneObject& root) {
                 Scene& s = root.GetScene();
                 Solid(s, root, "Basin", {0, base + 0.3f, 0}, {3.0f, 0.6f, 3.0f}, stone, Layers::Wall, true,
                       MeshKind::Cylinder);
                 Decor(s, root, "Water", {0, base + 0.55f, 0}, MeshKind::Cylinder, {2.6f, 0.06f, 2.6f}, water);
                 Decor(s, root, "Column", {0, base + 1.1f, 0}, MeshKind::Cylinder, {0.35f, 1.1f, 0.35f}, stone);
                 Decor(s, root, "Bowl", {0, base + 1.7f, 0}, MeshKind::Cylinder, {1.1f, 0.15f, 1.1f}, stone);
                 Decor(s, root, "Spout", {0, base + 2.0f, 0}, MeshKind::Sphere, {0.45f, 0.6f, 0.45f}, water);
               }),
      Template("FlowerBed",
               [=](SceneObject& root) {
                 Scene& s = root.GetScene();
                 Solid(s, root, "Bed", {0, base + 0.25f, 0}, {2.8f, 0.5f, 2.8f}, stone, Layers::Wall, true,
                       MeshKind::Cylinder);
                 Decor(s, root, "Soil", {0, base + 0.52f, 0}, MeshKind::Cylinder, {2.5f, 0.04f, 2.5f}, bark);
                 Decor(s, root, "Trunk", {0, base + 1.3f, 0}, MeshKind::Cylinder, {0.25f, 1.6f, 0.25f}, bark);
                 Decor(s, root, "Leaves", {0, base + 2.4f, 0}, MeshKind::Sphere, {1.8f, 1.4f, 1.8f}, leaf);
                 // Six flowers at 0, 60, and so on to 300 degrees, on a circle of radius 0.9 that
                 // stays inside the soil's radius of 1.25.
                 for (int i = 0; i < 6; ++i)
                   Decor(s, root, "Flower", YawDegrees(60.0f * static_cast<float>(i)) * Vec3(0.9f, 0, 0) + Vec3(0, base + 0.65f, 0),
                         MeshKind::Sphere, {0.25f, 0.25f, 0.25f}, flower);
               }),
  };
}

}  // namespace heist::content
