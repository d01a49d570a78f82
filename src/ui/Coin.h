#pragma once
// Coin: one flying coin. It bursts sideways from where it appears, then falls into the wallet's
// icon; on arrival it hands its amount to whoever listens, advances the game score and the rank
// progress by one coin's worth, and destroys itself.
#include "flow/Event.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class GameManager;

class Coin : public Component {
 public:
  Event<int> OnGetCoin;  // raised on arrival with the coins carried

  // Starts the flight to mainCoinPosition, carrying amount.
  void Initialize(Vec3 mainCoinPosition, int amount);

  int MoneyAmount() const { return _moneyAmount; }

  // What every arriving coin adds besides its amount: one to the game score (the rank check
  // included), then one requirement's worth of rank progress.
  static void CountArrival(GameManager& gm);
  Vec3 SideDirection() const { return _sideDirection; }
  float SpeedCoefficient() const { return _speedCoefficient; }

 protected:
  void OnCreated() override;

 private:
  void Arrive();

  Ref<GameManager> GM_;        // the round manager of the scene
  Vec3 _sideDirection{0.0f};   // unit direction in the x-y plane: the first leg
  float _speedCoefficient = 1.0f;  // seconds of the second leg, 0.6 to 1.0
  Vec3 _mainCoinPosition{0.0f};
  int _moneyAmount = 0;
};

}  // namespace heist
