#pragma once
// SceneTransition: the full-screen loading overlay between rounds. When a level starts it plays
// its uncovering clip; after a round it plays its covering clip, whose end releases the
// preloaded copy of the level (the covering clip's end event calls ReloadScene).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AnimationGraph;
class GameManager;
class SceneObject;

class SceneTransition : public Component {
 public:
  Ref<GameManager> GM_;           // owner of the pending load of the next level
  Ref<AnimationGraph> _anim;      // triggers "loadingStart" (cover) and "loadingEnd" (uncover)
  Ref<SceneObject> _confetti;     // a confetti effect

  void StartLoading();  // the overlay covers the screen
  void EndLoading();    // the overlay uncovers the screen
  // Lets the preloaded level replace this one as soon as it has loaded.
  void ReloadScene();
  void EndConfetti();

 protected:
  void OnSceneStart() override { EndLoading(); }
};

}  // namespace heist
