#pragma once
// ProgressBar: a fill bar on the in-game screen that eases towards a target fraction, labelled
// with the current and the next level number.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class Image;
class Label;

class ProgressBar : public Component {
 public:
  float _speed = 1.0f;        // easing rate per second: share of the gap closed per second
  Ref<Image> _progressBar;    // the bar, fill 0 (empty) to 1 (full)
  Ref<Label> _fromLevel;      // current level number
  Ref<Label> _toLevel;        // next level number

  void SetProgress(float progress) { _currentProgress = progress; }
  float CurrentProgress() const { return _currentProgress; }

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  float _currentProgress = 0.0f;  // target fill
};

}  // namespace heist
