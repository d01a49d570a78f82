#pragma once
// The haptics a player of phone games expects beyond the rules' own (a pocket item, a pocket
// shown, the player's stun): a light tick on each of the player's own pickups, a knock when the
// player stuns a rival, and a tick on each coin of a claim. It listens to the trace, as the rest of
// the presentation does, and plays through HapticsService, so VibrationOn turns it off with the
// others and a device without vibration feels nothing.
//
// Ticks are rate-limited, so a quick run of pickups or the claim's coins is a ripple rather than a
// buzz; and nothing of it plays while one of the rules' own vibrations does, since on a phone a
// new vibration cuts the one before it short.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace heist {

class Engine;

class HapticCues {
 public:
  static constexpr double kTickGap = 0.07;    // real seconds from one tick to the next, at least
  static constexpr double kRulesOwn = 0.15;   // real seconds a rule's vibration is left alone
  static constexpr const char* kPlayer = "Player";

  explicit HapticCues(Engine& engine);
  ~HapticCues();
  HapticCues(const HapticCues&) = delete;
  HapticCues& operator=(const HapticCues&) = delete;

 private:
  void Hear(std::string_view event, const nlohmann::ordered_json& line);
  // A rule's vibration was played this recently (real seconds), or never (false).
  bool RulesOwnPlaying() const;
  void Tick();
  void Knock();

  Engine& engine_;
  std::uint64_t observer_ = 0;
  double lastTick_ = -1e300;
};

}  // namespace heist
