/*
 * Drives a round from the physics step: nothing happens until roundStarted is set, then each step
 * lowers the timer, and the first step that finds no time left runs EndRound. Creation restores
 * the stored level before SetLevel seats the roster from it, and scene start fills the entry lists
 * from the collectors that remain. SortPlayerList later overwrites those lists by position, so
 * they must keep the length of players. EndRound reads the player's placement from that same
 * ranked order.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "characters/Collector.h"
#include "flow/LevelInfoContainer.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"
#include "ui/CoinsSpawner.h"
#include "ui/InGameScreen.h"
#include "ui/LeaderBoard.h"
#include "ui/Money.h"
#include "ui/SmallLeaderboard.h"
#include "ui/UIManager.h"
#include "world/ColorManager.h"
#include "world/HubRandomizer.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist {

namespace {

constexpr int kMaxRoster = 6;
constexpr float kBoardRefreshAbove = 0.1f;  // the in-round board stops following at the very end

// Collectors taking part and the round time for a level number; none for 0 or below.
struct LevelRow {
  int collectors;
  float roundTime;
};
// The tests run upwards, so each needs only the upper bound of its band: level 5 fails the test
// for 3 and gets four collectors for 60 seconds. Level 8 and above seat six, which must stay
// within kMaxRoster or PayoutFor finds no row.
LevelRow RowFor(int lvl) {
  if (lvl <= 0) return {0, 0.0f};
  if (lvl == 1) return {2, 25.0f};
  if (lvl <= 3) return {3, 60.0f};
  if (lvl <= 5) return {4, 60.0f};
  if (lvl <= 7) return {5, 60.0f};
  return {6, 60.0f};
}

// Whole seconds, rounded half away from zero; never "-0".
std::string WholeSeconds(float value) {
  const double r = std::round(static_cast<double>(value));
  // The negated test also catches NaN, and sends it and huge values to float formatting, because
  // converting them to long long is undefined. The integer path drops the sign of a negative zero:
  // -0.01, possible on the last step, rounds to -0.0 and prints as 0.
  if (!(std::fabs(r) < 1e15)) return fmt::format("{:.0f}", r);
  return fmt::format("{}", static_cast<long long>(r));
}

nlohmann::ordered_json NamesOf(const std::vector<Ref<Collector>>& roster) {
  nlohmann::ordered_json names = nlohmann::ordered_json::array();
  for (const auto& c : roster) names.push_back(c ? c->Object().Name() : std::string());
  return names;
}

}  // namespace

void GameManager::Timer(float value) {
  timer = value;
  timerText->Text(WholeSeconds(value));
}

void GameManager::OnCreated() {
  StartRoutine(LoadScene());
  LoadProgress();
  LevelInfoContainer::CurrentUILevel(LVL());
  // Has to precede CheckRang, which compares the score with _nextRangReq; that must first be
  // derived from the loaded rank, 96 for rank 3.
  SetRang();
  CheckRang();
  SetLevel();
}

void GameManager::OnSceneStart() { InitializeLists(); }

Routine GameManager::LoadScene() {
  co_await NextFrame{};
  asyncOperationLoad = GetEngine().LoadSceneAsync(0);
  asyncOperationLoad->allowSceneActivation = false;
}

void GameManager::SetLevel() {
  // LoadProgress fills the bar only when a value is stored; this covers the scene's own value.
  RangProgress->FillAmount(rangProgressValue);
  for (const auto& c : players) c->Object().SetActive(false);
  const LevelRow row = RowFor(LVL());
  if (row.collectors > 0) {
    for (int i = 0; i < row.collectors; ++i) At(players, i, "players")->Object().SetActive(true);
    timer = row.roundTime;  // not through Timer: the text is left as authored
  }
  _roundLength = timer;
  std::erase_if(players, [](const Ref<Collector>& c) { return !c || !c->Object().ActiveInScene(); });
  _takingPart.clear();
  for (const auto& c : players) _takingPart.push_back(c->Object().Name());
}

// Appends without clearing, so it is meant to run once, after SetLevel has cut players down to the
// seated collectors.
void GameManager::InitializeLists() {
  for (const auto& c : players) {
    smallLeaderBoard.emplace_back(c->Object().Name(), c->isPlayer);
    leaderBoard.emplace_back(c->Object().Name(), c->PlayerScore());
  }
}

void GameManager::SortPlayerList() {
  std::vector<Ref<Collector>> before;  // only the trace reads it
  if (Trace::On()) before = players;
  // Stable, so a tie keeps the current order: a collector that only draws level with the leader
  // does not take the crown.
  std::stable_sort(players.begin(), players.end(), [](const Ref<Collector>& a, const Ref<Collector>& b) {
    return a->PlayerScore() > b->PlayerScore();
  });
  for (std::size_t i = 0; i < players.size(); ++i) {
    Collector& c = *players[i];
    if (i == 0) {
      c.CanAttack();
      c.EnableCrown();
    } else {
      c.CanNotAttack();
      c.DisableCrown();
    }
  }
  if (Trace::On() && before != players && !players.empty())
    Trace::Emit(traced::Rank{NamesOf(players), players.front()->Object().Name()});
  for (std::size_t i = 0; i < players.size(); ++i) {
    const Collector& c = *players[i];
    const auto at = static_cast<long long>(i);
    At(smallLeaderBoard, at, "smallLeaderBoard") = {c.Object().Name(), c.isPlayer};
    At(leaderBoard, at, "leaderBoard") = {c.Object().Name(), c.PlayerScore()};
  }
  // Scores that land after the end find the timer at or below zero: they still update leaderBoard
  // but are not sent to the small board that EndRound closed.
  if (timer > kBoardRefreshAbove) SmallLeaderboard::Instance()->Set(smallLeaderBoard);
}

void GameManager::OnPhysicsStep() {
  if (!roundStarted) return;
  if (timer > 0.0f) {
    // Runs before the first decrement, so the traced round time is the full clock and the item
    // count is the base for FeedProgress.
    if (!_runningStepSeen) {
      _runningStepSeen = true;
      _itemsAtStart = ItemsInPlay();
      if (Trace::On()) TraceRoundStart();
    }
    Timer(timer - Time().FixedDeltaTime());
    if (!joyCanvas->ActiveInScene()) {
      joyCanvas->SetActive(true);
      SmallLeaderboard::Instance()->Set(smallLeaderBoard);
    }
    FeedProgress();
    return;
  }
  EndRound();
}

void GameManager::TraceRoundStart() const {
  traced::RoundStart start{LVL(), timer, _takingPart, std::nullopt};
  if (const auto* hub = GetScene().FindObjectOfType<HubRandomizer>()) {
    const auto& r = hub->activatedRooms;
    start.rooms = traced::RoundStart::Rooms{r.left, r.right, r.up};
  }
  Trace::Emit(start);
}

int GameManager::ItemsInPlay() const {
  int items = 0;
  for (const auto& manager : currentLevelManager) {
    if (!manager) continue;
    for (const auto& room : manager->levelParts) {
      if (!room) continue;
      for (const auto& item : room->collectables) items += item && item->ActiveInScene();
    }
  }
  return items;
}

void GameManager::FeedProgress() {
  // A round also ends when the rooms run dry, so the bar follows whichever end comes sooner.
  float share = _roundLength > 0.0f ? 1.0f - timer / _roundLength : 0.0f;
  // With 45 of 60 seconds left the time share is 0.25; with 20 of 40 items left the item share is
  // 0.5, and 0.5 wins. A level that starts without items follows time alone.
  if (_itemsAtStart > 0)
    share = std::max(share, 1.0f - static_cast<float>(ItemsInPlay()) / static_cast<float>(_itemsAtStart));
  // The clamp is needed because the last step can take the timer below zero, which puts the time
  // share above 1.
  _progress = std::clamp(std::max(_progress, share), 0.0f, 1.0f);
  // The bar is the interface's: a level without one is fed nothing.
  UIManager* ui = UIManager::Instance().Get();
  const InGameScreen* screen = ui ? ui->InGame() : nullptr;
  if (screen && screen->ProgressBar) ui->SetProgress(_progress);
}

// Coins depend on the placement alone, the win on the roster size too: second of three gets 15
// coins and loses, third of four gets 10 and wins. Placement 0, meaning no player was found, is
// refused before it could index kCoins.
GameManager::Payout GameManager::PayoutFor(int rosterSize, int placement) {
  static constexpr int kCoins[kMaxRoster] = {20, 15, 10, 5, 3, 1};
  if (rosterSize < 2 || rosterSize > kMaxRoster || placement < 1 || placement > rosterSize) return {};
  // Three collectors: only the winner wins; four or more: the first three.
  const int winningPlaces = rosterSize <= 3 ? 1 : 3;
  return {true, kCoins[placement - 1], placement <= winningPlaces};
}

int GameManager::PlayedLevel() const { return _outcome.ended ? _outcome.level : CheckedSub(LVL(), 1); }

void GameManager::EndRound() {
  roundStarted = false;  // from here on the end never runs again
  joyCanvas->SetActive(false);
  ColorManager_->ColorNumber(Random::Range(0, 10));
  SmallLeaderboard::Instance()->Close();
  // Saturates: a career at the top level plays it again rather than stopping the round here.
  _outcome.level = LVL();
  // The level rises after a loss too, and before the early return for a round that pays nothing.
  LVL(SaturatingAdd(LVL(), 1));

  const int size = static_cast<int>(players.size());
  int placement = 0;
  if (size >= 2 && size <= kMaxRoster) {
    for (int i = 0; i < size; ++i)
      if (players[static_cast<std::size_t>(i)]->Object().CompareTag("Player")) {
        placement = i + 1;
        break;
      }
  }
  const Payout payout = PayoutFor(size, placement);
  _outcome.ended = true;
  _outcome.placement = placement;
  _outcome.payout = payout;
  for (const auto& c : players) _outcome.roster.emplace_back(c->Object().Name(), c->PlayerScore());
  if (Trace::On()) {
    traced::RoundEnd end{timer, {}, placement > 0 ? std::optional<int>(placement) : std::nullopt, payout.coins,
                         !payout.found ? "none" : payout.win ? "win" : "lose"};
    for (const auto& c : players) end.roster.push_back({c->Object().Name(), c->PlayerScore()});
    Trace::Emit(end);
  }
  if (!payout.found) return;  // no player in a playable roster: nothing is paid, nothing opens

  Money::Instance()->Add(MoneyType::Virtual, payout.coins, true);
  // Owed before the end screen's report saves the raised level, so both land in one write.
  CoinsSpawner::StoreOwed(payout.coins);
  if (payout.win)
    UIManager::Instance()->OnWin();
  else
    UIManager::Instance()->OnLose();
  LeaderBoard::Instance()->Show(leaderBoard);
  SmallLeaderboard::Instance()->Close();
}

}  // namespace heist
