#pragma once
// LoadingOverlay: the overlay follows its animation graph: the covering clip fades it in, the
// uncovering clip fades it out (the picture, and the caption's group with it). While it shows at all it takes the taps, so nothing under
// it is clicked while the level changes.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class AnimationGraph;
class CanvasGroup;
class Image;

class LoadingOverlay : public Component {
 public:
  Ref<AnimationGraph> _anim;   // the overlay's clips
  Ref<Image> _image;           // the full-screen picture
  Ref<CanvasGroup> _group;     // the caption's group, faded with the picture
  const char* coverClip = "Cover";
  const char* uncoverClip = "Uncover";

 protected:
  void OnLateFrame() override;
};

}  // namespace heist
