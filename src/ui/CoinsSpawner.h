#pragma once
// CoinsSpawner: turns a coin amount into at most 35 flying coins that burst out of a start point
// and fly to the wallet's coin icon; each arrival adds its share to the balance. After a claim
// from an end screen it waits for the last coin and then starts the loading overlay.
//
// The round's payout is stored as owed (CoinsOwedCount, CoinsOwedAmount) from the round's end,
// in the same write as the raised level; the claim stores what it flies (doubled after a watched
// advert) and each arrival takes itself off both. So a crash, a kill or quitting on an end screen
// or during the flight loses nothing the player could still claim: the next load pays it, coin by
// coin, right after the round manager's start-up. The lose screen's count-down running out gives
// an unclaimed payout up.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Template.h"

namespace heist {

class Coin;
class SceneTransition;

class CoinsSpawner : public Component {
 public:
  static constexpr int MaximalCoinsCount = 35;  // most coins one spawn makes

  Template _coinPrefab;                     // cloned for every coin
  Ref<SceneObject> _coinStartPosition;      // where coins appear
  Ref<SceneObject> _mainCoin;               // where coins fly to (the wallet's icon)
  Ref<SceneTransition> _sceneTransition;    // started once the last awaited coin has arrived

  static Ref<CoinsSpawner> Instance();

  // Makes the coins that carry moneyAmount into the wallet: every coin carries the same share but
  // the last, which carries the rest. None for an amount of 0 or less; then, with
  // shouldWaitTillEnd, the hub's NextLevel() instead. shouldWaitTillEnd tracks the coins.
  void Spawn(int moneyAmount, bool shouldWaitTillEnd);
  // The claim of the end screens: flies the whole unclaimed amount in, then starts the overlay.
  // Only the first claim of a load counts.
  void SpawnCoinsFromWinScreen();

  const std::vector<Ref<Coin>>& Coins() const { return _coins; }

  // Stores `amount` as owed in the coins a claim of it would make (none for 0 or less). The round's
  // end calls it with the payout, before the end screens report (and so save) the raised level.
  static void StoreOwed(int amount);
  // The payout was not claimed in time: nothing is owed any more, unless a claim is flying it in.
  void ForfeitUnclaimed();

  // Pays the claimed coins a crash kept from arriving, one by one through what an arrival adds
  // (money, game score, rank progress), so the rank check sees every step.
  void PayCoinsOwed();

 protected:
  void OnCreated() override;
  void OnSceneStart() override;

 private:
  Routine WaitForAllCoinsDisappear();
  void OnCoinArrived(int amount);
  static void TakeOffOwed(int amount);

  std::vector<Ref<Coin>> _coins;  // coins whose arrival a claim waits for; empty when idle
  bool _claimed = false;          // a claim from an end screen has been made in this load
};

}  // namespace heist
