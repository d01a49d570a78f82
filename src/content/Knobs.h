#pragma once
// The designer's knobs: the numbers of the level that the game's rules leave to scene data, each
// with a name, its authored default and the [min, max] a run may set it to. A run may override
// them (`pocket-heist --headless --tune FILE.json`, a flat object of name: number) so a balance
// sweep needs no rebuild; without overrides the level is built exactly as authored.
//
// The level reads its run's values (RunTuning) while it is built, so a change takes effect at the
// next load of the level. Numbers the rules fix (round time and roster by level, payouts, the
// fight table and drop cap, stun times, the bots' hunt draws, the item flight) are not knobs.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace heist::content {

struct Knob {
  std::string name;     // "speed.Pink", "stock.Grocery", ...
  double defaultValue;  // as authored
  double min, max;      // the range a run may set it to, both ends included
  bool whole;           // takes whole numbers only
  std::string means;    // what it sets, in the designer's words
};

// Every knob, in a fixed order (the characters, the reach, the rooms, the containers).
const std::vector<Knob>& KnobRegistry();

// One run's values of every knob.
class Tuning {
 public:
  Tuning();  // every knob at its default

  // Sets one knob. The reason, for the person who wrote the value, when the name is not a knob
  // or the value is outside its range or not whole where it must be; the knob is then unchanged.
  std::optional<std::string> Set(std::string_view name, double value);
  // Sets every member of a JSON object of name: number, or none of them: the reason names the
  // first bad member in the file's order.
  std::optional<std::string> Apply(const nlohmann::ordered_json& overrides);

  // A knob's value; a name that is not in the registry is a programming error (std::out_of_range).
  double Value(std::string_view name) const;
  float Float(std::string_view name) const { return static_cast<float>(Value(name)); }
  int Whole(std::string_view name) const { return static_cast<int>(Value(name)); }

  // Every knob as {name: {value, default, min, max, whole, means}}, in registry order.
  nlohmann::ordered_json ToJson() const;

 private:
  std::vector<double> values_;  // in registry order
};

// The tuning of the current run (kept in the engine's run context): defaults until the run sets it.
Tuning& RunTuning();

}  // namespace heist::content
