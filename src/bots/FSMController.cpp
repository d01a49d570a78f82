#include "bots/FSMController.h"

#include "bots/AiAgent.h"
#include "platform/core/Failure.h"
#include "platform/core/SceneObject.h"

namespace heist {

bool AiTransition::Validate(const Ref<AiAgent>& agent) const {
  for (const auto& condition : Conditions) {
    if (!condition) throw MissingReference("AiCondition");
    if (!condition->Validate(agent)) return false;
  }
  return true;
}

void FSMController::OnCreated() { agent = GetComponent<AiAgent>(); }

void FSMController::SwitchState(const std::shared_ptr<AiState>& from, const std::shared_ptr<AiState>& to) {
  if (from) from->ExitState(agent);
  currentState = to;
  if (!to) throw MissingReference("AiState");
  to->EnterState(agent);
}

void FSMController::OnFrame() {
  if (!currentState) return;
  // Hold the state: its update may reconfigure the machine.
  const std::shared_ptr<AiState> state = currentState;
  state->UpdateState(agent);
  // By index and by copy: a condition or state may edit Transitions while we scan it.
  for (std::size_t i = 0; i < Transitions.size(); ++i) {
    if (Transitions[i].FromState != state) continue;
    const AiTransition transition = Transitions[i];
    if (!transition.Validate(agent)) continue;
    SwitchState(transition.FromState, transition.ToState);
    return;
  }
}

}  // namespace heist
