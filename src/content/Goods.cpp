#include "content/Goods.h"

#include <memory>

#include "content/Shapes.h"
#include "platform/physics/Collider.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/SceneObject.h"
#include "world/Collectable.h"

namespace heist::content {

namespace {
using K = MeshKind;

// Indexed by the numeric value of Good, so the rows must stand in the enum's order: Good::Banana
// is 2 and reads the third row. Swapping two rows still compiles and gives both goods the wrong
// look.
const GoodLook kLooks[] = {
    {"Apple", K::Sphere, {0.26f, 0.26f, 0.26f}, {0.85f, 0.12f, 0.12f, 1}},
    {"Orange", K::Sphere, {0.28f, 0.28f, 0.28f}, {1.0f, 0.55f, 0.05f, 1}},
    {"Banana", K::Capsule, {0.14f, 0.42f, 0.14f}, {1.0f, 0.88f, 0.2f, 1}},
    {"Milk", K::Box, {0.2f, 0.36f, 0.2f}, {0.97f, 0.97f, 1.0f, 1}},
    {"Mayo", K::Cylinder, {0.2f, 0.32f, 0.2f}, {0.99f, 0.95f, 0.75f, 1}},
    {"Chips", K::Box, {0.32f, 0.4f, 0.12f}, {0.95f, 0.2f, 0.35f, 1}},
    {"Candy", K::Sphere, {0.22f, 0.22f, 0.22f}, {0.95f, 0.4f, 0.85f, 1}},
    {"Watermelon", K::Sphere, {0.5f, 0.42f, 0.42f}, {0.2f, 0.6f, 0.25f, 1}},
    {"Pineapple", K::Cylinder, {0.28f, 0.46f, 0.28f}, {0.9f, 0.7f, 0.15f, 1}},
    {"Cake", K::Cylinder, {0.46f, 0.26f, 0.46f}, {1.0f, 0.75f, 0.82f, 1}},
    {"ShoeBox", K::Box, {0.5f, 0.26f, 0.32f}, {0.7f, 0.55f, 0.4f, 1}},
    {"Sneaker", K::Box, {0.3f, 0.16f, 0.14f}, {0.95f, 0.95f, 0.95f, 1}},
    {"Boot", K::Box, {0.3f, 0.34f, 0.14f}, {0.45f, 0.28f, 0.15f, 1}},
    {"Sandal", K::Box, {0.28f, 0.08f, 0.12f}, {0.3f, 0.65f, 0.85f, 1}},
    {"Shirt", K::Box, {0.5f, 0.6f, 0.1f}, {0.95f, 0.95f, 0.95f, 1}},
    {"Jeans", K::Box, {0.4f, 0.12f, 0.34f}, {0.2f, 0.3f, 0.6f, 1}},
    {"Cap", K::Sphere, {0.3f, 0.16f, 0.3f}, {0.9f, 0.25f, 0.2f, 1}},
    {"Scarf", K::Box, {0.5f, 0.08f, 0.2f}, {0.6f, 0.2f, 0.6f, 1}},
    {"Jersey", K::Box, {0.5f, 0.6f, 0.1f}, {0.15f, 0.45f, 0.9f, 1}},
    {"Phone", K::Box, {0.14f, 0.04f, 0.26f}, {0.12f, 0.12f, 0.15f, 1}},
    {"Tablet", K::Box, {0.32f, 0.04f, 0.44f}, {0.75f, 0.76f, 0.8f, 1}},
    {"Laptop", K::Box, {0.5f, 0.06f, 0.36f}, {0.55f, 0.57f, 0.62f, 1}},
    {"Headphones", K::Sphere, {0.3f, 0.26f, 0.14f}, {0.9f, 0.2f, 0.25f, 1}},
    {"Console", K::Box, {0.4f, 0.12f, 0.3f}, {0.2f, 0.22f, 0.3f, 1}},
    {"Book", K::Box, {0.34f, 0.1f, 0.26f}, {0.2f, 0.45f, 0.75f, 1}},
    {"Comic", K::Box, {0.3f, 0.04f, 0.22f}, {0.95f, 0.8f, 0.15f, 1}},
    {"Disc", K::Box, {0.28f, 0.05f, 0.28f}, {0.8f, 0.8f, 0.9f, 1}},
    {"Ukulele", K::Capsule, {0.22f, 0.6f, 0.12f}, {0.8f, 0.55f, 0.3f, 1}},
    {"Ball", K::Sphere, {0.34f, 0.34f, 0.34f}, {0.95f, 0.35f, 0.2f, 1}},
    {"Teddy", K::Capsule, {0.3f, 0.42f, 0.26f}, {0.7f, 0.5f, 0.3f, 1}},
    {"Blocks", K::Box, {0.24f, 0.24f, 0.24f}, {0.25f, 0.7f, 0.95f, 1}},
    {"Robot", K::Box, {0.22f, 0.4f, 0.18f}, {0.7f, 0.72f, 0.78f, 1}},
    {"Perfume", K::Cylinder, {0.14f, 0.24f, 0.14f}, {0.85f, 0.6f, 0.95f, 1}},
    {"Lotion", K::Cylinder, {0.16f, 0.3f, 0.16f}, {0.6f, 0.9f, 0.85f, 1}},
    {"Pills", K::Cylinder, {0.14f, 0.18f, 0.14f}, {0.95f, 0.95f, 0.95f, 1}},
    {"Bread", K::Capsule, {0.2f, 0.46f, 0.2f}, {0.85f, 0.6f, 0.3f, 1}},
    {"Cookie", K::Cylinder, {0.26f, 0.07f, 0.26f}, {0.75f, 0.5f, 0.25f, 1}},
    {"Croissant", K::Capsule, {0.16f, 0.34f, 0.16f}, {0.95f, 0.72f, 0.35f, 1}},
    {"Donut", K::Cylinder, {0.28f, 0.1f, 0.28f}, {0.95f, 0.5f, 0.7f, 1}},
    {"Dumbbell", K::Capsule, {0.16f, 0.42f, 0.16f}, {0.3f, 0.3f, 0.32f, 1}},
    {"Racket", K::Box, {0.28f, 0.06f, 0.6f}, {0.2f, 0.75f, 0.4f, 1}},
};
// Checks the number of rows, not their order, and relies on Racket being the last enumerator. A
// good added after Racket has to take its place here.
static_assert(sizeof(kLooks) / sizeof(kLooks[0]) == static_cast<int>(Good::Racket) + 1);

// Long items lie on their side; the collider keeps the mesh's box.
PhysicsBody& AddBody(SceneObject& root, const GoodLook& look, const MaterialRef& material, bool held) {
  Paint(root, look.mesh, look.size, material);
  // Only a sphere mesh with three equal sides gets a sphere collider, as a single radius can't
  // describe a squashed one. Apple (0.26 on each axis) gets radius 0.13; Watermelon (0.5, 0.42,
  // 0.42) falls through to the box.
  if (look.mesh == K::Sphere && look.size.x == look.size.y && look.size.y == look.size.z) {
    root.AddComponent<SphereCollider>().radius = look.size.x * 0.5f;
  } else {
    root.AddComponent<BoxCollider>().size = look.size;
  }
  auto& body = root.AddComponent<PhysicsBody>();
  body.Mass(kItemMass);
  // Held items are kinematic, so gravity and impacts leave them in place until the flag is cleared
  // on the body.
  body.IsKinematic(held);
  body.Friction(0.8f);
  body.LinearDamping(0.1f);
  body.AngularDamping(0.4f);
  return body;
}
}  // namespace

// The value is used as an index unchecked, so it has to be a named enumerator.
const GoodLook& Look(Good good) { return kLooks[static_cast<int>(good)]; }

PhysicsBody& MakeItem(SceneObject& root, Good good, const MaterialRef& material, bool held, float count) {
  const GoodLook& look = Look(good);
  root.SetLayer(Layers::Collectable);
  PhysicsBody& body = AddBody(root, look, material, held);
  root.AddComponent<Collectable>().count = count;
  return body;
}

PhysicsBody& MakeBag(SceneObject& root, const MaterialRef& material, float count) {
  root.SetLayer(Layers::CollectablePocket);
  // AddBody reads just mesh and size from this look; the material passed in is what gets painted
  // on. Three equal sides give the bag a sphere collider of radius 0.25.
  const GoodLook look{"Bag", K::Sphere, {0.5f, 0.5f, 0.5f}, {0.55f, 0.35f, 0.2f, 1}};
  PhysicsBody& body = AddBody(root, look, material, false);
  root.AddComponent<CollectablePocket>().count = count;
  return body;
}

Template ItemTemplate(Good good) {
  // The callback keeps `good` by value because it can run after this function has returned; it
  // looks the table entry up again at that point.
  return Template(Look(good).name, [good](SceneObject& root) {
    const GoodLook& look = Look(good);
    MakeItem(root, good, std::make_shared<Material>(look.name, look.color), false, kDroppedItemCount);
  });
}

Template BagTemplate() {
  return Template("Bag", [](SceneObject& root) {
    MakeBag(root, std::make_shared<Material>("Bag", Color{0.55f, 0.35f, 0.2f, 1.0f}));
  });
}

}  // namespace heist::content
