#include "ui/CoinsSpawner.h"

#include <algorithm>

#include "flow/Communicator.h"
#include "flow/InstanceSlot.h"
#include "flow/SceneTransition.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "ui/Coin.h"
#include "ui/Money.h"

namespace heist {

Ref<CoinsSpawner> CoinsSpawner::Instance() { return InstanceOf<CoinsSpawner>(); }

void CoinsSpawner::OnCreated() { InstanceOf<CoinsSpawner>() = this; }

void CoinsSpawner::Spawn(int moneyAmount, bool shouldWaitTillEnd) {
  const int n = std::clamp(moneyAmount, 0, MaximalCoinsCount);
  if (n == 0) {
    if (shouldWaitTillEnd) Communicator::Instance()->NextLevel();
    return;
  }
  const int share = moneyAmount / n;
  int remaining = moneyAmount;
  for (int k = n; k >= 1; --k) {
    SceneObject& made = GetScene().Instantiate(_coinPrefab, &Object(), _coinStartPosition->Position(), kIdentity);
    Coin& coin = *Ref<Coin>(made.GetComponent<Coin>());
    if (shouldWaitTillEnd) _coins.emplace_back(coin);
    coin.OnGetCoin.Subscribe(*this, [this](int amount) { OnCoinArrived(amount); });
    const Vec3 target = _mainCoin->Position();
    coin.Initialize(target, k == 1 ? remaining : share);
    remaining -= share;
  }
}

void CoinsSpawner::OnCoinArrived(int amount) {
  Money& money = *Money::Instance();
  money.RealAmount(SaturatingAdd(money.RealAmount(), amount));  // a stored balance may sit at the limit
  money.Blink();
}

void CoinsSpawner::SpawnCoinsFromWinScreen() {
  // One claim per load: a second would pay nothing new but start the overlay twice.
  if (_claimed) return;
  _claimed = true;
  Money& money = *Money::Instance();
  const int a = money.VirtualAmount();
  Spawn(a, true);
  money.VirtualAmount(CheckedSub(money.VirtualAmount(), a));
  StartRoutine(WaitForAllCoinsDisappear());
}

Routine CoinsSpawner::WaitForAllCoinsDisappear() {
  // Resumes at the earliest in the next frame, even with no coin to wait for.
  co_await NextFrame{};
  while (std::any_of(_coins.begin(), _coins.end(), [](const Ref<Coin>& c) { return c && !c->Object().IsDestroyed(); }))
    co_await NextFrame{};
  _coins.clear();
  _sceneTransition->StartLoading();
}

}  // namespace heist
