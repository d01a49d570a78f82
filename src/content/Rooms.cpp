/*
 * Builds the mall's shop rooms as object trees, one builder function per shop. A builder first
 * calls Shell, which makes the room's root under the given side, adds the floor, walls and signs,
 * and returns a kit; the builder then places its goods through that kit, in coordinates local to
 * the room. The three list functions group the builders by side, and BuildRooms runs one list and
 * collects the roots. It finds each root as the side's newest child, so a builder must add exactly
 * one direct child to the side and put everything else beneath it.
 */
#include "content/Rooms.h"

#include "content/Displays.h"
#include "content/Knobs.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "world/LevelPart.h"
#include "world/ShoeBoxColorRandom.h"

namespace heist::content {

namespace {
using G = Good;

// Floor, the three outer walls (the hub's wall closes the front), a sign over the door inside,
// and the room's bookkeeping. Returns the kit the room's goods are placed with.
RoomKit Shell(Scene& s, Palette& p, SceneObject& side, const char* name, Color floor, Color sign) {
  // This is the only object made directly under the side; everything later hangs from this root.
  // BuildRooms relies on that to pick up the right object.
  SceneObject& root = s.CreateObject(name, &side);
  // Switched off before anything is added, so the room is put together while hidden and stays
  // hidden until something activates its root.
  root.SetActive(false);
  auto& part = root.AddComponent<LevelPart>();
  // The floor is placed by its centre, hence half the depth: centre z = 7 and 14 deep gives z = 0
  // to 14, with the doorway edge on the room's origin.
  Floor(s, root, "Floor", {0.0f, 0.0f, kRoomDepth * 0.5f}, {kRoomHalfWidth * 2.0f, kRoomDepth}, p.Floor(name, floor));
  // Half the width plus one wall, 7.4. The back wall runs from -7.4 to 7.4 so that it also closes
  // the corners behind the side walls, which stop at z = 14.
  const float w = kRoomHalfWidth + kWallThickness;
  const float t = kWallThickness;
  // The wall's line is pushed out by half its thickness, to z = 14.2, so its inner face lands on
  // the floor's edge at 14 and takes no space from the room.
  Wall(s, root, "BackWall", {-w, 0, kRoomDepth + t * 0.5f}, {w, 0, kRoomDepth + t * 0.5f}, kWallHeight, t, p.walls);
  // Same half-thickness shift sideways: the line at x = -7.2 puts the inner face at -7. The front
  // side gets no wall here.
  Wall(s, root, "LeftWall", {-kRoomHalfWidth - t * 0.5f, 0, 0}, {-kRoomHalfWidth - t * 0.5f, 0, kRoomDepth}, kWallHeight,
       t, p.walls);
  Wall(s, root, "RightWall", {kRoomHalfWidth + t * 0.5f, 0, 0}, {kRoomHalfWidth + t * 0.5f, 0, kRoomDepth}, kWallHeight,
       t, p.walls);
  // One material for the sign, the door sign and the mat, so a shop's colour is changed in a
  // single place. The suffix keeps its name apart from the floor's, which uses the bare room name.
  const MaterialRef signColor = p.Good(std::string(name) + " sign", sign);
  // Hangs on the back wall, facing the doorway: its centre is 2 cm in front of the wall's inner
  // face, and at y = 2.7 with a height of 0.7 it ends at 3.05, below the wall's top at 3.2.
  Decor(s, root, "Sign", {0.0f, kWallHeight - 0.5f, kRoomDepth - 0.02f}, MeshKind::Box, {5.0f, 0.7f, 0.05f}, signColor);
  // The doorway in the shop's own colour: a sign standing on the wall over it, seen from the
  // court, and a mat just inside. Looks only, like the signs.
  Decor(s, root, "DoorSign", {0.0f, kWallHeight + 0.3f, -t * 0.5f}, MeshKind::Box, {kDoorHalfWidth * 2.0f, 0.6f, 0.3f},
        signColor);
  // Raised 0.01 above the floor because two flat surfaces at the same height would flicker through
  // each other. It is 5.6 wide, 0.2 short of the 6-wide doorway on either side.
  Decor(s, root, "DoorMat", {0.0f, 0.01f, 0.9f}, MeshKind::Plane, {kDoorHalfWidth * 2.0f - 0.4f, 1.0f, 1.4f}, signColor);
  RoomKit kit{s, p, root, part};
  // The room name is also part of a tuning key, such as "stock.Grocery", so renaming a room
  // changes which value is looked up. It is set before the kit is returned, so it is in place for
  // the first goods the builder adds.
  kit.rowStock = RunTuning().Whole(std::string("stock.") + name);
  return kit;
}

// ---- left side ----

void Grocery(Scene& s, Palette& p, SceneObject& side) {
  // The first colour is the floor's and the second the signs'. The kit is a local that goes away
  // when the builder returns; what it placed stays in the scene under the room's root.
  RoomKit k = Shell(s, p, side, "Grocery", {0.72f, 0.88f, 0.74f, 1}, {0.2f, 0.6f, 0.3f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Milk, G::Chips, G::Mayo, G::Candy});
  // The side shelves are turned 90 and -90, so the left and right ones mirror each other across
  // the room.
  k.Shelf({-6.6f, 0, 8.0f}, 90, 8.0f, 1.4f, {G::Apple, G::Orange, G::Banana});
  k.Shelf({6.6f, 0, 8.0f}, -90, 8.0f, 1.4f, {G::Bread, G::Cookie, G::Milk});
  k.MayoStand({-3.0f, 0, 11.8f}, 180);
  k.MayoStand({3.0f, 0, 11.8f}, 180);
  // The good is an optional last argument. Left out, the bin gets the kit's own default; the next
  // bin asks for candy instead.
  k.SnaksBin({-4.5f, 0, 6.5f}, 0);
  k.SnaksBin({4.5f, 0, 6.5f}, 0, G::Candy);
  k.Crate(G::Apple, {-1.6f, 0, 8.5f});
  k.Crate(G::Orange, {1.6f, 0, 8.5f}, 20);
  k.Crate(G::Banana, {0.0f, 0, 10.3f}, -15);
  k.Loose(G::Watermelon, {-2.6f, 0, 5.0f});
  k.Loose(G::Watermelon, {2.8f, 0, 4.6f}, 40);
  k.LooseRow(G::Milk, {-5.4f, 0, 2.0f}, {-5.4f, 0, 4.2f}, 10);
  // The two variant lists hold the same three goods, shifted by one. Position by position they
  // never agree (watermelon against pineapple, pineapple against cake, cake against watermelon),
  // so equal picks still give different goods. The other rooms pair their lists the same way; keep
  // the shift when editing one.
  k.Variant({G::Watermelon, G::Pineapple, G::Cake}, {5.2f, 0, 2.6f});
  k.Variant({G::Pineapple, G::Cake, G::Watermelon}, {-5.2f, 0, 11.0f});
  k.Crate(G::Candy, {0.0f, 0, 6.2f}, 10);
  k.LooseRow(G::Apple, {-1.8f, 0, 12.6f}, {1.8f, 0, 12.6f}, 10);
  k.LooseRow(G::Banana, {1.2f, 0, 2.2f}, {3.6f, 0, 2.2f}, 9);
  k.LooseRow(G::Orange, {-3.4f, 0, 9.8f}, {-3.4f, 0, 7.0f}, 9);
}

void ShoeShop(Scene& s, Palette& p, SceneObject& side) {
  // The name passed here, not the function's, is what the object, the materials and the tuning key
  // use: this room reads "stock.Shoes". Toys, Books, Sports and Music differ from their functions
  // too.
  RoomKit k = Shell(s, p, side, "Shoes", {0.86f, 0.74f, 0.6f, 1}, {0.85f, 0.35f, 0.2f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Sneaker, G::Boot, G::Sandal});
  k.Shelf({-6.6f, 0, 9.0f}, 90, 6.0f, 1.4f, {G::Boot, G::Sneaker});
  k.BoxPyramid(G::ShoeBox, {-4.0f, 0, 10.5f}, 0, 3);
  k.BoxPyramid(G::ShoeBox, {0.0f, 0, 11.5f}, 0, 3);
  k.BoxPyramid(G::ShoeBox, {4.0f, 0, 10.5f}, 0, 3);
  // The same call that makes the tills elsewhere, only lower: 0.45 high instead of 1.0.
  k.Counter({0.0f, 0, 7.0f}, 0, {3.0f, 0.45f, 0.7f}, p.counter);  // a fitting bench
  // The sale corner: boxes marked in red.
  for (Vec3 at : {Vec3(4.6f, 0, 3.0f), Vec3(5.4f, 0, 3.6f), Vec3(4.6f, 0, 4.4f), Vec3(5.4f, 0, 5.2f)})
    k.Loose(G::ShoeBox, at, 10).AddComponent<ShoeBoxColorRandom>();
  k.LooseRow(G::Sneaker, {-5.2f, 0, 2.4f}, {-5.2f, 0, 5.4f}, 10);
  k.Loose(G::Boot, {-2.2f, 0, 8.6f}, 30);
  k.Loose(G::Boot, {2.2f, 0, 8.6f}, -30);
  k.Variant({G::Sneaker, G::Boot, G::Sandal}, {-2.0f, 0, 4.0f});
  k.Variant({G::Sandal, G::Sneaker, G::Boot}, {2.0f, 0, 4.0f});
  k.BoxPyramid(G::ShoeBox, {-2.0f, 0, 12.6f}, 0, 2);
  k.BoxPyramid(G::ShoeBox, {2.0f, 0, 12.6f}, 0, 2);
  k.LooseRow(G::Sandal, {-1.2f, 0, 1.8f}, {1.2f, 0, 1.8f}, 10);
  k.LooseRow(G::Sneaker, {3.0f, 0, 7.4f}, {5.6f, 0, 7.4f}, 10);
  k.LooseRow(G::Boot, {-3.0f, 0, 7.4f}, {-5.6f, 0, 7.4f}, 9);
}

void ToyStore(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Toys", {0.7f, 0.82f, 0.96f, 1}, {0.95f, 0.5f, 0.15f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Teddy, G::Robot, G::Blocks, G::Ball});
  k.Crate(G::Teddy, {-4.5f, 0, 10.0f});
  k.Crate(G::Blocks, {-4.5f, 0, 6.5f}, 15);
  k.Crate(G::Ball, {4.5f, 0, 10.0f}, -10);
  k.Crate(G::Robot, {4.5f, 0, 6.5f});
  // The one good in this room that is not a toy; the bin takes whatever good it is given.
  k.SnaksBin({0.0f, 0, 11.8f}, 180, G::Candy);
  k.BoxPyramid(G::Blocks, {0.0f, 0, 8.2f}, 0, 4);
  for (Vec3 at : {Vec3(-2.2f, 0, 3.0f), Vec3(2.4f, 0, 2.6f), Vec3(-1.4f, 0, 5.6f), Vec3(1.6f, 0, 5.2f),
                  Vec3(5.8f, 0, 2.2f)})
    k.Loose(G::Ball, at);
  k.Variant({G::Teddy, G::Robot, G::Ball}, {-5.8f, 0, 2.4f});
  k.Variant({G::Robot, G::Ball, G::Teddy}, {-6.0f, 0, 12.2f});
  k.Crate(G::Blocks, {-2.2f, 0, 11.2f}, -20);
  k.LooseRow(G::Teddy, {2.0f, 0, 12.6f}, {5.0f, 0, 12.6f}, 9);
  k.LooseRow(G::Robot, {-2.6f, 0, 8.4f}, {-2.6f, 0, 6.0f}, 9);
}

void Pharmacy(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Pharmacy", {0.93f, 0.96f, 0.96f, 1}, {0.2f, 0.7f, 0.5f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Pills, G::Lotion, G::Perfume});
  k.Shelf({-6.6f, 0, 7.0f}, 90, 8.0f, 1.8f, {G::Pills, G::Lotion});
  // The list names a good once per entry, so six perfumes are written out six times. Mixed cases,
  // such as the ones in Electronics, use the same form.
  k.GlassCase({0.0f, 0, 10.4f}, {4.0f, 2.0f}, {G::Perfume, G::Perfume, G::Perfume, G::Perfume, G::Perfume, G::Perfume});
  // The stand is not tied to mayo: the last argument fills it with lotion here, just as the snack
  // bin further down is filled with pills.
  k.MayoStand({-4.2f, 0, 11.8f}, 180, G::Lotion);
  k.MayoStand({4.2f, 0, 11.8f}, 180, G::Lotion);
  k.Crate(G::Pills, {-3.6f, 0, 6.4f});
  k.Crate(G::Pills, {3.0f, 0, 7.4f}, 25);
  // Turned by 90 degrees, so the 3.0 side runs along the room's depth, from z = 2.5 to 5.5, and
  // only 0.8 of the width is used.
  k.Counter({5.2f, 0, 4.0f}, 90, {3.0f, 1.0f, 0.8f}, p.counter);  // the till
  k.LooseRow(G::Lotion, {-2.0f, 0, 3.2f}, {2.0f, 0, 3.2f}, 10);
  k.Variant({G::Perfume, G::Lotion, G::Pills}, {-5.4f, 0, 2.4f});
  k.Variant({G::Lotion, G::Pills, G::Perfume}, {3.0f, 0, 5.2f});
  k.SnaksBin({-1.2f, 0, 6.8f}, 0, G::Pills);
  k.LooseRow(G::Perfume, {-2.4f, 0, 12.7f}, {2.4f, 0, 12.7f}, 11);
  k.Crate(G::Lotion, {1.6f, 0, 6.0f}, -15);
  k.LooseRow(G::Pills, {-5.4f, 0, 12.6f}, {-5.4f, 0, 11.2f}, 8);
}

// ---- right side ----

void Clothes(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Clothes", {0.88f, 0.82f, 0.95f, 1}, {0.6f, 0.25f, 0.6f, 1});
  k.ShirtRacks({-3.8f, 0, 8.6f}, 0, 2, 4);
  k.ShirtRacks({3.8f, 0, 8.6f}, 0, 2, 4);
  k.ShirtRacks({0.0f, 0, 12.4f}, 0, 3, 4);
  // Built straight on the kit's root, since these are fixtures and not goods. They go on the wall
  // layer, and their centre at 0.9 is half of their 1.8 height, so they stand on the floor. At x =
  // 5.8 either way they are well clear of the doorway, which ends at 3.
  for (float x : {-5.8f, 5.8f})  // mannequins by the door
    Solid(s, k.root, "Mannequin", {x, 0.9f, 1.6f}, {0.5f, 1.8f, 0.5f}, p.skin, Layers::Wall, true, MeshKind::Capsule);
  k.LooseRow(G::Jeans, {-2.4f, 0, 4.6f}, {2.4f, 0, 4.6f}, 9);
  k.Loose(G::Cap, {-4.8f, 0, 5.2f});
  k.Loose(G::Cap, {4.8f, 0, 5.2f});
  k.Variant({G::Cap, G::Scarf, G::Jeans}, {-6.0f, 0, 11.0f});
  k.Variant({G::Scarf, G::Jeans, G::Cap}, {6.0f, 0, 11.0f});
  k.LooseRow(G::Scarf, {-2.4f, 0, 6.4f}, {2.4f, 0, 6.4f}, 10);
  k.LooseRow(G::Cap, {-1.6f, 0, 2.4f}, {1.6f, 0, 2.4f}, 9);
  k.ShirtRacks({-4.6f, 0, 4.4f}, 90, 1, 4);
  k.LooseRow(G::Jeans, {3.4f, 0, 12.7f}, {5.6f, 0, 12.7f}, 9);
}

void Electronics(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Electronics", {0.55f, 0.6f, 0.7f, 1}, {0.15f, 0.5f, 0.95f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Console, G::Laptop, G::Headphones});
  // This case covers x = -5.4 to -1.4 and the next one 2.0 to 5.2, which leaves an aisle 3.4 wide
  // between them. Widening either one narrows it.
  k.GlassCase({-3.4f, 0, 10.2f}, {4.0f, 2.4f}, {G::Phone, G::Phone, G::Phone, G::Tablet, G::Tablet, G::Console});
  k.GlassCase({3.6f, 0, 10.2f}, {3.2f, 2.2f}, {G::Laptop, G::Laptop, G::Headphones, G::Headphones});
  k.Crate(G::Headphones, {-4.4f, 0, 5.8f});
  k.Crate(G::Phone, {0.0f, 0, 6.6f}, 10);
  k.Crate(G::Headphones, {4.4f, 0, 5.8f}, -10);
  k.Counter({-5.6f, 0, 2.6f}, 90, {2.4f, 1.0f, 0.8f}, p.counter);
  k.Loose(G::Headphones, {-1.8f, 0, 3.4f});
  k.Loose(G::Headphones, {1.8f, 0, 3.4f}, 45);
  k.Loose(G::Headphones, {5.4f, 0, 2.4f});
  k.Loose(G::Console, {0.0f, 0, 8.4f});
  k.Variant({G::Phone, G::Tablet, G::Headphones}, {-2.0f, 0, 1.6f});
  k.Variant({G::Tablet, G::Headphones, G::Phone}, {2.4f, 0, 1.6f});
  k.SnaksBin({-1.8f, 0, 12.6f}, 180, G::Phone);
  k.LooseRow(G::Console, {1.0f, 0, 12.7f}, {5.0f, 0, 12.7f}, 9);
  k.Loose(G::Tablet, {5.6f, 0, 7.6f}, 20);
  k.LooseRow(G::Phone, {-1.2f, 0, 4.8f}, {1.2f, 0, 4.8f}, 10);
  k.Loose(G::Laptop, {-5.6f, 0, 7.6f}, -20);
}

void Bookshop(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Books", {0.92f, 0.86f, 0.74f, 1}, {0.45f, 0.25f, 0.15f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 2.2f, {G::Book, G::Comic, G::Book, G::Disc});
  k.Shelf({-6.6f, 0, 7.5f}, 90, 9.0f, 2.2f, {G::Book, G::Comic});
  k.Shelf({6.6f, 0, 7.5f}, -90, 9.0f, 2.2f, {G::Book, G::Disc});
  // Stands free in the middle, 5.0 long from x = -2.5 to 2.5, so there is a way round both ends.
  // The crates at x = 4.2 either side stand in those gaps.
  k.Shelf({0.0f, 0, 9.0f}, 0, 5.0f, 1.2f, {G::Comic, G::Book});  // the island
  k.BoxPyramid(G::Book, {-3.6f, 0, 11.6f}, 0, 3);
  k.BoxPyramid(G::Book, {3.6f, 0, 11.6f}, 0, 3);
  k.Crate(G::Comic, {-3.4f, 0, 5.6f});
  k.Crate(G::Comic, {3.4f, 0, 5.6f}, 15);
  k.LooseRow(G::Book, {-1.8f, 0, 7.4f}, {1.8f, 0, 7.4f}, 10);
  k.Loose(G::Disc, {-4.8f, 0, 2.6f});
  k.Loose(G::Disc, {4.8f, 0, 2.6f});
  k.Variant({G::Book, G::Comic, G::Disc}, {0.0f, 0, 11.0f});
  k.Variant({G::Comic, G::Disc, G::Book}, {0.0f, 0, 4.0f});
  k.Crate(G::Book, {-4.2f, 0, 8.4f}, 10);
  k.Crate(G::Disc, {4.2f, 0, 8.4f}, -10);
  k.LooseRow(G::Comic, {-1.6f, 0, 12.6f}, {1.6f, 0, 12.6f}, 9);
  k.LooseRow(G::Book, {-1.6f, 0, 2.2f}, {1.6f, 0, 2.2f}, 10);
}

void SportsShop(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Sports", {0.55f, 0.78f, 0.55f, 1}, {0.9f, 0.9f, 0.95f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Ball, G::Racket, G::Dumbbell});
  k.Crate(G::Ball, {-4.6f, 0, 6.0f});
  k.Crate(G::Ball, {-4.6f, 0, 9.0f}, 20);
  k.Crate(G::Ball, {4.6f, 0, 6.0f}, -20);
  // The racks take a good as well: jerseys here, while Clothes leaves the argument out and gets
  // the kit's default.
  k.ShirtRacks({0.0f, 0, 11.4f}, 0, 2, 4, G::Jersey);
  k.BoxPyramid(G::ShoeBox, {4.4f, 0, 10.0f}, -90, 3);
  k.LooseRow(G::Dumbbell, {-1.6f, 0, 4.0f}, {1.6f, 0, 4.0f}, 9);
  k.Loose(G::Racket, {-1.2f, 0, 7.6f}, 30);
  k.Loose(G::Racket, {1.4f, 0, 7.8f}, -20);
  k.Variant({G::Ball, G::Racket, G::Dumbbell}, {-5.6f, 0, 2.4f});
  k.Variant({G::Racket, G::Dumbbell, G::Ball}, {5.6f, 0, 2.4f});
  k.Crate(G::Ball, {-1.8f, 0, 8.8f}, 30);
  k.LooseRow(G::Ball, {-5.6f, 0, 12.4f}, {-3.0f, 0, 12.4f}, 9);
  k.LooseRow(G::Racket, {-0.8f, 0, 1.8f}, {0.8f, 0, 1.8f}, 8);
  k.Crate(G::Ball, {1.8f, 0, 6.2f}, -25);
}

// ---- up side ----

void Supermarket(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Supermarket", {0.98f, 0.94f, 0.74f, 1}, {0.9f, 0.2f, 0.2f, 1});
  // Two shelves of 6.0 replace the single 12.0 one of the other rooms. Centred at x = -3.5 and
  // 3.5, they leave a gap of 1.0 in the middle, from -0.5 to 0.5.
  k.Shelf({-3.5f, 0, 13.5f}, 0, 6.0f, 1.8f, {G::Milk, G::Mayo});
  k.Shelf({3.5f, 0, 13.5f}, 0, 6.0f, 1.8f, {G::Chips, G::Candy});
  k.Shelf({-6.6f, 0, 7.0f}, 90, 8.0f, 1.4f, {G::Apple, G::Orange, G::Pineapple});
  k.Shelf({6.6f, 0, 7.0f}, -90, 8.0f, 1.4f, {G::Bread, G::Croissant, G::Cookie});
  k.MayoStand({-2.6f, 0, 11.8f}, 180);
  k.MayoStand({2.6f, 0, 11.8f}, 180);
  k.SnaksBin({-4.4f, 0, 9.0f}, 90);
  k.SnaksBin({4.4f, 0, 9.0f}, -90, G::Candy);
  k.Crate(G::Apple, {-1.8f, 0, 8.0f});
  k.Crate(G::Orange, {1.8f, 0, 8.0f}, 15);
  k.Crate(G::Milk, {0.0f, 0, 5.8f}, -10);
  k.Loose(G::Watermelon, {-4.6f, 0, 3.0f});
  k.Loose(G::Watermelon, {4.6f, 0, 3.2f}, 60);
  k.LooseRow(G::Bread, {-2.6f, 0, 3.4f}, {-0.8f, 0, 3.4f}, 9);
  k.LooseRow(G::Milk, {0.8f, 0, 3.4f}, {2.6f, 0, 3.4f}, 9);
  // Three variants here, so the lists are arranged so that each position holds three different
  // goods: cake, pineapple and watermelon come first in turn. Changing one list alone can bring
  // back a double.
  k.Variant({G::Cake, G::Watermelon, G::Pineapple}, {-5.6f, 0, 12.0f});
  k.Variant({G::Pineapple, G::Cake, G::Watermelon}, {5.6f, 0, 12.0f});
  k.Variant({G::Watermelon, G::Pineapple, G::Cake}, {0.0f, 0, 10.0f});
  k.LooseRow(G::Candy, {-1.6f, 0, 12.7f}, {1.6f, 0, 12.7f}, 10);
  k.Crate(G::Chips, {-3.2f, 0, 5.6f}, 20);
  k.Crate(G::Apple, {3.2f, 0, 5.6f}, -20);
}

void Bakery(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Bakery", {0.98f, 0.9f, 0.8f, 1}, {0.75f, 0.45f, 0.2f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Bread, G::Croissant, G::Donut});
  k.Counter({0.0f, 0, 8.0f}, 0, {5.0f, 1.0f, 0.9f}, p.counter);
  // The case starts at z = 9.6 and the counter in front of it ends at 8.45, so a strip 1.15 deep
  // stays open between them, as behind a real shop counter.
  k.GlassCase({0.0f, 0, 10.6f}, {3.6f, 2.0f}, {G::Cake, G::Cake, G::Donut, G::Donut});
  k.Crate(G::Bread, {-4.6f, 0, 10.6f});
  k.Crate(G::Bread, {4.6f, 0, 10.6f}, 15);
  k.Crate(G::Croissant, {-4.6f, 0, 6.4f}, -10);
  k.SnaksBin({4.6f, 0, 6.4f}, -90, G::Cookie);
  k.SnaksBin({0.0f, 0, 5.6f}, 0, G::Cookie);
  k.LooseRow(G::Donut, {-2.4f, 0, 3.0f}, {2.4f, 0, 3.0f}, 10);
  k.Variant({G::Cake, G::Donut, G::Croissant}, {-5.6f, 0, 2.4f});
  k.Variant({G::Donut, G::Croissant, G::Cake}, {5.6f, 0, 2.4f});
  k.Crate(G::Donut, {-2.6f, 0, 5.4f}, 15);
  k.LooseRow(G::Croissant, {2.6f, 0, 12.6f}, {5.2f, 0, 12.6f}, 9);
  k.LooseRow(G::Bread, {-5.2f, 0, 12.6f}, {-2.6f, 0, 12.6f}, 9);
  k.LooseRow(G::Cookie, {2.6f, 0, 4.6f}, {2.6f, 0, 6.2f}, 8);
}

void MusicStore(Scene& s, Palette& p, SceneObject& side) {
  RoomKit k = Shell(s, p, side, "Music", {0.8f, 0.7f, 0.9f, 1}, {0.3f, 0.2f, 0.5f, 1});
  k.Shelf({0, 0, 13.5f}, 0, 12.0f, 1.8f, {G::Disc, G::Headphones, G::Disc});
  // Only the right wall has a shelf; the left side is kept for the case and the loose ukuleles
  // near x = -5.6 and -5.8.
  k.Shelf({6.6f, 0, 7.5f}, -90, 8.0f, 1.8f, {G::Disc, G::Ukulele});
  k.GlassCase({-3.2f, 0, 10.6f}, {3.6f, 2.0f}, {G::Ukulele, G::Ukulele, G::Ukulele, G::Headphones});
  k.BoxPyramid(G::Disc, {3.2f, 0, 10.8f}, 0, 4);
  k.Crate(G::Headphones, {-4.2f, 0, 6.0f});
  k.Crate(G::Headphones, {3.0f, 0, 6.4f}, 20);
  k.LooseRow(G::Disc, {-1.8f, 0, 3.4f}, {1.8f, 0, 3.4f}, 9);
  k.Loose(G::Ukulele, {-5.6f, 0, 3.0f}, 80);
  k.Loose(G::Ukulele, {0.0f, 0, 7.8f}, 70);
  k.Variant({G::Ukulele, G::Headphones, G::Disc}, {-5.8f, 0, 12.4f});
  k.Variant({G::Headphones, G::Disc, G::Ukulele}, {5.0f, 0, 2.6f});
  k.SnaksBin({-0.6f, 0, 6.0f}, 0, G::Disc);
  k.LooseRow(G::Headphones, {-1.6f, 0, 12.7f}, {1.6f, 0, 12.7f}, 9);
  k.Loose(G::Ukulele, {-5.8f, 0, 8.4f}, 90);
  k.Crate(G::Disc, {-1.4f, 0, 9.0f}, 10);
  k.LooseRow(G::Disc, {4.6f, 0, 4.4f}, {4.6f, 0, 8.4f}, 9);
}
}  // namespace

// The list is a function-local static: built once, on the first call, and alive until the program
// ends, so the returned reference stays valid. The order matters, as the first entry is the side's
// standard room; add new rooms after it.
const std::vector<RoomBuilder>& LeftRooms() {
  static const std::vector<RoomBuilder> rooms = {Grocery, ShoeShop, ToyStore, Pharmacy};
  return rooms;
}
const std::vector<RoomBuilder>& RightRooms() {
  static const std::vector<RoomBuilder> rooms = {Clothes, Electronics, Bookshop, SportsShop};
  return rooms;
}
// This side has three rooms where the others have four, so an index must be checked against this
// list's own size.
const std::vector<RoomBuilder>& UpRooms() {
  static const std::vector<RoomBuilder> rooms = {Supermarket, Bakery, MusicStore};
  return rooms;
}

// An empty list gives an empty result. Each call builds a new set of rooms, so calling it twice
// for one side leaves two sets beneath it.
std::vector<Ref<SceneObject>> BuildRooms(Scene& s, Palette& p, SceneObject& side, const std::vector<RoomBuilder>& rooms) {
  std::vector<Ref<SceneObject>> out;
  for (RoomBuilder build : rooms) {
    build(s, p, side);
    // Builders return nothing, so the new room is read back as the side's last child, straight
    // after its build. Result and list share their indices: for the left side, 0 is Grocery and 3
    // is Pharmacy. A builder that added a second child to the side would have the wrong object
    // recorded here.
    out.push_back(side.Children().back());
  }
  return out;
}

}  // namespace heist::content
