#include "ui/LoseScreen.h"

#include <string>

#include "flow/GameManager.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "ui/CoinsSpawner.h"

namespace heist {

void LoseScreen::OnEnabled() { _currentLevel->Text("LEVEL " + std::to_string(GM_->PlayedLevel())); }

void LoseScreen::Claim() {
  if (_claimed) return;
  _claimed = true;
  _button->SetActive(false);
  CoinsSpawner::Instance()->SpawnCoinsFromWinScreen();
}

}  // namespace heist
