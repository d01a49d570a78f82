/*
 * Plays extra vibrations for trace events: pickups and coins go to Tick, the player's stuns to
 * Knock. Both first ask the haptics history whether a rule's vibration is still fresh, and a cue
 * that is held back is dropped, not queued.
 */
#include "effects/HapticCues.h"

#include <algorithm>

#include "flow/TraceEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/HapticsService.h"

namespace heist {
namespace {

// Tick and Knock use other types than these, so they don't hold each other back.
bool RulesOwn(HapticType type) {
  return type == HapticType::LightImpact || type == HapticType::Warning || type == HapticType::Success;
}

}  // namespace

HapticCues::HapticCues(Engine& engine) : engine_(engine) {
  observer_ = engine_.TraceOut().Observe(
      [this](std::string_view event, const nlohmann::ordered_json& line) { Hear(event, line); });
}

HapticCues::~HapticCues() { engine_.TraceOut().StopObserving(observer_); }

void HapticCues::Hear(std::string_view event, const nlohmann::ordered_json& line) {
  if (const auto pickup = ReadTrace<traced::Pickup>(event, line)) {
    if (pickup->who == kPlayer) Tick();
  } else if (const auto fight = ReadTrace<traced::Fight>(event, line)) {
    // Each side reports the contact: the player's own report, when it stunned someone else.
    if (fight->handler == kPlayer &&
        std::any_of(fight->stunned.begin(), fight->stunned.end(), [](const std::string& who) { return who != kPlayer; }))
      Knock();
  } else if (ReadTrace<traced::Coin>(event, line)) {
    Tick();
  }
}

bool HapticCues::RulesOwnPlaying() const {
  const auto& played = engine_.Service<HapticsService>().History();
  const double now = engine_.Time().RealtimeSinceStartup();
  // Walks from the newest entry and stops at the first that is 0.15 s old, which relies on the
  // history being in time order.
  for (auto it = played.rbegin(); it != played.rend(); ++it) {
    if (now - it->realSeconds >= kRulesOwn) break;
    if (RulesOwn(it->type)) return true;
  }
  return false;
}

void HapticCues::Tick() {
  const double now = engine_.Time().RealtimeSinceStartup();
  if (now - lastTick_ < kTickGap || RulesOwnPlaying()) return;
  // Moves only when a tick plays, so suppressed ones don't prolong the gap.
  lastTick_ = now;
  engine_.Service<HapticsService>().Play(HapticType::Selection);
}

void HapticCues::Knock() {
  if (RulesOwnPlaying()) return;
  engine_.Service<HapticsService>().Play(HapticType::HeavyImpact);
}

}  // namespace heist
