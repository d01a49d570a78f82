#pragma once
// UIManager: the switchboard of the interface. Shows and hides the screens when the round starts,
// ends, is won or lost, restarted, or when the level is announced again.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class InGameScreen;
class ProgressBar;
class SceneObject;
class TapToStart;
class WinScreen;

class UIManager : public Component {
 public:
  using RewardPredicate = std::function<bool()>;

  bool EnableUIEvents = true;        // false: the hub's events change no screen
  Ref<GameManager> GM_;              // for the level-finish reports
  Ref<WinScreen> _winScreen;         // plain win screen
  Ref<WinScreen> _adsWinScreen;      // win screen that offers an advert
  Ref<SceneObject> _loseScreen;      // plain lose screen
  Ref<SceneObject> _adsLoseScreen;   // lose screen that offers an advert
  Ref<SceneObject> _levelProgress;   // shown together with an end screen

  static Ref<UIManager> Instance();

  // Installs the predicate that picks the advert variant of the end screens.
  void Initialize(RewardPredicate shouldShowWinLoseReward);

  void OnGameStart();
  void OnGameEnd();
  void OnWin();
  void OnLose();
  void OnLevelPrefabLoad();
  void OnRestart();

  void SetProgress(float value);  // target of the in-game progress bar, 0..1
  // Kills every tween and loads the level at once, without the overlay.
  void RestartLevel();
  bool HaveAds() const { return false; }

  // An end screen has opened in this load: the round is over and is never started again here.
  bool RoundEnded() const { return _roundEnded; }
  InGameScreen* InGame() const { return _inGameScreen.Get(); }
  TapToStart* StartPrompt() const { return _tapToStart.Get(); }

 protected:
  void OnCreated() override;
  void OnSceneStart() override;

 private:
  Ref<InGameScreen> _inGameScreen;  // found among the manager's descendants at scene start
  Ref<TapToStart> _tapToStart;      // found among the manager's descendants at scene start
  RewardPredicate _shouldShowWinLooseReward = [] { return false; };
  bool _roundEnded = false;
};

}  // namespace heist
