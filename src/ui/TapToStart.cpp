/*
 * Polls touch and mouse each frame while the prompt is active and starts the round on the first
 * press. Both detectors test the round manager's roundStarted flag and end in StartRound, which
 * sets it, so a touch that is also reported as a mouse press in the same frame starts one round.
 */
#include "ui/TapToStart.h"

#include <string>

#include "flow/Communicator.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/presentation/Label.h"
#include "ui/UIManager.h"

namespace heist {

void TapToStart::OnSceneStart() { ShowLevel(); }
void TapToStart::OnEnabled() { ShowLevel(); }

void TapToStart::ShowLevel() { _levelNumber->Text("LEVEL " + std::to_string(GM_->LVL())); }

void TapToStart::OnFrame() {
  DetectTap();
  DetectMouse();
}

void TapToStart::DetectTap() {
  const InputAxes& input = GetEngine().Service<InputAxes>();
  if (input.TouchCount() > 0 && input.GetTouch(0).phase == TouchPhase::Began && !GM_->roundStarted) StartRound();
}

void TapToStart::DetectMouse() {
  if (GetEngine().Service<InputAxes>().GetMouseButtonDown(0) && !GM_->roundStarted) StartRound();
}

void TapToStart::StartRound() {
  // A round that has reached its end screens is over for this load: it never starts again.
  if (Ref<UIManager> ui = UIManager::Instance(); ui && ui->RoundEnded()) return;
  GM_->LevelMetricasStart();
  // Set before the hub is told, so code reacting to StartLevel already sees a started round.
  GM_->roundStarted = true;
  Communicator::Instance()->StartLevel();
}

}  // namespace heist
