#pragma once
// The leaderboards colour a row by the name it shows (exact, case-sensitive match). Each bot's
// person name shares its in-round colour with one colour word; on the final board every known bot
// is orange and the player green.
#include <optional>
#include <string_view>

#include "platform/core/Color.h"

namespace heist {

// The in-round row colour of a name, or nothing for a name the table lacks.
std::optional<Color> InRoundRowColor(std::string_view name);
// The final-board row colour of a name, or nothing for a name the table lacks.
std::optional<Color> FinalRowColor(std::string_view name);

}  // namespace heist
