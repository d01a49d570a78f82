/*
 * Builds both strings from their arguments alone, keeping no state.
 */
#include "ui/EndScreenTexts.h"

namespace heist {

std::string PlacementText(int placement, int rosterSize) {
  if (placement < 1 || placement > rosterSize) return {};
  const int lastTwo = placement % 100, last = placement % 10;
  const char* suffix = "th";
  // Endings 11 to 13 keep "th" whatever their last digit: 11th and 112th, but 21st and 102nd.
  if (lastTwo < 11 || lastTwo > 13) {
    if (last == 1) suffix = "st";
    if (last == 2) suffix = "nd";
    if (last == 3) suffix = "rd";
  }
  return std::to_string(placement) + suffix + " of " + std::to_string(rosterSize);
}

std::string SignedCoins(int amount) {
  if (amount == 0) return "0";
  if (amount > 0) return "+" + std::to_string(amount);
  // Widened before negating, because the most negative int has no positive counterpart in int.
  return "-" + std::to_string(-static_cast<long long>(amount));
}

}  // namespace heist
