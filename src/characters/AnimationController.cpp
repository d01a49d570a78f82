/*
 * Passes each call straight on to one named parameter of the animation graph and keeps no copy of
 * the value. Three parameters are addressed by an id hashed once, the other four by name at every
 * call.
 */
#include "characters/AnimationController.h"

#include "platform/animation/AnimationGraph.h"

namespace heist {

// These strings must match the graph's parameter names, which the compiler cannot check.
const int AnimationController::speedId = AnimationGraph::StringToHash("speed");
const int AnimationController::inFightID = AnimationGraph::StringToHash("inFight");
const int AnimationController::isStealingID = AnimationGraph::StringToHash("isStealing");

void AnimationController::SetSpeed(float speed) { animator->SetFloat(speedId, speed); }
void AnimationController::PickUpAnimation() { animator->SetTrigger("pickUp"); }
void AnimationController::SetPunch(int amount) { animator->SetInteger("punch", amount); }
void AnimationController::SetKick(int amount) { animator->SetInteger("kick", amount); }
void AnimationController::SetInsideKick(int amount) { animator->SetInteger("insideKick", amount); }
void AnimationController::SetInFight(bool inFight) { animator->SetBool(inFightID, inFight); }
void AnimationController::SetIsStealin(bool isStealing) { animator->SetBool(isStealingID, isStealing); }

}  // namespace heist
