#include "ui/LoseScreen.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "ui/CoinsSpawner.h"
#include "ui/EndScreenTexts.h"
#include "ui/Money.h"

namespace heist {

void LoseScreen::OnEnabled() {
  _currentLevel->Text("LEVEL " + std::to_string(GM_->PlayedLevel()));
  if (_placement) {
    const GameManager::Outcome& end = GM_->RoundOutcome();
    _placement->Text(PlacementText(end.placement, static_cast<int>(end.roster.size())));
  }
  OnFrame();
}

void LoseScreen::OnFrame() {
  // After the claim the wallet's round amount is already on its way in: the label keeps what it paid.
  if (_claimAmount && !_claimed) _claimAmount->Text(SignedCoins(Money::Instance()->VirtualAmount()));
}

void LoseScreen::Claim() {
  if (_claimed) return;
  _claimed = true;
  _button->SetActive(false);
  CoinsSpawner::Instance()->SpawnCoinsFromWinScreen();
}

}  // namespace heist
