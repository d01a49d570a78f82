#pragma once
// AiTransition: a move of the bot state machine from one state to another, taken when all its
// conditions hold (an empty list always holds).
#include <memory>
#include <vector>

#include "bots/AiCondition.h"
#include "bots/AiState.h"

namespace heist {

struct AiTransition {
  std::shared_ptr<AiState> FromState;
  std::shared_ptr<AiState> ToState;
  std::vector<std::shared_ptr<AiCondition>> Conditions;  // all must hold; checked in order

  // True when every condition holds; stops at the first that does not. An empty slot in the
  // list is a configuration error (MissingReference).
  bool Validate(const Ref<AiAgent>& agent) const;
};

}  // namespace heist
