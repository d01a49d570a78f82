#pragma once
// Shop furniture that holds goods: crates, mayo stands, snack bins, shoe-box pyramids, shirt
// racks, glass cases, variant spots, and fixed shelves and counters. All positions are in the
// room's own space (door at z = 0, the room running to +z), yaw in degrees about y.
#include <initializer_list>
#include <string>
#include <vector>

#include "content/Goods.h"
#include "platform/presentation/Material.h"
#include "platform/core/Math.h"

namespace heist {
class CollectablesKeeper;
class LevelPart;
class PhysicsBody;
class Scene;
class SceneObject;
}  // namespace heist

namespace heist::content {

struct Palette;

// What a room's builder works with.
struct RoomKit {
  Scene& scene;
  Palette& palette;
  SceneObject& root;  // the room object (carries the LevelPart)
  LevelPart& part;
  int serial = 0;     // numbers the room's objects
  int rowStock = 0;   // items added to each loose row (the room's stock knob)

  std::string Name(const char* what);
  MaterialRef Goods(Good good);

  // A loose item on the floor (or on a surface `height` up), listed in the room.
  SceneObject& Loose(Good good, Vec3 at, float yawDeg = 0.0f, float height = 0.0f);
  // A row of loose items from `from` to `to`, listed in the room; folds into more lines when short.
  void LooseRow(Good good, Vec3 from, Vec3 to, int count);
  // A spot that shows one of `choices` at `at`; all alternatives listed in the room.
  void Variant(std::initializer_list<Good> choices, Vec3 at, float yawDeg = 0.0f);

  // A generic crate (tag "Untagged") or a tagged one ("Mayo", "Snaks"), holding layers of 2 x 2 items.
  void Crate(Good good, Vec3 at, float yawDeg = 0.0f);
  // An open-fronted stand of rows of four jars whose tag throws them out of the front.
  void MayoStand(Vec3 at, float yawDeg, Good good = Good::Mayo);
  // A low tray of goods that pops them up a little.
  void SnaksBin(Vec3 at, float yawDeg, Good good = Good::Chips);
  // A stepped pile of boxes (rows x rows ... 1) that collapses when touched.
  void BoxPyramid(Good good, Vec3 at, float yawDeg, int rows);
  // `racks` shirt racks side by side, `perRack` hanging goods each (shirts get random colours).
  void ShirtRacks(Vec3 at, float yawDeg, int racks, int perRack, Good good = Good::Shirt);
  // A glass case of `size` (x by z) with its goods inside, on a low plinth-free floor.
  void GlassCase(Vec3 at, Vec2 size, std::initializer_list<Good> goods);

  // Fixed furniture (blocks the walkable surface): a shelf stocked with decorative goods.
  void Shelf(Vec3 at, float yawDeg, float length, float height, std::initializer_list<Good> stock);
  void Counter(Vec3 at, float yawDeg, Vec3 size, const MaterialRef& material);

 private:
  PhysicsBody& Held(Good good, SceneObject& frame, Vec3 local, float yawDeg);
  // A held good that the keeper releases when broken.
  void Stock(CollectablesKeeper& keeper, Good good, SceneObject& frame, Vec3 local, float yawDeg);
};

}  // namespace heist::content
