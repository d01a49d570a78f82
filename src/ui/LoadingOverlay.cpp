/*
 * Turns the current clip's normalized time into opacity, late in the frame, and takes taps
 * whenever that opacity is above zero.
 */
#include "ui/LoadingOverlay.h"

#include "platform/animation/AnimationGraph.h"
#include "platform/presentation/CanvasGroup.h"
#include "platform/presentation/Image.h"

namespace heist {

void LoadingOverlay::OnLateFrame() {
  const float t = _anim->NormalizedTime();
  // Kept as it is while any other clip plays.
  float alpha = _image->Alpha();
  if (_anim->CurrentClip() == coverClip) alpha = t;
  else if (_anim->CurrentClip() == uncoverClip) alpha = 1.0f - t;
  _image->Alpha(alpha);
  if (_group) _group->Alpha(alpha);
  _image->raycastTarget = alpha > 0.0f;
}

}  // namespace heist
