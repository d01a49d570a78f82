#pragma once
// The level's materials. One palette is made per load, so a wall colour applied in one round does
// not leak into the next: a round that draws a wall number above 6 shows the walls as authored.
#include <array>
#include <map>
#include <string>

#include "platform/presentation/Material.h"

namespace heist::content {

struct Palette {
  MaterialRef walls;        // every wall of the hub and its rooms; painted by the ColorManager
  MaterialRef trim;         // skirting, door frames
  MaterialRef hubFloor;
  MaterialRef shelf, shelfDark, counter, metal, glass, shards;
  MaterialRef crateTop, crateBottom, cardLid, cardBox;
  MaterialRef water, stone, leaf, bark, flower;
  MaterialRef skin, crown, stunStar, pocket, bag;
  std::map<std::string, MaterialRef> floors;  // one tint per kind of shop
  std::map<std::string, MaterialRef> goods;   // one per kind of goods

  // The goods' or floors' material by name, made on first use.
  MaterialRef Good(const std::string& name, Color color);
  MaterialRef Floor(const std::string& name, Color color);
};

Palette MakePalette();

// The seven wall colours the ColorManager picks from: warm plaster, then six mall tints.
extern const std::array<Color, 7> kWallColors;
inline constexpr Color kWallAuthored{0.93f, 0.9f, 0.84f, 1.0f};

}  // namespace heist::content
