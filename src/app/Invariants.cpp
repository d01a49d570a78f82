#include "app/Invariants.h"

#include <fmt/format.h>

#include "bots/AiAgent.h"
#include "characters/Collector.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "world/Collectable.h"

namespace heist {

// A copy of the round's own roster table (flow/GameManager.cpp), written out again on purpose:
// the soak checks the game against the rule, so it must not read the rule from the game.
int InvariantChecker::RosterSizeFor(int level) {
  if (level <= 0) return 0;
  if (level == 1) return 2;
  if (level <= 3) return 3;
  if (level <= 5) return 4;
  if (level <= 7) return 5;
  return 6;
}

long long InvariantChecker::PointsLying() const {
  GameManager* gm = gm_.Get();
  if (!gm) return 0;
  // A bag is worth a pocket of whoever takes it: count the largest pocket, so the bound holds.
  long long pocket = 1;
  for (const auto& c : gm->players)
    if (c && c->pocketsDevider > pocket) pocket = c->pocketsDevider;
  long long points = 0;
  // With 10 plain items, 2 pocket items and a largest pocket of 5, this gives 10 + 2 * 5 = 20.
  for (CollectableItem* item : gm->GetScene().FindObjectsOfType<CollectableItem>())
    points += dynamic_cast<CollectablePocket*>(item) ? pocket : 1;  // by kind: items change layer as they count down
  return points;
}

void InvariantChecker::Watch(GameManager* gm) {
  gm_ = gm;
  scoreChanged_ = false;
  expectedRoster_ = gm ? RosterSizeFor(gm->LVL()) : 0;
  // gm_ must already be set, because PointsLying reads it. Scores already held are added below, so
  // they don't count as created later.
  placed_ = PointsLying();
  if (gm)
    for (const auto& c : gm->players)
      if (c) placed_ += c->PlayerScore();
}

void InvariantChecker::Break(const std::string& rule, const std::string& detail) {
  Engine::Current().RecordFailureNamed("round", "InvariantChecker", rule, detail);
}

void InvariantChecker::PhysicsStep(float, std::vector<ContactEvent>&) {
  GameManager* gm = gm_.Get();
  if (!gm) return;
  const auto& roster = gm->players;
  if (static_cast<int>(roster.size()) != expectedRoster_)
    Break("roster size", fmt::format("{} collectors at level {}, expected {}", roster.size(), gm->LVL(), expectedRoster_));

  long long carried = 0;
  int crowns = 0;
  for (std::size_t i = 0; i < roster.size(); ++i) {
    const Collector* c = roster[i].Get();
    if (!c) {
      Break("roster entry", fmt::format("position {} is empty", i));
      continue;
    }
    const int score = c->PlayerScore();
    carried += score;
    // Stays set until the next Watch, even if every score falls back to zero.
    if (score != 0) scoreChanged_ = true;
    if (score < 0) Break("negative score", fmt::format("{} carries {}", c->Object().Name(), score));
    // Ties pass: 7, 7, 3 is in order, while 3, 7 is reported. A pair with an empty entry is not
    // compared.
    if (i > 0 && roster[i - 1] && roster[i - 1]->PlayerScore() < score)
      Break("roster order", fmt::format("{} ({}) ranked below {} ({})", roster[i - 1]->Object().Name(),
                                        roster[i - 1]->PlayerScore(), c->Object().Name(), score));
    const SceneObject* crown = c->_crown.Get();
    const bool crowned = crown && crown->ActiveSelf();
    crowns += crowned ? 1 : 0;
    if (scoreChanged_ && crowned && i != 0) Break("crown", fmt::format("{} wears the crown at position {}", c->Object().Name(), i + 1));
    if (const AiAgent* ai = c->GetComponent<AiAgent>(); ai && ai->canHit && i != 0)
      Break("hunting", fmt::format("{} may hunt at position {}", c->Object().Name(), i + 1));
  }
  if (scoreChanged_ && !roster.empty() && crowns != 1) Break("crown", fmt::format("{} crowns shown", crowns));
  const long long lying = PointsLying();
  // Only a surplus breaks the rule, since points may vanish: with 40 placed, 25 + 10 passes and 26
  // + 15 does not.
  if (carried + lying > placed_)
    Break("points created", fmt::format("{} carried + {} lying > {} placed", carried, lying, placed_));
}

}  // namespace heist
