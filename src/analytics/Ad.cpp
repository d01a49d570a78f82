#include "analytics/Ad.h"

namespace heist {

AdListener::AdListener(Ad& adInstance) : state_(std::make_shared<State>()) {
  state_->_adInstance = &adInstance;
  // The advert's event keeps the state alive until its completion.
  state_->token = adInstance.OnComplete.Subscribe([state = state_](heist::AdResult r) {
    if (state->IsComplete) return;
    state->AdResult = r;
    state->IsComplete = true;
    if (Ad* ad = state->_adInstance.Get()) ad->OnComplete.Unsubscribe(state->token);
  });
}

}  // namespace heist
