/*
 * Fires the overlay's animation triggers and, on request, lets the level load that GameManager
 * holds back take over.
 */
#include "flow/SceneTransition.h"

#include "flow/GameManager.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace heist {

void SceneTransition::StartLoading() { _anim->SetTrigger("loadingStart"); }

void SceneTransition::EndLoading() { _anim->SetTrigger("loadingEnd"); }

void SceneTransition::ReloadScene() {
  SceneLoad* load = GM_->asyncOperationLoad.get();
  // GameManager starts the load one frame after its creation; before that there is nothing to
  // release.
  if (!load) throw MissingReference("asyncOperationLoad");
  load->allowSceneActivation = true;
}

void SceneTransition::EndConfetti() { _confetti->SetActive(false); }

}  // namespace heist
