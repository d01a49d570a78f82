#pragma once
// LoseScreen: the end screen of a lost round. Shows the level just played; its one claim button
// flies the consolation coins in. Only the first claim counts.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class Label;
class SceneObject;

class LoseScreen : public Component {
 public:
  Ref<GameManager> GM_;            // source of the level number
  Ref<Label> _currentLevel;        // "LEVEL " and the level just played
  Ref<SceneObject> _button;        // hidden by the claim: the claim button, with the count-down

  void Claim();
  bool Claimed() const { return _claimed; }

 protected:
  void OnEnabled() override;

 private:
  bool _claimed = false;
};

}  // namespace heist
