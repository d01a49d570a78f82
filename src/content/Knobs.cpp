#include "content/Knobs.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "content/Characters.h"
#include "platform/core/RunContext.h"

namespace heist::content {

namespace {

// The shortest decimal that reads back as `f`, so 2.4f is listed as 2.4 and not 2.4000000953...
double Decimal(float f) { return std::strtod(fmt::format("{}", f).c_str(), nullptr); }

std::string Number(double v) { return fmt::format("{}", v); }

std::vector<Knob> Build() {
  std::vector<Knob> knobs;
  // The characters' speeds live with the cast (Roster); these are their knobs.
  for (const CastMember& who : Roster()) {
    const bool player = std::string_view(who.name) == "Player";
    knobs.push_back({std::string("speed.") + who.name, Decimal(who.speed), 1.5, 8.0, false,
                     player ? "the player's running speed at full deflection, units per second "
                              "(PlayerMovement._speed is this over the physics step)"
                            : std::string(who.name) + "'s walking speed on the navigation surface, units per second"});
  }
  // The body's own girth, so an item is taken on touch. A wider reach sweeps a shop clean in one
  // pass and cuts rounds short.
  knobs.push_back({"pickup.reach", 0.45, 0.3, 1.2, false,
                   "how close an item must come to fly to a character: the radius of the pickup volume, "
                   "which rests on the floor"});
  // Each room by the name of its object.
  for (const char* room : {"Grocery", "Shoes", "Toys", "Pharmacy", "Clothes", "Electronics", "Books", "Sports",
                           "Supermarket", "Bakery", "Music"})
    knobs.push_back({std::string("stock.") + room, 0.0, -6.0, 6.0, true,
                     std::string("items added to each loose row of the ") + room +
                         " room (taken away when negative; a row keeps at least one)"});
  // How deep the shops' containers are stocked.
  knobs.push_back({"depth.crate_layers", 2.0, 1.0, 3.0, true, "layers of 2 x 2 goods in every crate"});
  knobs.push_back({"depth.stand_rows", 2.0, 1.0, 2.0, true, "rows of four jars on every mayo stand"});
  knobs.push_back({"depth.bin_slots", 8.0, 1.0, 8.0, true, "goods in every snack bin, front row first"});
  return knobs;
}

std::size_t IndexOf(std::string_view name) {
  const std::vector<Knob>& knobs = KnobRegistry();
  for (std::size_t i = 0; i < knobs.size(); ++i)
    if (knobs[i].name == name) return i;
  return knobs.size();
}

}  // namespace

const std::vector<Knob>& KnobRegistry() {
  static const std::vector<Knob> knobs = Build();
  return knobs;
}

Tuning::Tuning() {
  for (const Knob& k : KnobRegistry()) values_.push_back(k.defaultValue);
}

std::optional<std::string> Tuning::Set(std::string_view name, double value) {
  const std::size_t i = IndexOf(name);
  if (i == values_.size())
    return "'" + std::string(name) + "' is not a knob (pocket-heist --headless --knobs lists them)";
  const Knob& k = KnobRegistry()[i];
  if (!std::isfinite(value) || value < k.min || value > k.max)
    return "knob '" + k.name + "' takes " + Number(k.min) + " to " + Number(k.max) + ", not " + Number(value);
  if (k.whole && value != std::floor(value))
    return "knob '" + k.name + "' takes a whole number, not " + Number(value);
  values_[i] = value;
  return std::nullopt;
}

std::optional<std::string> Tuning::Apply(const nlohmann::ordered_json& overrides) {
  if (!overrides.is_object()) return std::string("a tuning is one JSON object of knob names and numbers");
  Tuning tuned = *this;
  for (const auto& [name, value] : overrides.items()) {
    if (!value.is_number()) return "knob '" + name + "' takes a number, not " + value.dump();
    if (auto error = tuned.Set(name, value.get<double>())) return error;
  }
  *this = std::move(tuned);
  return std::nullopt;
}

double Tuning::Value(std::string_view name) const {
  const std::size_t i = IndexOf(name);
  if (i == values_.size()) throw std::out_of_range("no knob named " + std::string(name));
  return values_[i];
}

nlohmann::ordered_json Tuning::ToJson() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  const std::vector<Knob>& knobs = KnobRegistry();
  for (std::size_t i = 0; i < knobs.size(); ++i) {
    const Knob& k = knobs[i];
    nlohmann::ordered_json entry;
    if (k.whole) {
      entry["value"] = static_cast<long long>(values_[i]);
      entry["default"] = static_cast<long long>(k.defaultValue);
      entry["min"] = static_cast<long long>(k.min);
      entry["max"] = static_cast<long long>(k.max);
    } else {
      entry["value"] = values_[i];
      entry["default"] = k.defaultValue;
      entry["min"] = k.min;
      entry["max"] = k.max;
    }
    entry["whole"] = k.whole;
    entry["means"] = k.means;
    out[k.name] = std::move(entry);
  }
  return out;
}

Tuning& RunTuning() { return RunContext::Current().Get<Tuning>(); }

}  // namespace heist::content
