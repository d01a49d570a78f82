/*
 * Makes the materials the level is painted with. MakePalette fills the fixed ones; those for goods
 * and floors are added by name on demand, so objects that ask for the same name share one
 * material.
 */
#include "content/Palette.h"

#include <memory>

namespace heist::content {

namespace {
MaterialRef M(const char* name, Color c, bool transparent = false) {
  return std::make_shared<Material>(name, c, transparent);
}
}  // namespace

// Order counts: BuildLevel hands entry 0 to the ColorManager as colorBase and entries 1 to 6 as
// color1 to color6.
const std::array<Color, 7> kWallColors = {{
    {0.96f, 0.87f, 0.7f, 1.0f},   // sand
    {0.7f, 0.85f, 0.95f, 1.0f},   // sky
    {0.78f, 0.92f, 0.76f, 1.0f},  // mint
    {0.98f, 0.76f, 0.78f, 1.0f},  // blush
    {0.86f, 0.8f, 0.96f, 1.0f},   // lilac
    {1.0f, 0.92f, 0.6f, 1.0f},    // butter
    {0.74f, 0.9f, 0.88f, 1.0f},   // sea glass
}};

// The first call for a name fixes its colour; later calls get the same material and their `color`
// is ignored.
MaterialRef Palette::Good(const std::string& name, Color color) {
  auto [it, inserted] = goods.try_emplace(name);
  if (inserted) it->second = std::make_shared<Material>(name, color);
  return it->second;
}

MaterialRef Palette::Floor(const std::string& name, Color color) {
  auto [it, inserted] = floors.try_emplace(name);
  // The map key is the bare name; only the material's own name gets the suffix.
  if (inserted) it->second = std::make_shared<Material>(name + " floor", color);
  return it->second;
}

Palette MakePalette() {
  Palette p;
  p.walls = M("Walls", kWallAuthored);
  p.trim = M("Trim", {0.45f, 0.42f, 0.4f, 1.0f});
  p.hubFloor = M("Hub floor", {0.82f, 0.8f, 0.77f, 1.0f});
  p.shelf = M("Shelf", {0.86f, 0.7f, 0.5f, 1.0f});
  p.shelfDark = M("Shelf dark", {0.55f, 0.4f, 0.28f, 1.0f});
  p.counter = M("Counter", {0.35f, 0.38f, 0.45f, 1.0f});
  p.metal = M("Metal", {0.72f, 0.74f, 0.78f, 1.0f});
  // An alpha below 1 goes together with the transparent flag; of the materials made here, glass,
  // shards and water have both.
  p.glass = M("Glass", {0.7f, 0.9f, 1.0f, 0.35f}, true);
  p.shards = M("Shards", {0.85f, 0.95f, 1.0f, 0.7f}, true);
  p.crateTop = M("Crate top", {0.8f, 0.62f, 0.38f, 1.0f});
  p.crateBottom = M("Crate bottom", {0.62f, 0.45f, 0.26f, 1.0f});
  p.cardLid = M("Card lid", {0.95f, 0.95f, 0.92f, 1.0f});
  p.cardBox = M("Card box", {0.7f, 0.55f, 0.4f, 1.0f});
  p.water = M("Water", {0.35f, 0.65f, 0.95f, 0.8f}, true);
  p.stone = M("Stone", {0.75f, 0.74f, 0.72f, 1.0f});
  p.leaf = M("Leaf", {0.3f, 0.65f, 0.3f, 1.0f});
  p.bark = M("Bark", {0.45f, 0.3f, 0.2f, 1.0f});
  p.flower = M("Flower", {0.95f, 0.45f, 0.6f, 1.0f});
  p.skin = M("Skin", {1.0f, 0.82f, 0.68f, 1.0f});
  p.crown = M("Crown", {1.0f, 0.82f, 0.1f, 1.0f});
  p.stunStar = M("Stun", {1.0f, 0.95f, 0.3f, 1.0f});
  p.pocket = M("Pocket", {0.95f, 0.8f, 0.2f, 1.0f});
  p.bag = M("Bag", {0.55f, 0.35f, 0.2f, 1.0f});
  return p;
}

}  // namespace heist::content
