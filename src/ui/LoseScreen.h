#pragma once
// LoseScreen: the end screen of a lost round. Shows the level just played, where the player
// placed and what the claim pays; its one claim button flies the consolation coins in. Only the
// first claim counts.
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
  Ref<Label> _placement;           // "2nd of 3", from the round's end (may be unset)
  Ref<Label> _claimAmount;         // what the claim pays now, doubled once an advert doubles it (may be unset)

  void Claim();
  bool Claimed() const { return _claimed; }

 protected:
  void OnEnabled() override;
  void OnFrame() override;  // the amount follows the wallet until the claim

 private:
  bool _claimed = false;
};

}  // namespace heist
