/*
 * Fills one leaderboard row and tweens its scale when the row starts or stops showing the player.
 */
#include "ui/SmallLeaderBoardItem.h"

#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/SceneObject.h"
#include "platform/TweenService.h"
#include "ui/RowColors.h"

namespace heist {

void SmallLeaderBoardItem::OnCreated() { _canvasGroup = GetComponent<CanvasGroup>(); }

void SmallLeaderBoardItem::Set(const std::string& playerName, bool isPlayer) {
  _name->Text(playerName);
  // A name missing from the table keeps the row's previous tint.
  if (auto c = InRoundRowColor(playerName)) _image->SetColor(*c);
  if (_isPlayer && isPlayer) return;  // already enlarged: keep it
  auto& tweens = GetEngine().Service<TweenService>();
  // The enlarging tween may still be running and would compete with the one back to 1.0.
  if (_isPlayer && !isPlayer) tweens.Kill(Object());
  _isPlayer = isPlayer;
  tweens.Scale(Object(), isPlayer ? 1.2f : 1.0f, 0.5f);
}

}  // namespace heist
