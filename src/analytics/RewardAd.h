#pragma once
// RewardAd: the rewarded advert of the scene. Whoever needs an advert's outcome takes a listener
// before the advert ends and polls it. No advert provider is connected: ShowAd does nothing and
// nothing raises OnComplete; a provider raises it once per advert, Watched when the reward was
// earned, Cancelled otherwise.
#include <string>

#include "analytics/Ad.h"

namespace heist {

class RewardAd : public Ad {
 public:
  static Ref<RewardAd> Instance();

  // A new listener on this advert, subscribed before it is returned.
  AdListener GetResultListener() { return AdListener(*this); }
  // Starts a rewarded advert offered at `placement` (a provider's business).
  void ShowAd(const std::string& placement);

 protected:
  void OnCreated() override;
};

// A component with no fields and no behaviour.
class MeditationDebugger : public Component {};

}  // namespace heist
