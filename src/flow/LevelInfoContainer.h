#pragma once
// LevelInfoContainer: the level bookkeeping that outlives a level. Four counters persisted in the
// settings store (read and written on every access, nothing cached) and a few values of the run,
// kept in the run context. It listens to the level event hub and forwards the moments to the
// analytics reporter while the hub's EnableAppmetrica is set.
#include <functional>
#include <string>

#include "platform/core/Time.h"

namespace heist {

class Communicator;

class LevelInfoContainer {
 public:
  using ComplexitySource = std::function<std::string()>;
  using LevelFilter = std::function<bool(int levelIndex)>;  // may a level index be played?

  // Subscribes to the hub's events, stores the configuration, shows LevelNumber.
  static void Initialize(int levelsAmount, ComplexitySource getComplexityMethode, LevelFilter isCorrectLevel);

  // Persisted counters.
  static int CurrentLevel();  // "CurrentLevel", 0 when absent: index of the level content
  static void CurrentLevel(int value);
  static int LevelNumber();        // "LevelNumber", 1 when absent: shown to the player
  static int PlayedLevelsCount();  // "playedLevelsCount", 0 when absent: rounds started
  static int LevelLoop();          // "LevelLoop", 1 when absent: passes through the level list

  // Values of the run.
  static int CurrentUILevel();  // the number the in-game progress bar starts from
  static void CurrentUILevel(int value);
  static LocalDateTime StartLevelTime();  // when the last round started
  static void StartLevelTime(LocalDateTime value);
  static int ReplaysForWatchingAds();  // advert replays of this level; cleared on win and restart
  static void ReplaysForWatchingAds(int value);
  static std::string GetComplexity();  // "" before Initialize

 private:
  static void LevelNumber(int value);
  static void PlayedLevelsCount(int value);
  static void LevelLoop(int value);

  static void Subscribe(Communicator& hub);
  static void OnStart();
  static void OnWin();
  static void OnLoose();
  static void OnRestart();
  static void OnReplayForWatchingAd();
  // Advances CurrentLevel to the next index the filter accepts.
  static void ChangeLevelNumber();
  static bool ForwardToAnalytics();
};

}  // namespace heist
