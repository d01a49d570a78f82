#pragma once
// AnimationController: a thin wrapper that sets the named parameters of a character's graph.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AnimationGraph;

class AnimationController : public Component {
 public:
  Ref<AnimationGraph> animator;
  // Ids of "speed", "inFight" and "isStealing", computed once for every controller.
  static const int speedId;
  static const int inFightID;
  static const int isStealingID;

  void SetSpeed(float speed);        // float "speed"
  void PickUpAnimation();            // trigger "pickUp"
  void SetPunch(int amount);         // integer "punch"
  void SetKick(int amount);          // integer "kick"
  void SetInsideKick(int amount);    // integer "insideKick"
  void SetInFight(bool inFight);     // boolean "inFight"
  void SetIsStealin(bool isStealing);  // boolean "isStealing"
};

}  // namespace heist
