#pragma once
// FitText: keeps its object's label inside the label's own box. The label keeps the type size the
// scene gave it while its text fits, and shrinks (FitTextToBox) when the text would run out, as
// a level or a rank ten digits long does; it grows back when the text fits again. Runs late in the
// frame, after the frame's text changes, and while paused.
#include "platform/core/Component.h"

namespace heist {

class FitText : public Component {
 public:
  float size = 0.0f;  // the type size the label is meant to have; taken from it at creation when 0

 protected:
  void OnCreated() override;
  void OnLateFrame() override { Fit(); }

 private:
  void Fit();
};

}  // namespace heist
