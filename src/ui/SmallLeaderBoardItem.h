#pragma once
// SmallLeaderBoardItem: one row of the in-round leaderboard: a name on a background tinted with
// its character's colour, enlarged while it shows the player.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class CanvasGroup;
class Image;
class Label;

class SmallLeaderBoardItem : public Component {
 public:
  Ref<Label> _name;    // the name shown
  Ref<Image> _image;   // the row background, tinted by name

  void Set(const std::string& playerName, bool isPlayer);

  bool IsPlayer() const { return _isPlayer; }
  CanvasGroup* Group() const { return _canvasGroup.Get(); }

 protected:
  void OnCreated() override;

 private:
  bool _isPlayer = false;          // whether the row currently shows the player
  Ref<CanvasGroup> _canvasGroup;   // the row's transparency, fetched when created
};

}  // namespace heist
