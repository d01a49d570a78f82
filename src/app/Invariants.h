#pragma once
// Invariants of a running round, checked after every physics step when asked for (the soak):
//   - the roster is sorted by score and sized to the level;
//   - once a score has changed, exactly one crown is shown, on the leader, and only a leading bot
//     may hunt;
//   - no score is negative;
//   - points are never created: points carried plus points lying in the level never exceed the
//     points the level placed.
// A broken invariant is recorded at the failure boundary (so --strict ends the run) and logged once.
#include <string>

#include "platform/core/EngineService.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;

class InvariantChecker final : public EngineService {
 public:
  // Called once the level's scene has started: takes the points the level placed.
  void Watch(GameManager* gm);
  void PhysicsStep(float dt, std::vector<ContactEvent>& contacts) override;

  // Rosters by level, as the round admits them.
  static int RosterSizeFor(int level);

 private:
  void Break(const std::string& rule, const std::string& detail);
  long long PointsLying() const;

  Ref<GameManager> gm_;
  long long placed_ = 0;
  int expectedRoster_ = 0;
  bool scoreChanged_ = false;
};

}  // namespace heist
