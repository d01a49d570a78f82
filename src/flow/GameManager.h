#pragma once
// GameManager: one round of play. Chooses the collectors and the round time from the level
// number, keeps the roster ranked by score, counts the timer down every physics step and, when it
// runs out, pays the player's placement and opens the end screens. It also holds the persisted
// rank progression and level number, and sends the level start and finish reports.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class Collector;
class ColorManager;
class Image;
class Label;
class LevelManager;
class SceneLoad;
class SceneObject;

using SmallLeaderBoardEntry = std::pair<std::string, bool>;  // display name, is the player
using LeaderBoardEntry = std::pair<std::string, int>;        // display name, score

class GameManager : public Component {
 public:
  // ---- the round ----
  std::vector<Ref<LevelManager>> currentLevelManager;  // scene data; bots take entry 0
  bool roundStarted = false;                  // set by the first tap; false again once it ends
  std::vector<Ref<Collector>> players;        // the roster: authored order, then ranked by score
  std::vector<SmallLeaderBoardEntry> smallLeaderBoard;  // one per roster position
  std::vector<LeaderBoardEntry> leaderBoard;            // one per roster position
  float timer = 0.0f;                         // seconds left; scene data until SetLevel sets it
  Ref<SceneObject> joyCanvas;                 // the on-screen joystick overlay
  Ref<Label> timerText;

  // ---- rank progression and level number ----
  int _gameScore = 0;                         // coins towards the next rank (initial: scene data)
  int _nextRangReq = 20;                      // game score the current rank requires (read by coins)
  int _rang = 0;                              // current rank (initial: scene data)
  int _lvl = 1;                               // level number (initial: scene data)
  Ref<Label> currentRang;
  Ref<Label> nextRang;
  Ref<Image> RangProgress;                    // fill shows rangProgressValue
  float rangProgressValue = 0.0f;             // fraction of the way to the next rank
  Ref<Label> _rangProgressValueText;          // "score/requirement"

  std::shared_ptr<SceneLoad> asyncOperationLoad;  // the next copy of the level, held back
  Ref<ColorManager> ColorManager_;            // the wall colour for the next load

  // Time left; a set also refreshes timerText (whole seconds).
  float Timer() const { return timer; }
  void Timer(float value);

  void SetLevel();         // participants and round time from LVL (at creation)
  void InitializeLists();  // both entry lists from the roster (at scene start)
  void SortPlayerList();   // after every score change of any collector
  Routine LoadScene();     // starts the held-back background load of the level

  // ---- persisted properties (GameManagerRank.cpp) ----
  int GameScore() const { return _gameScore; }
  void GameScore(int value);  // stores, then runs the rank check
  int Rang() const { return _rang; }
  void Rang(int value);
  float RangProgressValue() const { return rangProgressValue; }
  void RangProgressValue(float value);
  int LVL() const { return _lvl; }
  void LVL(int value);

  void SetRang();    // requirement and rank texts from the rank
  void CheckRang();  // advances the rank when the score equals the requirement

  // ---- level reports (GameManagerMetrics.cpp) ----
  void LevelMetricasStart();
  void LevelMetricasFinish(const std::string& endGameType);
  void WinMetricTrigger();
  void LooseMetricTrigger();

  // The payout of a roster size (2..6) and a 1-based placement: coins and whether it is a win.
  // No row for other sizes or placements (coins 0, and `found` false).
  struct Payout {
    bool found = false;
    int coins = 0;
    bool win = false;
  };
  static Payout PayoutFor(int rosterSize, int placement);

  // How the round ended, as the end decided it (scores can still move afterwards: items in
  // flight land after the whistle). Read by the headless runner's summary.
  struct Outcome {
    bool ended = false;
    std::vector<LeaderBoardEntry> roster;  // rank order at the end
    int placement = 0;                     // 1-based; 0 when the player was not in the roster
    Payout payout;
    int level = 0;                         // the level played (LVL before the end raised it)
  };
  const Outcome& RoundOutcome() const { return _outcome; }
  // The level the round that ended was played at: LVL - 1, except where LVL stays at the top
  // level and that level is played again.
  int PlayedLevel() const;

  // How far the round has come, 0..1, as the level bar shows it: the larger of the share of the
  // round's time gone and the share of the level's items taken since the first running step. It
  // never goes back.
  float RoundProgress() const { return _progress; }

 protected:
  void OnCreated() override;
  void OnSceneStart() override;
  void OnPhysicsStep() override;

 private:
  void LoadProgress();  // the stored rank values and LVL, in that order
  void EndRound();
  void TraceRoundStart() const;
  int ItemsInPlay() const;  // items the level's rooms still hold
  void FeedProgress();      // every running step: RoundProgress, and the level bar with it

  Outcome _outcome;
  std::vector<std::string> _takingPart;  // names of the collectors SetLevel seated, authored order
  bool _runningStepSeen = false;         // the round has had its first running step
  float _roundLength = 0.0f;             // the round time SetLevel gave the timer
  int _itemsAtStart = 0;                 // items in play at the first running step
  float _progress = 0.0f;
};

}  // namespace heist
