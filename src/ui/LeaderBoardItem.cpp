/*
 * Runs one row's entrance and exit as tweens timed by its place. Initialize parks and fills the
 * row before starting the slide, and the glow grows and spins only from that slide's completion
 * callback. Close relies on the place Initialize stored.
 */
#include "ui/LeaderBoardItem.h"

#include "platform/core/Engine.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/core/SceneObject.h"
#include "platform/animation/TweenService.h"
#include "ui/RowColors.h"

namespace heist {

void LeaderBoardItem::Initialize(const std::string& playerName, int score, int place) {
  const Vec3 p = Object().Position();
  Object().SetPosition({5.0f, p.y, p.z});
  _playerName->Text(playerName);
  if (auto c = FinalRowColor(playerName)) {
    _image->SetColor(*c);
    if (playerName == "Player" && _nicePlace) {
      _nicePlace->SetActive(true);
      _playerPlaceSimple->SetActive(false);
      if (_glow) _glowObj->SetActive(true);
    }
  }
  _score->Text(std::to_string(score));
  _place = place;
  // Zero scale keeps the glow unseen until the row has arrived.
  if (_glow) _glow->SetLocalScale({0.0f, 0.0f, 0.0f});

  auto& tweens = GetEngine().Service<TweenService>();
  // Place 0 takes 0.8 s and place 3 takes 1.1 s, so the rows settle in order.
  tweens.MoveX(Object(), 0.0f, static_cast<float>(place) / 10.0f + 0.8f)
      .SetEase(Ease::OutBack)
      .OnComplete([this] {
        if (!_glow) return;
        auto& t = GetEngine().Service<TweenService>();
        t.Scale(*_glow, Vec3{1.0f, 1.0f, 1.0f}, 0.5f);
        // FastBeyond360 makes 360 degrees a full turn rather than no turn.
        t.Rotate(*_glow, {0.0f, 0.0f, 360.0f}, 4.0f, RotateMode::FastBeyond360)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Restart);
      });
}

void LeaderBoardItem::Close() {
  GetEngine()
      .Service<TweenService>()
      .MoveX(Object(), 5.0f, 0.8f)
      .SetDelay(static_cast<float>(_place) / 10.0f)
      .SetEase(Ease::InBack);
}

}  // namespace heist
