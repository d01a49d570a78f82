#pragma once
// Texts both end screens write: where the player placed, and a signed coin amount.
#include <string>

namespace heist {

// "3rd of 4"; empty when there is no placement (0 or below, or past the roster).
std::string PlacementText(int placement, int rosterSize);

// "+20", "0" or "-5"; the most negative int is written whole.
std::string SignedCoins(int amount);

}  // namespace heist
