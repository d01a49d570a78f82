#pragma once
// InGameScreen: the screen shown while a round runs; holds the level progress bar.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class ProgressBar;

class InGameScreen : public Component {
 public:
  Ref<heist::ProgressBar> ProgressBar;  // the screen's bar (scene data)
};

}  // namespace heist
