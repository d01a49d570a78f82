#pragma once
// TapToStart: the start prompt. Shows the level about to be played and starts the round on the
// first new touch or primary mouse press.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class Label;

class TapToStart : public Component {
 public:
  Ref<Label> _levelNumber;  // "LEVEL " and the level number
  Ref<GameManager> GM_;     // the round manager

 protected:
  void OnEnabled() override;
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void ShowLevel();
  void DetectTap();
  void DetectMouse();
  void StartRound();
};

}  // namespace heist
