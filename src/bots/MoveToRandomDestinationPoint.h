#pragma once
// MoveToRandomDestinationPoint: the one shipped state; it leaves the bot to its agent.
#include "bots/AiState.h"

namespace heist {

class MoveToRandomDestinationPoint : public AiState {
 public:
  void EnterState(const Ref<AiAgent>&) override {}
  void UpdateState(const Ref<AiAgent>&) override {}
  void ExitState(const Ref<AiAgent>&) override {}
};

}  // namespace heist
