#pragma once
// Communicator: the level event hub. Announces the moments of a level's life to whoever listens:
// the level counters (LevelInfoContainer) and the UI manager. When created it sets up the level
// counters; when its scene starts it hands the UI manager the end-screen predicate and announces
// the loaded level.
//
// Placed with the level (scene data), so it and every subscriber end together.
#include "flow/Event.h"
#include "flow/ModifiedSingleton.h"

namespace heist {

class Communicator : public ModifiedSingleton<Communicator> {
 public:
  bool EnableAppmetrica = true;  // the level counters forward to analytics only while set

  Event<> OnLevelPrefabLoad;       // a level has been (re)loaded and is ready
  Event<> OnGameStart;             // the round has started
  Event<> OnGameEnd;               // the round has ended (after every win, loss and restart)
  Event<> OnRestart;               // the level restarts after a loss
  Event<> OnLoose;                 // the round is lost
  Event<> OnWin;                   // the round is won
  Event<> OnReplayForWatchingAds;  // replay in return for watching an advert

  void StartLevel();            // raises OnGameStart
  void Lose();                  // raises OnLoose
  void Win();                   // raises OnWin
  void Restart();               // raises OnRestart, then announces the level again
  void ReplayForWatchingAds();  // raises OnReplayForWatchingAds
  void NextLevel();             // announces the level again

 protected:
  void OnCreated() override;
  void OnSceneStart() override;

 private:
  // CurrentUILevel = LevelNumber, then OnLevelPrefabLoad.
  void ChangeLevelPrefab();
  // Always false: the plain end screens, never the advert variants.
  static bool ShouldShowWinLooseReward() { return false; }
};

}  // namespace heist
