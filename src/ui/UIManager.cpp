/*
 * Connects the hub's round events to the screens. Scene start finds the in-game screen and the
 * start prompt, then subscribes the handlers. OnGameStart swaps the prompt for the in-game screen,
 * and OnWin or OnLose swaps that for a plain or an advert end screen. Both set _roundEnded, which
 * nothing here clears, so later load and restart events do not bring the prompt back.
 */
#include "ui/UIManager.h"

#include "flow/Communicator.h"
#include "flow/GameManager.h"
#include "flow/InstanceSlot.h"
#include "flow/LevelInfoContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"
#include "flow/TraceEvents.h"
#include "ui/InGameScreen.h"
#include "ui/ProgressBar.h"
#include "ui/TapToStart.h"
#include "ui/WinScreen.h"

namespace heist {

Ref<UIManager> UIManager::Instance() { return InstanceOf<UIManager>(); }

void UIManager::OnCreated() { InstanceOf<UIManager>() = this; }

// The predicate is called afresh at each win or loss. It must hold a callable: an empty
// std::function would throw when an end screen is chosen. Until this is called, the default
// answers false and the plain screens are used.
void UIManager::Initialize(RewardPredicate shouldShowWinLoseReward) {
  _shouldShowWinLooseReward = std::move(shouldShowWinLoseReward);
}

void UIManager::OnSceneStart() {
  _inGameScreen = Object().GetComponentInChildren<InGameScreen>(true);
  _tapToStart = Object().GetComponentInChildren<TapToStart>(true);
  // The lookups come before this test because SetProgress and the accessors use them even when no
  // event is subscribed.
  if (!EnableUIEvents) return;
  Communicator& hub = *Communicator::Instance();
  hub.OnGameStart.Subscribe(*this, [this] { OnGameStart(); });
  hub.OnGameEnd.Subscribe(*this, [this] { OnGameEnd(); });
  hub.OnLevelPrefabLoad.Subscribe(*this, [this] { OnLevelPrefabLoad(); });
  hub.OnWin.Subscribe(*this, [this] { OnWin(); });
  hub.OnLoose.Subscribe(*this, [this] { OnLose(); });
  hub.OnRestart.Subscribe(*this, [this] { OnRestart(); });
}

void UIManager::OnGameStart() {
  // The level progress display is hidden together with the prompt, so without a prompt it stays as
  // it was.
  if (_tapToStart) {
    _tapToStart->Object().SetActive(false);
    _levelProgress->SetActive(false);
  }
  // The bar shows the level being played: the round manager's number, which the hub's
  // announcement (the counters' never-raised LevelNumber) would otherwise override.
  if (GM_) LevelInfoContainer::CurrentUILevel(GM_->LVL());
  if (_inGameScreen) _inGameScreen->Object().SetActive(true);
}

void UIManager::OnGameEnd() { _inGameScreen->Object().SetActive(false); }

void UIManager::OnWin() {
  // Set first, so anything that asks RoundEnded() during the reports or the screen's activation
  // already gets true, and TapToStart refuses a new start.
  _roundEnded = true;
  if (Trace::On()) Trace::Emit(traced::Screen{"win"});
  GM_->WinMetricTrigger();
  WinScreen& screen = _shouldShowWinLooseReward() ? *_adsWinScreen : *_winScreen;
  screen.Object().SetActive(true);
  _levelProgress->SetActive(true);
  OnGameEnd();
}

void UIManager::OnLose() {
  _roundEnded = true;
  if (Trace::On()) Trace::Emit(traced::Screen{"lose"});
  _inGameScreen->Object().SetActive(false);
  GM_->LooseMetricTrigger();
  SceneObject& screen = _shouldShowWinLooseReward() ? *_adsLoseScreen : *_loseScreen;
  screen.SetActive(true);
  _levelProgress->SetActive(true);
  OnGameEnd();
}

void UIManager::OnLevelPrefabLoad() {
  // After an end screen the level goes on through the overlay to a fresh load; the prompt must
  // not offer to start the ended round again.
  if (!_roundEnded) _tapToStart->Object().SetActive(true);
  _winScreen->Object().SetActive(false);
  _adsWinScreen->Object().SetActive(false);
}

void UIManager::OnRestart() {
  if (!_roundEnded) _tapToStart->Object().SetActive(true);
}

void UIManager::SetProgress(float value) { _inGameScreen->ProgressBar->SetProgress(value); }

void UIManager::RestartLevel() {
  TweenService& tweens = Engine::Current().Service<TweenService>();
  // Tweens act on objects of the running scene, so they are stopped before that scene is replaced.
  tweens.KillAll();
  tweens.Clear();
  Engine::Current().LoadScene(0);
}

}  // namespace heist
