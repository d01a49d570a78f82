#pragma once
// The layer table: names and numbers, as the project's settings fix them. The two item layers
// must be 9 and 15. Which layers touch is the physics layer matrix (PhysicsWorld.h).
#include <string_view>

namespace heist::Layers {

inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int Man = 8;                 // character roots
inline constexpr int Collectable = 9;         // single items
inline constexpr int ManParts = 10;           // characters' body parts (arm rig)
inline constexpr int Collector = 11;          // a character's pickup volume
inline constexpr int CollectablesKeeper = 12; // breakable containers
inline constexpr int Ground = 13;             // floors
inline constexpr int Wall = 14;               // walls and fixed furniture
inline constexpr int CollectablePocket = 15;  // pocket items (bags)
inline constexpr int Glass = 16;              // breakable glass walls
inline constexpr int Sensor = 17;             // a bot's item sensor
inline constexpr int Count = 32;

// The number of a layer by name, or -1 for a name the table lacks.
int NameToLayer(std::string_view name);
// The name of a layer, or "" for a number the table lacks.
std::string_view LayerToName(int layer);

}  // namespace heist::Layers
