#pragma once
// AiCondition: a test a transition of the bot state machine asks; a shared asset like AiState.
#include "platform/core/Handle.h"

namespace heist {

class AiAgent;

class AiCondition {
 public:
  virtual ~AiCondition() = default;
  virtual bool Validate(const Ref<AiAgent>& agent) = 0;
};

}  // namespace heist
