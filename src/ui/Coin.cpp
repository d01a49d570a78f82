/*
 * Flies a coin in two tweened legs and books its arrival. OnCreated draws the direction, duration
 * and tilt that Initialize then relies on; the first leg's completion starts the second, whose
 * completion calls Arrive.
 */
#include "ui/Coin.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"
#include "platform/animation/TweenService.h"
#include "ui/Money.h"

namespace heist {

void Coin::OnCreated() {
  GM_ = GetScene().FindObjectOfType<GameManager>();
  RandomStream& random = Random::Presentation();
  // A random point on the unit sphere, flattened into the x-y plane.
  const float z = random.Range(-1.0f, 1.0f);
  const float angle = random.Range(0.0f, 6.2831853f);
  // Radius of the sphere's circle at height z, 0.8 for z = 0.6; the max keeps rounding from
  // putting a negative number under the root.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  Vec3 onSphere{r * std::cos(angle), r * std::sin(angle), z};
  onSphere.z = 0.0f;
  _sideDirection = NormalizedOrZero(onSphere);
  if (_sideDirection == Vec3{0.0f}) _sideDirection = {1.0f, 0.0f, 0.0f};  // a pole: any way out will do
  _speedCoefficient = random.Range(0.6f, 1.0f);
  const int tilt = random.Range(-90, 90);
  Object().SetLocalRotation(Object().LocalRotation() * EulerDegrees({0.0f, 0.0f, static_cast<float>(tilt)}));
}

void Coin::Initialize(Vec3 mainCoinPosition, int amount) {
  _moneyAmount = amount;
  _mainCoinPosition = mainCoinPosition;
  auto& tweens = GetEngine().Service<TweenService>();
  // The first leg goes one unit sideways in 0.3 seconds. The target is kept in a member because
  // the second leg starts long after this call has returned.
  tweens.Move(Object(), Object().Position() + _sideDirection, 0.3f).OnComplete([this] {
    GetEngine()
        .Service<TweenService>()
        .Move(Object(), _mainCoinPosition, _speedCoefficient)
        .SetEase(Ease::InBack)
        .OnComplete([this] { Arrive(); });
  });
}

void Coin::CountArrival(GameManager& gm) {
  gm.GameScore(SaturatingAdd(gm.GameScore(), 1));  // a stored score may sit at the limit
  // With a requirement of 50 each coin adds 0.02. The requirement is read after the score is set,
  // so a change made by that setter would already count.
  gm.RangProgressValue(gm.RangProgressValue() + 1.0f / static_cast<float>(gm._nextRangReq));
}

void Coin::Arrive() {
  // Listeners come first, so a balance they raise is already in the trace line below.
  OnGetCoin.Raise(_moneyAmount);
  GameManager& gm = *GM_;
  CountArrival(gm);
  if (Trace::On()) {
    Ref<Money> money = Money::Instance();
    Trace::Emit(traced::Coin{_moneyAmount, money ? money->RealAmount() : 0, gm.GameScore(), gm.Rang()});
  }
  OnGetCoin.Clear();
  Object().Destroy();
}

}  // namespace heist
