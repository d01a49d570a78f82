#pragma once
// Ad: base of adverts. Announces the end of each advert through OnComplete with its result.
// AdListener: a one-shot listener on an advert: it takes the next result and then lets go.
#include <memory>

#include "analytics/AnalyticsTypes.h"
#include "flow/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class Ad : public Component {
 public:
  // Raised once when an advert ends. Handlers subscribed when it is raised are all called, in
  // order, even if one unsubscribes during the call.
  Event<heist::AdResult> OnComplete;

 protected:
  heist::AdResult AdResult = heist::AdResult::Idle;  // the advert's own record of its last result
};

// Copies share one state: whoever holds a copy sees the result.
class AdListener {
 public:
  // Subscribes to adInstance's OnComplete at once.
  explicit AdListener(Ad& adInstance);

  bool IsComplete() const { return state_->IsComplete; }
  heist::AdResult AdResult() const { return state_->AdResult; }

 private:
  struct State {
    Ref<Ad> _adInstance;
    heist::AdResult AdResult = heist::AdResult::Idle;
    bool IsComplete = false;
    EventToken token = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace heist
