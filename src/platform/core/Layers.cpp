/*
 * Translates between layer names and numbers by scanning one constant table, so both directions
 * always agree.
 */
#include "platform/core/Layers.h"

#include <array>
#include <utility>

namespace heist::Layers {

namespace {
// The declared size must equal the number of rows: a larger one would add trailing rows of number
// 0 with an empty name.
constexpr std::array<std::pair<int, std::string_view>, 15> kTable{{
    {Default, "Default"},
    {1, "TransparentFX"},
    {2, "Ignore Raycast"},
    {4, "Water"},
    {UI, "UI"},
    {Man, "Man"},
    {Collectable, "Collectable"},
    {ManParts, "ManParts"},
    {Collector, "Collector"},
    {CollectablesKeeper, "CollectablesKeeper"},
    {Ground, "Ground"},
    {Wall, "Wall"},
    {CollectablePocket, "CollectablePocket"},
    {Glass, "Glass"},
    {Sensor, "Sensor"},
}};
}  // namespace

int NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (const auto& [number, n] : kTable)
    if (n == name) return number;
  return -1;
}

std::string_view LayerToName(int layer) {
  for (const auto& [number, n] : kTable)
    if (number == layer) return n;
  return "";
}

}  // namespace heist::Layers
