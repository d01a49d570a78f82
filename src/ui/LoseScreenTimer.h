#pragma once
// LoseScreenTimer: the lose screen's count-down. Counts 10 to 0, a second each, while its circle
// empties; when it runs out the level restarts: the hub announces the restart and the loading
// overlay covers the screen, so the next round is a fresh load of the level.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class Image;
class Label;
class SceneTransition;

class LoseScreenTimer : public Component {
 public:
  Ref<Image> _countDownCircle;           // fill 1 (full) to 0 over the count-down
  Ref<Label> _countDownText;             // the counter
  Ref<SceneTransition> _sceneTransition; // the overlay that leads to the fresh load

  int Counter() const { return _counter; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Routine CountDown();

  int _counter = 10;
};

}  // namespace heist
