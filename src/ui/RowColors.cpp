/*
 * Looks up row tints by name, with one set for the running round and one for the final board. Both
 * lookups test for the player first, then search the bot table, and return nullopt for an unknown
 * name so the caller can decide.
 */
#include "ui/RowColors.h"

#include <array>
#include <utility>

namespace heist {

namespace {

// One bot, known under either of two names.
struct Named {
  std::string_view person, word;
  Color inRound;
};

constexpr std::array<Named, 6> kBots{{
    {"Alecia", "Pink", {1.0f, 0.4481132f, 0.7f, 1.0f}},
    {"Morgan", "Broun", {0.8113208f, 0.4824524f, 0.3712175f, 1.0f}},
    {"Robert", "Orange", {1.0f, 0.638675f, 0.145098f, 1.0f}},
    {"James", "Green", {0.08410466f, 0.8490566f, 0.1122242f, 1.0f}},
    {"Mary", "Yellow", {0.9056604f, 0.8610939f, 0.2776789f, 1.0f}},
    {"Sam", "Purple", {0.7993165f, 0.34f, 1.0f, 1.0f}},
}};

constexpr Color kPlayerInRound{0.4009434f, 0.7703102f, 1.0f, 1.0f};
constexpr Color kPlayerFinal{0.6f, 1.0f, 0.0f, 1.0f};
constexpr Color kBotFinal{1.0f, 0.34f, 0.0f, 1.0f};

// Matches either name exactly, case included: "Mary" and "Yellow" give the same entry. Null when
// neither fits.
const Named* FindBot(std::string_view name) {
  for (const Named& n : kBots)
    if (n.person == name || n.word == name) return &n;
  return nullptr;
}

}  // namespace

std::optional<Color> InRoundRowColor(std::string_view name) {
  if (name == "Player") return kPlayerInRound;
  if (const Named* n = FindBot(name)) return n->inRound;
  return std::nullopt;
}

std::optional<Color> FinalRowColor(std::string_view name) {
  if (name == "Player") return kPlayerFinal;
  // On the final board the bots share one colour, so only the match counts, not the entry.
  if (FindBot(name)) return kBotFinal;
  return std::nullopt;
}

}  // namespace heist
