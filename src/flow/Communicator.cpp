/*
 * Turns wins, losses and restarts into one end-of-round signal, and announces the level at scene
 * start, on restart and on next level.
 */
#include "flow/Communicator.h"

#include <climits>
#include <string>

#include "flow/LevelInfoContainer.h"
#include "ui/UIManager.h"

namespace heist {

void Communicator::OnCreated() {
  // One endless list of levels, all "easy", all playable.
  LevelInfoContainer::Initialize(
      INT_MAX, [] { return std::string("easy"); }, [](int) { return true; });
  // Callbacks run in subscription order, so OnGameEnd listeners hear of a win before anything that
  // subscribes to OnWin later.
  OnLoose.Subscribe(*this, [this] { OnGameEnd.Raise(); });
  OnWin.Subscribe(*this, [this] { OnGameEnd.Raise(); });
  OnRestart.Subscribe(*this, [this] { OnGameEnd.Raise(); });
}

void Communicator::OnSceneStart() {
  UIManager::Instance()->Initialize(&Communicator::ShouldShowWinLooseReward);
  ChangeLevelPrefab();
}

void Communicator::StartLevel() { OnGameStart.Raise(); }
void Communicator::Lose() { OnLoose.Raise(); }
void Communicator::Win() { OnWin.Raise(); }
void Communicator::ReplayForWatchingAds() { OnReplayForWatchingAds.Raise(); }
void Communicator::NextLevel() { ChangeLevelPrefab(); }

void Communicator::Restart() {
  OnRestart.Raise();
  ChangeLevelPrefab();
}

void Communicator::ChangeLevelPrefab() {
  // Set before the raise, so listeners already read the new number.
  LevelInfoContainer::CurrentUILevel(LevelInfoContainer::LevelNumber());
  OnLevelPrefabLoad.Raise();
}

}  // namespace heist
