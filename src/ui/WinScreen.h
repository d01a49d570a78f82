#pragma once
// WinScreen: the end screen of a won round. Shows the level just played, where the player placed
// and the round's coins;
// the claim flies them into the wallet (after an advert that may double them, for Claim(true))
// and plays a short exit effect. Only the first claim counts.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class Button;
class GameManager;
class Label;

class WinScreen : public Component {
 public:
  Ref<Label> _level;                        // "LEVEL " and the level just played
  Ref<Label> _reward;                       // the signed coin amount of the round
  Ref<Label> _placement;                    // "2nd of 4", from the round's end (may be unset)
  std::vector<Ref<Button>> _buttonsToDisable;  // shown on entry, hidden by the claim
  std::vector<Ref<Label>> _textToFade;      // opaque on entry, transparent after the claim
  Ref<GameManager> GM_;                     // source of the level number

  // false: claim the coins as they are; true: after the result of a rewarded advert.
  void Claim(bool isFromAds);
  void NoThanks() { Claim(false); }

  void UpdateStats();
  void ApplyEffects();
  bool Claimed() const { return _claimed; }

 protected:
  void OnEnabled() override;

 private:
  Routine AdCheck();

  bool _claimed = false;  // a claim has been made (or is waiting for its advert)
};

}  // namespace heist
