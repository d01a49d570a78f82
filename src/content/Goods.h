#pragma once
// The goods of the mall: how each kind of item looks, and how an item object is made, lying loose
// on the floor (a dynamic body) or held in a container (kinematic until the container breaks).
// Every item is a single item worth one point; bags (a full pocket) only appear when a character
// drops its load.
#include <string>

#include "platform/presentation/Material.h"
#include "platform/core/Math.h"
#include "platform/presentation/MeshRenderer.h"
#include "platform/core/Template.h"

namespace heist {
class PhysicsBody;
class SceneObject;
}  // namespace heist

namespace heist::content {

struct Palette;

enum class Good {
  Apple, Orange, Banana, Milk, Mayo, Chips, Candy, Watermelon, Pineapple, Cake,
  ShoeBox, Sneaker, Boot, Sandal,
  Shirt, Jeans, Cap, Scarf, Jersey,
  Phone, Tablet, Laptop, Headphones, Console,
  Book, Comic, Disc, Ukulele,
  Ball, Teddy, Blocks, Robot,
  Perfume, Lotion, Pills,
  Bread, Cookie, Croissant, Donut,
  Dumbbell, Racket,
};

struct GoodLook {
  const char* name;
  MeshKind mesh;
  Vec3 size;
  Color color;
};

const GoodLook& Look(Good good);

// How long a fresh item waits before it can be picked up (seconds of physics time).
inline constexpr float kRoomItemCount = 1.2f;  // ready long before the first tap
inline constexpr float kDroppedItemCount = 1.2f;  // falls and settles first
inline constexpr float kBagCount = 0.8f;          // a dropped bag bounces out of reach first
inline constexpr float kItemMass = 1.0f;          // turns a container's impulses into speeds

// Fills `root` as an item of `good`: mesh, collider, body, item component, layer "Collectable".
// `held`: kinematic (inside a container) instead of dynamic.
PhysicsBody& MakeItem(SceneObject& root, Good good, const MaterialRef& material, bool held,
                      float count = kRoomItemCount);
// Fills `root` as a bag: a full pocket, layer "CollectablePocket".
PhysicsBody& MakeBag(SceneObject& root, const MaterialRef& material, float count = kBagCount);

// Templates for items that appear during play (a character's drops). Each copy gets its own
// material, so copies never share state with the level's.
Template ItemTemplate(Good good);
Template BagTemplate();

}  // namespace heist::content
