#include "ui/CoinsSpawner.h"

#include <algorithm>

#include "flow/Communicator.h"
#include "flow/GameManager.h"
#include "flow/InstanceSlot.h"
#include "flow/SceneTransition.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SettingsStore.h"
#include "flow/TraceEvents.h"
#include "ui/Coin.h"
#include "ui/Money.h"
#include "platform/core/StoredKeys.h"

namespace heist {

Ref<CoinsSpawner> CoinsSpawner::Instance() { return InstanceOf<CoinsSpawner>(); }

void CoinsSpawner::OnCreated() { InstanceOf<CoinsSpawner>() = this; }

// Scene start comes after every creation: the round manager has loaded the rank by then.
void CoinsSpawner::OnSceneStart() { PayCoinsOwed(); }

void CoinsSpawner::PayCoinsOwed() {
  SettingsStore& store = Settings();
  // A claim never owes more coins than it makes, nor a negative amount, whatever the file says.
  int count = std::clamp(store.GetInt(kCoinsOwedCountKey, 0), 0, MaximalCoinsCount);
  int amount = std::max(store.GetInt(kCoinsOwedAmountKey, 0), 0);
  if (count == 0) return;
  GameManager& gm = *Ref<GameManager>(GetScene().FindObjectOfType<GameManager>());
  Money& money = *Money::Instance();
  if (Trace::On()) Trace::Emit(traced::CoinsOwed{count, amount});
  for (; count > 0; --count) {
    const int share = count == 1 ? amount : amount / count;  // the last carries the rest
    money.RealAmount(SaturatingAdd(money.RealAmount(), share));
    amount -= share;
    store.SetInt(kCoinsOwedCountKey, count - 1);
    store.SetInt(kCoinsOwedAmountKey, amount);
    Coin::CountArrival(gm);
  }
}

void CoinsSpawner::StoreOwed(int amount) {
  const int coins = std::clamp(amount, 0, MaximalCoinsCount);
  Settings().SetInt(kCoinsOwedCountKey, coins);
  Settings().SetInt(kCoinsOwedAmountKey, coins > 0 ? amount : 0);
}

void CoinsSpawner::ForfeitUnclaimed() {
  if (!_claimed) StoreOwed(0);
}

void CoinsSpawner::TakeOffOwed(int amount) {
  SettingsStore& store = Settings();
  store.SetInt(kCoinsOwedCountKey, std::max(store.GetInt(kCoinsOwedCountKey, 0) - 1, 0));
  store.SetInt(kCoinsOwedAmountKey, std::max(SaturatingAdd(store.GetInt(kCoinsOwedAmountKey, 0), -amount), 0));
}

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
    coin.OnGetCoin.Subscribe(*this, [this, shouldWaitTillEnd](int amount) {
      OnCoinArrived(amount);
      if (shouldWaitTillEnd) TakeOffOwed(amount);  // a claimed coin has landed
    });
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
  // Stored with the claim: a crash before the last coin lands leaves them owed to the next load.
  StoreOwed(a);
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
