/*
 * Furnishes a room with things to steal and the fixtures that hold or display them, all built
 * under the room's root node. Loose and variant goods go straight into the level part's
 * collectables, while goods in breakable fixtures are handed to that fixture's keeper or pyramid
 * as bodies and objects. Those held goods are siblings of their fixture, not children, so their
 * place is worked out in the root's space while building. Shelf stock is scenery and joins neither
 * list. Tuning knobs set how deeply crates, stands and bins are filled.
 */
#include "content/Displays.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "content/Knobs.h"
#include "content/Palette.h"
#include "content/Rooms.h"
#include "content/Shapes.h"
#include "platform/physics/Collider.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/CollectablesKeeper.h"
#include "world/CollectablesRandom.h"
#include "world/GlassWall.h"
#include "world/LevelPart.h"
#include "world/Pyramid.h"
#include "world/ShirtKeeper.h"
#include "world/ShirtRandomColor.h"

namespace heist::content {

namespace {
constexpr float kLift = 0.005f;  // a hair above the surface, so nothing starts buried

// Turns an offset in a yawed frame into the space that the frame's own position is given in. The
// offset is rotated first and then moved, so at a yaw of 90 degrees an offset along x ends up
// along z.
Vec3 In(Vec3 at, float yawDeg, Vec3 local) { return at + YawDegrees(yawDeg) * local; }

// Crate colour pairs (top, bottom): plain wood, then three painted ones.
const Color kCrateTops[4] = {{0.8f, 0.62f, 0.38f, 1}, {0.85f, 0.3f, 0.25f, 1}, {0.3f, 0.6f, 0.35f, 1},
                             {0.3f, 0.45f, 0.75f, 1}};
const Color kCrateBottoms[4] = {{0.62f, 0.45f, 0.26f, 1}, {0.6f, 0.2f, 0.15f, 1}, {0.2f, 0.42f, 0.24f, 1},
                                {0.2f, 0.3f, 0.55f, 1}};
// Shoe-box brands (lid, box).
const Color kBoxLids[6] = {{0.95f, 0.95f, 0.92f, 1}, {0.1f, 0.1f, 0.12f, 1}, {0.95f, 0.5f, 0.1f, 1},
                           {0.2f, 0.5f, 0.9f, 1},     {0.9f, 0.2f, 0.3f, 1}, {0.4f, 0.8f, 0.4f, 1}};
const Color kBoxBodies[6] = {{0.7f, 0.55f, 0.4f, 1}, {0.85f, 0.85f, 0.85f, 1}, {0.3f, 0.3f, 0.3f, 1},
                             {0.95f, 0.95f, 0.95f, 1}, {0.15f, 0.15f, 0.2f, 1}, {0.95f, 0.9f, 0.6f, 1}};
// Shirt colours: white, then six dyes.
const Color kShirtColors[7] = {{0.97f, 0.97f, 0.97f, 1}, {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.45f, 0.9f, 1},
                               {0.25f, 0.7f, 0.35f, 1},  {0.98f, 0.8f, 0.2f, 1}, {0.6f, 0.3f, 0.75f, 1},
                               {0.15f, 0.15f, 0.18f, 1}};

// Top and bottom colours pair up by index, with index 0 as the base pair, so both tables must keep
// the same order. Fixtures with a colour of their own overwrite only the base pair afterwards and
// keep the three painted pairs.
void SetCrateColours(CollectablesKeeper& k) {
  Color* tops[] = {&k.TopColorBase, &k.TopColor1, &k.TopColor2, &k.TopColor3};
  Color* downs[] = {&k.DownColorBase, &k.DownColor1, &k.DownColor2, &k.DownColor3};
  for (int i = 0; i < 4; ++i) {
    *tops[i] = kCrateTops[i];
    *downs[i] = kCrateBottoms[i];
  }
}

// A solid part of a container's body: collider and a two-material renderer (top, bottom).
MeshRenderer& Panel(Scene& s, SceneObject& body, const char* name, Vec3 centre, Vec3 size, const Palette& p) {
  // The box is centred on its node, so a panel standing on the floor needs a centre at half its
  // height. Collider and mesh share one size and must change together. The top material takes the
  // first slot and the bottom one the second, the same order the pyramid uses for lid and box.
  SceneObject& o = Node(s, &body, name, centre);
  o.SetLayer(Layers::CollectablesKeeper);
  o.AddComponent<BoxCollider>().size = size;
  MeshRenderer& r = Paint(o, MeshKind::Box, size, p.crateTop);
  r.AddMaterial(p.crateBottom);
  return r;
}

// Shared by the crate-like keepers and the shirt racks, which differ in their keeper component.
// The box pyramid does not use it, as its pile node has only a trigger volume and no body.
PhysicsBody& KeeperBody(SceneObject& o, float mass) {
  o.SetLayer(Layers::CollectablesKeeper);
  auto& body = o.AddComponent<PhysicsBody>();
  body.Mass(mass);
  body.IsKinematic(true);  // stands still until broken
  body.Friction(0.7f);
  return body;
}

// A breakable container's body and keeper, in the crate colours.
CollectablesKeeper& Keeper(SceneObject& o, float mass) {
  KeeperBody(o, mass);
  auto& keeper = o.AddComponent<CollectablesKeeper>();
  SetCrateColours(keeper);
  return keeper;
}
}  // namespace

// One counter serves every kind of fixture, so a crate numbered 4 may be followed by a shelf
// numbered 5. Goods keep their plain look name and take no number.
std::string RoomKit::Name(const char* what) { return std::string(what) + std::to_string(++serial); }

MaterialRef RoomKit::Goods(Good good) {
  const GoodLook& look = Look(good);
  return palette.Good(look.name, look.color);
}

// The given point is on the floor and height is the surface above it, while the node sits at the
// item's centre. An item 0.3 tall on the floor therefore gets its centre at 0.155, half its height
// plus the lift.
SceneObject& RoomKit::Loose(Good good, Vec3 at, float yawDeg, float height) {
  const GoodLook& look = Look(good);
  SceneObject& o = Node(scene, &root, look.name, at + Vec3(0.0f, height + look.size.y * 0.5f + kLift, 0.0f), yawDeg);
  MakeItem(o, good, Goods(good), false);
  part.collectables.push_back(&o);
  return o;
}

// Spreads the goods evenly from one end to the other, both ends included, and folds what does not
// fit into further lines. With a pitch of 0.5 and a length of 2, a line takes five, so seven goods
// make a line of five and a line of two, the two standing at the ends.
void RoomKit::LooseRow(Good good, Vec3 from, Vec3 to, int count) {
  // The minimum of one keeps the row from vanishing when rowStock brings the count to zero or
  // below.
  count = std::max(1, count + rowStock);
  // Items closer than their own diagonal would shove each other off the floor at the first step,
  // so a row too short for its count folds into lines, each one pitch nearer the room's middle.
  const Vec3 size = Look(good).size;
  // The footprint's diagonal is the widest an item gets at any yaw, so neighbours this far apart
  // clear each other however they are turned. The extra 0.06 is the gap left between them.
  const float pitch = std::sqrt(size.x * size.x + size.z * size.z) + 0.06f;
  const Vec3 along = to - from;
  const float length = glm::length(along);
  const int perLine = std::max(1, static_cast<int>(length / pitch) + 1);
  // A horizontal perpendicular to the row, made unit length so that lines lie exactly one pitch
  // apart. A row whose ends coincide has no direction and would divide by zero, so it takes the z
  // axis and its goods, one per line, stack up along that.
  Vec3 side = length > 0.0f ? Vec3(-along.z, 0.0f, along.x) / length : Vec3(0.0f, 0.0f, 1.0f);
  // A negative dot product means the perpendicular points away from the middle of the room's
  // depth, so it is flipped; otherwise the extra lines would grow towards the near wall.
  if (glm::dot(Vec3(0.0f, 0.0f, kRoomDepth * 0.5f) - (from + to) * 0.5f, side) < 0.0f) side = -side;
  for (int placed = 0, line = 0; placed < count; ++line) {
    const int n = std::min(perLine, count - placed);
    for (int i = 0; i < n; ++i, ++placed) {
      // A line of one goes to the middle of the row, which also avoids dividing by zero.
      const float t = n == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(n - 1);
      Loose(good, from + along * t + side * (pitch * static_cast<float>(line)), 15.0f * static_cast<float>(placed % 3));
    }
  }
}

// Builds every choice on the same spot and leaves them all inactive, since they overlap. Each one
// is listed twice, with the random picker and with the level part, so the part's list also holds
// goods that are not showing.
void RoomKit::Variant(std::initializer_list<Good> choices, Vec3 at, float yawDeg) {
  SceneObject& spot = Node(scene, &root, Name("Spot"), at, yawDeg);
  auto& variant = spot.AddComponent<CollectablesRandom>();
  for (Good g : choices) {
    const GoodLook& look = Look(g);
    SceneObject& o = Node(scene, &spot, look.name, Vec3(0.0f, look.size.y * 0.5f + kLift, 0.0f));
    MakeItem(o, g, Goods(g), false);
    o.SetActive(false);
    variant.collectables.push_back(&o);
    part.collectables.push_back(&o);
  }
}

// Places an item by the frame's position and rotation but parents it to the root, so it is not
// tied to the container's node. The frame must be a direct child of the root, because its local
// position is read as root space. It is read once: moving the frame later leaves the goods behind.
PhysicsBody& RoomKit::Held(Good good, SceneObject& frame, Vec3 local, float yawDeg) {
  const GoodLook& look = Look(good);
  const Vec3 at = frame.LocalPosition();
  SceneObject& o = Node(scene, &root, look.name, at + frame.LocalRotation() * local);
  o.SetLocalRotation(frame.LocalRotation() * YawDegrees(yawDeg));
  return MakeItem(o, good, Goods(good), true);
}

// The two lists run in parallel, so the same index must name the same item in both.
void RoomKit::Stock(CollectablesKeeper& keeper, Good good, SceneObject& frame, Vec3 local, float yawDeg) {
  PhysicsBody& b = Held(good, frame, local, yawDeg);
  keeper.collectablesRb.push_back(&b);
  keeper.collectablesObj.push_back(&b.Object());
}

void RoomKit::Crate(Good good, Vec3 at, float yawDeg) {
  SceneObject& crate = Node(scene, &root, Name("Crate"), at, yawDeg);
  CollectablesKeeper& keeper = Keeper(crate, 6.0f);
  keeper.rends.push_back(&Panel(scene, crate, "Bottom", {0, 0.05f, 0}, {1.0f, 0.1f, 1.0f}, palette));
  keeper.rends.push_back(&Panel(scene, crate, "Front", {0, 0.35f, 0.46f}, {1.0f, 0.5f, 0.08f}, palette));
  keeper.rends.push_back(&Panel(scene, crate, "Back", {0, 0.35f, -0.46f}, {1.0f, 0.5f, 0.08f}, palette));
  keeper.rends.push_back(&Panel(scene, crate, "Left", {-0.46f, 0.35f, 0}, {0.08f, 0.5f, 0.84f}, palette));
  keeper.rends.push_back(&Panel(scene, crate, "Right", {0.46f, 0.35f, 0}, {0.08f, 0.5f, 0.84f}, palette));
  // Layers of four (two as authored), heaped over the rim when the goods are tall.
  const float h = Look(good).size.y;
  // Each layer rises by the item's height plus the lift and turns 45 degrees further. Goods 0.2
  // tall have their centres at 0.205 and then 0.41, counted from the bottom panel's upper face at
  // 0.1.
  const int layers = RunTuning().Whole("depth.crate_layers");
  for (int layer = 0; layer < layers; ++layer) {
    const float y = 0.1f + h * 0.5f + kLift + static_cast<float>(layer) * (h + kLift);
    for (Vec3 slot : {Vec3(-0.2f, y, -0.2f), Vec3(0.2f, y, -0.2f), Vec3(-0.2f, y, 0.2f), Vec3(0.2f, y, 0.2f)})
      Stock(keeper, good, crate, slot, static_cast<float>(layer) * 45.0f);
  }
}

void RoomKit::MayoStand(Vec3 at, float yawDeg, Good good) {
  SceneObject& stand = Node(scene, &root, Name("MayoStand"), at, yawDeg);
  stand.SetTag("Mayo");
  CollectablesKeeper& keeper = Keeper(stand, 5.0f);
  // Set after Keeper, which has already filled in all the crate colours and would otherwise
  // overwrite this pair.
  keeper.TopColorBase = {0.99f, 0.93f, 0.55f, 1};  // the brand's yellow
  keeper.DownColorBase = {0.95f, 0.95f, 0.95f, 1};
  keeper.rends.push_back(&Panel(scene, stand, "Shelf", {0, 0.06f, 0}, {1.3f, 0.12f, 0.5f}, palette));
  keeper.rends.push_back(&Panel(scene, stand, "Board", {0, 0.5f, -0.27f}, {1.3f, 0.9f, 0.06f}, palette));
  // Jars turned so that their own left faces out of the open front.
  // Rows of four (two as authored), the back row on a step up.
  const float y = 0.12f + Look(good).size.y * 0.5f + kLift;
  // The front row stands at z 0.12 and the second at -0.10 and 0.08 higher, still in front of the
  // board, whose face is at -0.24.
  const int rows = RunTuning().Whole("depth.stand_rows");
  for (int row = 0; row < rows; ++row)
    for (float x : {-0.45f, -0.15f, 0.15f, 0.45f})
      Stock(keeper, good, stand, {x, y + static_cast<float>(row) * 0.08f, 0.12f - static_cast<float>(row) * 0.22f}, 90.0f);
}

void RoomKit::SnaksBin(Vec3 at, float yawDeg, Good good) {
  SceneObject& bin = Node(scene, &root, Name("SnaksBin"), at, yawDeg);
  bin.SetTag("Snaks");
  CollectablesKeeper& keeper = Keeper(bin, 5.0f);
  keeper.TopColorBase = {0.95f, 0.3f, 0.3f, 1};
  keeper.DownColorBase = {0.98f, 0.85f, 0.3f, 1};
  keeper.rends.push_back(&Panel(scene, bin, "Tray", {0, 0.1f, 0}, {1.2f, 0.2f, 0.9f}, palette));
  keeper.rends.push_back(&Panel(scene, bin, "Lip", {0, 0.28f, -0.42f}, {1.2f, 0.16f, 0.06f}, palette));
  const float y = 0.2f + Look(good).size.y * 0.5f + kLift;
  const Vec3 slots[] = {Vec3(-0.4f, y, -0.22f), Vec3(0.0f, y, -0.22f), Vec3(0.4f, y, -0.22f), Vec3(-0.4f, y, 0.08f),
                        Vec3(0.0f, y, 0.08f),  Vec3(0.4f, y, 0.08f),   Vec3(-0.2f, y, 0.32f), Vec3(0.2f, y, 0.32f)};
  // The knob is capped at the eight slots listed, so a larger value cannot read past the array.
  // Slots fill in the order written, beginning with the row by the lip.
  const int filled = std::min(RunTuning().Whole("depth.bin_slots"), static_cast<int>(std::size(slots)));
  for (int i = 0; i < filled; ++i) Stock(keeper, good, bin, slots[i], 0.0f);
}

// Row 0 is the bottom and each row above has one box fewer, centred over the one below. Three rows
// hold 3, 2 and 1 boxes: the first at minus one pitch, zero and plus one pitch, the second at half
// a pitch either side, the last in the middle.
void RoomKit::BoxPyramid(Good good, Vec3 at, float yawDeg, int rows) {
  const GoodLook& look = Look(good);
  SceneObject& pile = Node(scene, &root, Name("Pyramid"), at, yawDeg);
  pile.SetLayer(Layers::CollectablesKeeper);
  auto& pyramid = pile.AddComponent<Pyramid>();
  Color* tops[] = {&pyramid.TopColorBase, &pyramid.TopColor1, &pyramid.TopColor2,
                   &pyramid.TopColor3,    &pyramid.TopColor4, &pyramid.TopColor5};
  Color* downs[] = {&pyramid.DownColorBase, &pyramid.DownColor1, &pyramid.DownColor2,
                    &pyramid.DownColor3,    &pyramid.DownColor4, &pyramid.DownColor5};
  for (int i = 0; i < 6; ++i) {
    *tops[i] = kBoxLids[i];
    *downs[i] = kBoxBodies[i];
  }
  const float pitch = look.size.x + 0.02f;
  const float step = look.size.y + kLift;
  for (int row = 0; row < rows; ++row) {
    const int n = rows - row;
    for (int i = 0; i < n; ++i) {
      const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * pitch;
      const float y = static_cast<float>(row) * step + look.size.y * 0.5f + kLift;
      PhysicsBody& b = Held(good, pile, {x, y, 0.0f}, 0.0f);
      auto* r = b.Object().GetComponent<MeshRenderer>();
      // Replaces the material MakeItem was given, so that the lid and box materials fill the first
      // two slots in that order. This relies on the renderer being on the item's own object.
      r->SetSharedMaterialAt(0, palette.cardLid);  // lid
      r->AddMaterial(palette.cardBox);              // box
      pyramid.rends.push_back(r);
      pyramid.collectablesRb.push_back(&b);
      pyramid.collectablesObj.push_back(&b.Object());
    }
  }
  // The volume that topples the pile: a little wider than the boxes.
  auto& volume = pile.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {static_cast<float>(rows) * pitch + 0.3f, static_cast<float>(rows) * step + 0.2f, look.size.z + 0.4f};
  volume.center = {0.0f, volume.size.y * 0.5f, 0.0f};
}

// Racks stand 1.7 apart, centred on the given point, so two of them sit at -0.85 and 0.85 along
// the group's x axis.
void RoomKit::ShirtRacks(Vec3 at, float yawDeg, int racks, int perRack, Good good) {
  SceneObject& group = Node(scene, &root, Name("Racks"), at, yawDeg);
  for (int k = 0; k < racks; ++k) {
    const float x = (static_cast<float>(k) - static_cast<float>(racks - 1) * 0.5f) * 1.7f;
    SceneObject& rack = Node(scene, &group, "Rack", {x, 0.0f, 0.0f});
    KeeperBody(rack, 8.0f);
    auto& keeper = rack.AddComponent<ShirtKeeper>();
    // Inside this loop the name part means this helper and hides the level part that other methods
    // add goods to.
    auto part = [&](const char* name, Vec3 c, Vec3 size) {
      SceneObject& o = Node(scene, &rack, name, c);
      o.SetLayer(Layers::CollectablesKeeper);
      o.AddComponent<BoxCollider>().size = size;
      Paint(o, MeshKind::Box, size, palette.metal);
    };
    part("Base", {0, 0.04f, 0}, {1.4f, 0.08f, 0.5f});
    part("PoleL", {-0.68f, 0.8f, 0}, {0.06f, 1.5f, 0.06f});
    part("PoleR", {0.68f, 0.8f, 0}, {0.06f, 1.5f, 0.06f});
    part("Bar", {0, 1.55f, 0}, {1.42f, 0.05f, 0.05f});
    // The shirts hang across the bar, their thin side along it.
    const Vec3 rackAt = at + YawDegrees(yawDeg) * Vec3(x, 0.0f, 0.0f);
    // Held cannot place the shirts, because a rack is a child of the group and its local position
    // is not in root space; rackAt supplies that instead. Six shirts hang 0.2 apart, from -0.5 to
    // 0.5, clear of the poles at 0.68.
    for (int i = 0; i < perRack; ++i) {
      const float sx = (static_cast<float>(i) - static_cast<float>(perRack - 1) * 0.5f) * (1.2f / static_cast<float>(perRack));
      const GoodLook& look = Look(good);
      SceneObject& shirt = Node(scene, &root, look.name, In(rackAt, yawDeg, {sx, 1.5f - look.size.y * 0.5f, 0.0f}),
                                yawDeg + 90.0f);
      PhysicsBody& b = MakeItem(shirt, good, Goods(good), true);
      // Only shirts are dyed; other goods hung here keep their usual look.
      if (good == Good::Shirt) {
        auto& dye = shirt.AddComponent<ShirtRandomColor>();
        Color* slots[] = {&dye.TopColorBase, &dye.TopColor1, &dye.TopColor2, &dye.TopColor3,
                          &dye.TopColor4,    &dye.TopColor5, &dye.TopColor6};
        for (int c = 0; c < 7; ++c) *slots[c] = kShirtColors[c];
      }
      keeper.collectablesRb.push_back(&b);
      keeper.collectablesObj.push_back(&shirt);
    }
  }
}

// The case takes no yaw, which lets the goods inside be placed in root space by adding plain
// offsets to its position.
void RoomKit::GlassCase(Vec3 at, Vec2 size, std::initializer_list<Good> goods) {
  SceneObject& box = Node(scene, &root, Name("GlassCase"), at);
  Decor(scene, box, "Plate", {0, 0.01f, 0}, MeshKind::Box, {size.x, 0.02f, size.y}, palette.counter);
  constexpr float kHeight = 1.3f, kThick = 0.06f;
  struct Pane {
    const char* name;
    Vec3 centre, size;
  };
  const Pane panes[] = {
      {"PaneFront", {0, kHeight * 0.5f, size.y * 0.5f}, {size.x, kHeight, kThick}},
      {"PaneBack", {0, kHeight * 0.5f, -size.y * 0.5f}, {size.x, kHeight, kThick}},
      {"PaneLeft", {-size.x * 0.5f, kHeight * 0.5f, 0}, {kThick, kHeight, size.y}},
      {"PaneRight", {size.x * 0.5f, kHeight * 0.5f, 0}, {kThick, kHeight, size.y}},
  };
  for (const Pane& p : panes) {
    // Glass breaks, so it is not fixed geometry: bots plan straight through and shatter it.
    SceneObject& pane = Solid(scene, box, p.name, p.centre, p.size, palette.glass, Layers::Glass, false);
    auto& glass = pane.AddComponent<GlassWall>();
    const bool alongX = p.size.x > p.size.z;
    SceneObject& shards = Node(scene, &box, "Shards", {p.centre.x, 0.0f, p.centre.z});
    for (int i = 0; i < 5; ++i) {
      // Shards lie at -0.44, -0.22, 0, 0.22 and 0.44 of the pane's length, alternating between its
      // two sides.
      const float t = (static_cast<float>(i) - 2.0f) * 0.22f;
      const Vec3 off = alongX ? Vec3(t * size.x, 0.03f, 0.25f * (i % 2 ? 1.0f : -1.0f))
                              : Vec3(0.25f * (i % 2 ? 1.0f : -1.0f), 0.03f, t * size.y);
      Decor(scene, shards, "Shard", off, MeshKind::Pyramid, {0.14f, 0.05f, 0.1f}, palette.shards, 37.0f * static_cast<float>(i));
    }
    shards.SetActive(false);
    SceneObject& remains = Decor(scene, box, "Remains", {p.centre.x, 0.12f, p.centre.z}, MeshKind::Box,
                                 {alongX ? p.size.x : kThick, 0.24f, alongX ? kThick : p.size.z}, palette.shards);
    remains.SetActive(false);
    glass._effect = &shards;
    // Every pane gets its own low strip here, 0.24 high and in line with the pane; the field has
    // nothing to do with the left-hand side.
    glass._leftWall = &remains;
  }
  // The goods inside, on the floor in a grid.
  const int n = static_cast<int>(goods.size());
  // Up to three goods share one row, and more are split over two: five give three columns, with
  // two goods in the second row. An empty list gives zero columns, but then the loop that divides
  // by them does not run.
  const int cols = n <= 3 ? n : (n + 1) / 2;
  int i = 0;
  for (Good g : goods) {
    const int row = i / cols, col = i % cols;
    const int rowsTotal = (n + cols - 1) / cols;
    // The columns span the case's width less 0.25 at each end, so three columns in a case 2 wide
    // stand at -0.75, 0 and 0.75.
    const float x = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * (size.x - 0.5f) / static_cast<float>(cols > 1 ? cols - 1 : 1);
    const float z = (static_cast<float>(row) - static_cast<float>(rowsTotal - 1) * 0.5f) * 0.6f;
    Loose(g, at + Vec3(cols > 1 ? x : 0.0f, 0.02f, z), 10.0f * static_cast<float>(i));
    ++i;
  }
}

// Only the carcass is solid. The stock is drawn as decoration, set into the carcass with its front
// 0.02 proud of it, and cannot be collected as an item.
void RoomKit::Shelf(Vec3 at, float yawDeg, float length, float height, std::initializer_list<Good> stock) {
  SceneObject& shelf = Node(scene, &root, Name("Shelf"), at, yawDeg);
  constexpr float kDepth = 0.6f;
  Solid(scene, shelf, "Carcass", {0, height * 0.5f, 0}, {length, height, kDepth}, palette.shelfDark);
  const int tiers = height > 1.2f ? 3 : 2;
  int k = 0;
  for (int t = 0; t < tiers; ++t) {
    // The middle of each tier: a shelf 1.8 high has three, at 0.3, 0.9 and 1.5. The board lies 0.2
    // below, and goods rest on its upper face at 0.18 below.
    const float y = height * (static_cast<float>(t) + 0.5f) / static_cast<float>(tiers);
    Decor(scene, shelf, "Board", {0, y - 0.2f, kDepth * 0.5f + 0.01f}, MeshKind::Box, {length, 0.04f, 0.04f}, palette.shelf);
    // Without stock the boards are still drawn, and the modulo by the stock's size is never
    // reached.
    if (stock.size() == 0) continue;
    const int slots = static_cast<int>(length / 0.45f);
    for (int i = 0; i < slots; ++i) {
      // The counter runs on from tier to tier, so with three goods and four slots the second tier
      // starts with the second good rather than repeating the first.
      const Good g = *(stock.begin() + (k++ % stock.size()));
      const GoodLook& look = Look(g);
      const float x = (static_cast<float>(i) - static_cast<float>(slots - 1) * 0.5f) * 0.45f;
      // Large goods are shrunk, each axis on its own, to stay within the 0.45 slot width and under
      // the next board.
      const Vec3 s = glm::min(look.size, Vec3(0.4f, 0.34f, 0.3f));
      Decor(scene, shelf, look.name, {x, y - 0.18f + s.y * 0.5f, kDepth * 0.5f - s.z * 0.5f + 0.02f}, look.mesh, s, Goods(g));
    }
  }
}

void RoomKit::Counter(Vec3 at, float yawDeg, Vec3 size, const MaterialRef& material) {
  SceneObject& node = Node(scene, &root, Name("Counter"), at, yawDeg);
  // Raised by half its height so that the given point is where the counter meets the floor.
  Solid(scene, node, "Top", {0, size.y * 0.5f, 0}, size, material);
}

}  // namespace heist::content
