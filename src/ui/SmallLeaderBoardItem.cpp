/*
 * Fills one leaderboard row and animates its size only when its role changes between player and
 * other. A name without a table colour keeps the tint already there.
 */
#include "ui/SmallLeaderBoardItem.h"

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"
#include "ui/RowColors.h"

namespace heist {

void SmallLeaderBoardItem::OnCreated() { _canvasGroup = GetComponent<CanvasGroup>(); }

void SmallLeaderBoardItem::Set(const std::string& playerName, bool isPlayer) {
  _name->Text(playerName);
  if (auto c = InRoundRowColor(playerName)) _image->SetColor(*c);
  if (_isPlayer && isPlayer) return;  // already enlarged: keep it
  auto& tweens = GetEngine().Service<TweenService>();
  // The growth may still be running, so it is killed before the shrink to 1.0 starts.
  if (_isPlayer && !isPlayer) tweens.Kill(Object());
  _isPlayer = isPlayer;
  tweens.Scale(Object(), isPlayer ? 1.2f : 1.0f, 0.5f);
}

}  // namespace heist
