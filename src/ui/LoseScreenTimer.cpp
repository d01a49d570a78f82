#include "ui/LoseScreenTimer.h"

#include <string>

#include "flow/Communicator.h"
#include "flow/SceneTransition.h"
#include "platform/core/Engine.h"
#include "ui/CoinsSpawner.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/animation/TweenService.h"

namespace heist {

void LoseScreenTimer::OnEnabled() {
  GetEngine().Service<TweenService>().Fill(*_countDownCircle, 0.0f, 10.0f).SetEase(Ease::Linear);
  StartRoutine(CountDown());
}

void LoseScreenTimer::OnDisabled() {
  if (!_countDownCircle) return;
  GetEngine().Service<TweenService>().Kill(*_countDownCircle);
  _countDownCircle->FillAmount(1.0f);
}

Routine LoseScreenTimer::CountDown() {
  _counter = 10;
  for (;;) {
    _countDownText->Text(std::to_string(_counter));
    co_await WaitSeconds{1.0f};
    --_counter;
    if (_counter < 0) break;
  }
  Communicator::Instance()->Restart();
  // The payout was not claimed: it is not owed to the next load either.
  if (Ref<CoinsSpawner> spawner = CoinsSpawner::Instance()) spawner->ForfeitUnclaimed();
  // The round has ended for this load: the restart is a fresh load of the level.
  _sceneTransition->StartLoading();
}

}  // namespace heist
