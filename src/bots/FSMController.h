#pragma once
// FSMController: a data-driven state machine that can run beside a bot's AiAgent. It enters
// InitialState at scene start, updates the current state every frame and then takes the first
// transition (in list order) that leaves the current state and whose conditions hold: at most one
// per frame. A state left in a frame still got that frame's update; an entered state gets its
// first update in the next frame.
#include <memory>
#include <vector>

#include "bots/AiState.h"
#include "bots/AiTransition.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AiAgent;

class FSMController : public Component {
 public:
  std::shared_ptr<AiState> InitialState;  // scene data
  std::shared_ptr<AiState> currentState;  // empty until scene start
  std::vector<AiTransition> Transitions;  // scene data, in priority order
  Ref<AiAgent> agent;                     // the agent of the same object, fetched at creation

  // Exits `from` (when given), makes `to` current and enters it.
  void SwitchState(const std::shared_ptr<AiState>& from, const std::shared_ptr<AiState>& to);

 protected:
  void OnCreated() override;
  void OnSceneStart() override { SwitchState(nullptr, InitialState); }
  void OnFrame() override;
};

}  // namespace heist
