#pragma once
// AiState: a behaviour of the bot state machine (FSMController). A state is a shared asset: one
// instance may serve several machines at once, so it keeps no per-bot data; whatever it needs per
// bot lives in the agent it is handed.
#include "platform/core/Handle.h"

namespace heist {

class AiAgent;

class AiState {
 public:
  virtual ~AiState() = default;
  virtual void EnterState(const Ref<AiAgent>& agent) = 0;   // once, when the machine switches here
  virtual void UpdateState(const Ref<AiAgent>& agent) = 0;  // every frame while current
  virtual void ExitState(const Ref<AiAgent>& agent) = 0;    // once, when the machine switches away
};

}  // namespace heist
