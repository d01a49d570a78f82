#pragma once
// The round manager's timer without its own moments, for tests of the level's parts that need a
// round manager in the scene but no round running.
#include "flow/GameManager.h"

namespace heist::test {

class QuietRound : public GameManager {
 protected:
  void OnCreated() override {}
  void OnSceneStart() override {}
  void OnPhysicsStep() override {}
};

}  // namespace heist::test
