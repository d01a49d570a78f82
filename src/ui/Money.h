#pragma once
// Money: the wallet. RealAmount is the persisted coin balance ("money"), shown on screen;
// VirtualAmount holds the coins earned this round and not yet claimed (never persisted).
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class Label;
class SceneObject;

enum class MoneyType : int { Real = 0, Virtual = 1 };

class Money : public Component {
 public:
  Ref<Label> _moneyText;                  // shows RealAmount
  Ref<SceneObject> _coinImage;            // the wallet's coin icon, pulsed on each arrival
  Vec3 _blinkStrength{0.5f, 0.5f, 0.0f};  // scale offset per axis of the icon's pulse

  static Ref<Money> Instance();

  int RealAmount() const;  // "money", 0 when absent; read on every get
  void RealAmount(int value);  // stores, then shows the stored amount
  int VirtualAmount() const { return _virtualAmount; }
  void VirtualAmount(int value) { _virtualAmount = value; }

  // Virtual: adds to VirtualAmount. Real with animation: flies the coins in, the balance grows as
  // they arrive. Real without: adds to the balance at once. Any other kind: OutOfRange.
  void Add(MoneyType moneyType, int amount, bool showAnimation);
  // Pulses the coin icon; a pulse already running is not restarted.
  void Blink();
  bool IsBlinking() const { return _isBlinking; }

  void TestAddMoney();         // Add(Real, 5, true)
  void TestVirtualAddMoney();  // VirtualAmount += a random 5..29

 protected:
  void OnCreated() override;

 private:
  int _virtualAmount = 0;
  bool _isBlinking = false;  // true while a pulse runs
};

}  // namespace heist
