/*
 * Keeps two separate amounts: the balance, read from the settings store on each get, and the
 * round's unclaimed coins, held in memory. Writing the balance also redraws its label, so changes
 * should go through the setter. Adding real coins with animation hands the amount to the coin
 * spawner instead of touching the balance here.
 */
#include "ui/Money.h"

#include <string>

#include "flow/InstanceSlot.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/presentation/Label.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/animation/TweenService.h"
#include "ui/CoinsSpawner.h"
#include "platform/core/StoredKeys.h"

namespace heist {

Ref<Money> Money::Instance() { return InstanceOf<Money>(); }

void Money::OnCreated() {
  InstanceOf<Money>() = this;
  _moneyText->Text(std::to_string(RealAmount()));
}

int Money::RealAmount() const { return Settings().GetInt(kMoneyKey, 0); }

void Money::RealAmount(int value) {
  Settings().SetInt(kMoneyKey, value);
  // Reads the store back, so the label shows what was stored, not what was passed.
  _moneyText->Text(std::to_string(RealAmount()));
}

void Money::Add(MoneyType moneyType, int amount, bool showAnimation) {
  switch (moneyType) {
    case MoneyType::Virtual:
      _virtualAmount = CheckedAdd(_virtualAmount, amount);
      return;
    case MoneyType::Real:
      if (showAnimation)
        CoinsSpawner::Instance()->Spawn(amount, false);
      else
        RealAmount(SaturatingAdd(RealAmount(), amount));  // the stored balance may sit at the limit
      return;
  }
  // Reached only by a value outside the enumeration, since both cases return.
  throw OutOfRange("moneyType = " + std::to_string(static_cast<int>(moneyType)));
}

void Money::Blink() {
  // Calls made during a pulse are dropped until its completion callback clears the flag.
  if (_isBlinking) return;
  _isBlinking = true;
  GetEngine()
      .Service<TweenService>()
      .PunchScale(*_coinImage, _blinkStrength, 0.1f, 1, 0.0f)
      .OnComplete([this] { _isBlinking = false; });
}

void Money::TestAddMoney() { Add(MoneyType::Real, 5, true); }

void Money::TestVirtualAddMoney() { _virtualAmount = CheckedAdd(_virtualAmount, Random::Range(5, 30)); }

}  // namespace heist
