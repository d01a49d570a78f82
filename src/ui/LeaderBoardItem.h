#pragma once
// LeaderBoardItem: one row of the final leaderboard: name and score on a background tinted by the
// name, sliding in from world x = 5; the player's row shows the highlighted marker and a spinning
// glow.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class Image;
class Label;
class SceneObject;

class LeaderBoardItem : public Component {
 public:
  Ref<Label> _playerName;               // the name
  Ref<Label> _score;                    // the score
  Ref<SceneObject> _glow;               // glow visual, scaled and spun; may be absent
  Ref<Image> _image;                    // the row background, tinted by name
  Ref<SceneObject> _playerPlaceSimple;  // plain place marker
  Ref<SceneObject> _nicePlace;          // highlighted marker of the player's row; may be absent
  Ref<SceneObject> _glowObj;            // the glow object, shown on the player's row

  // Parks the row at x = 5, fills it in, and slides it to x = 0 over place / 10 + 0.8 s.
  void Initialize(const std::string& playerName, int score, int place);
  // Slides the row back to x = 5 over 0.8 s, after place / 10 s.
  void Close();

  int Place() const { return _place; }

 private:
  int _place = 0;  // position passed by Show (0 = first place): sets the row's timing
};

}  // namespace heist
