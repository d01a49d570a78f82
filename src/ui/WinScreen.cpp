/*
 * Runs the win screen from entry to claim. OnEnabled fills the texts and restores the buttons and
 * opacity, and UpdateStats shows the round's virtual coin amount. Claim then either spawns the
 * coins and plays the exit effect at once, or leaves both to the AdCheck routine. _claimed is not
 * reset on entry, so enabling the screen again does not allow a second claim.
 */
#include "ui/WinScreen.h"

#include <cstdlib>
#include <string>

#include "analytics/RewardAd.h"
#include "flow/GameManager.h"
#include "platform/presentation/Button.h"
#include "platform/core/Color.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"
#include "ui/CoinsSpawner.h"
#include "ui/EndScreenTexts.h"
#include "ui/Money.h"

namespace heist {

namespace {
constexpr Color kYellow{1.0f, 0.9215686f, 0.0156863f, 1.0f};
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
}  // namespace

void WinScreen::OnEnabled() {
  _level->Text("LEVEL " + std::to_string(GM_->PlayedLevel()));
  for (auto& b : _buttonsToDisable) b->Object().SetActive(true);
  auto& tweens = GetEngine().Service<TweenService>();
  for (auto& t : _textToFade) tweens.Fade(*t, 1.0f, 0.0f);
  if (_placement) {
    const GameManager::Outcome& end = GM_->RoundOutcome();
    _placement->Text(PlacementText(end.placement, static_cast<int>(end.roster.size())));
  }
  UpdateStats();
}

void WinScreen::UpdateStats() {
  if (!_reward) return;
  const int v = Money::Instance()->VirtualAmount();
  // Zero matches neither test, so the label keeps the colour it already has.
  if (v >= 1) _reward->SetColor(kYellow);
  if (v <= -1) _reward->SetColor(kRed);
  _reward->Text(SignedCoins(v));
}

void WinScreen::Claim(bool isFromAds) {
  // The buttons stay live while a claim waits for its advert; a second claim changes nothing.
  if (_claimed) return;
  if (isFromAds) {
    // Without a rewarded advert in the scene nothing waits, and the other claims stay open.
    RewardAd::Instance().Checked();
    // Set only after the Checked() call above: if that throws, the flag stays false and a plain
    // claim still works.
    _claimed = true;
    StartRoutine(AdCheck());
    return;
  }
  _claimed = true;
  CoinsSpawner::Instance()->SpawnCoinsFromWinScreen();
  ApplyEffects();
}

Routine WinScreen::AdCheck() {
  // The wait condition holds its own copy of the listener, so it does not depend on this local
  // while the routine is suspended.
  AdListener listener = RewardAd::Instance()->GetResultListener();
  // Named first: g++ 12 mishandles temporaries with captures inside a co_await expression.
  WaitUntil untilComplete{[listener] { return listener.IsComplete(); }};
  co_await std::move(untilComplete);
  if (listener.AdResult() == AdResult::Watched) {
    Money& money = *Money::Instance();
    // Doubling keeps the sign, so 30 becomes 60 and -20 becomes -40. It must precede the spawn
    // below so that the coins follow the new amount. Any result other than Watched pays the amount
    // unchanged.
    money.VirtualAmount(CheckedMul(money.VirtualAmount(), 2));
    UpdateStats();
  }
  CoinsSpawner::Instance()->SpawnCoinsFromWinScreen();
  ApplyEffects();
}

void WinScreen::ApplyEffects() {
  auto& tweens = GetEngine().Service<TweenService>();
  // The amount rises towards a point 7 units above the screen's own position for 1.3 seconds but
  // has faded out after 1 second, so it vanishes before it arrives.
  tweens.Move(_reward->Object(), Object().Position() + kUp * 7.0f, 1.3f).SetEase(Ease::InCubic);
  tweens.Fade(*_reward, 0.0f, 1.0f);
  for (auto& b : _buttonsToDisable) b->Object().SetActive(false);
  for (auto& t : _textToFade) tweens.Fade(*t, 0.0f, 0.0f);
}

}  // namespace heist
