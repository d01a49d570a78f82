#pragma once
// JoystickGuide: the fixed joystick image of the round (the children of the object it sits on)
// shows where to drag while no finger is down, and hides while one is: the live joystick is
// drawn under the finger then, and two sticks on screen read as two controls. It only fades the
// image through its canvas group; whether the image's object is active stays the round
// manager's business.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class CanvasGroup;

class JoystickGuide : public Component {
 public:
  Ref<CanvasGroup> _group;  // on the image's object (scene data)

  // A finger or the primary mouse button is down this frame.
  static bool PointerDown(const class InputAxes& input);

 protected:
  void OnEnabled() override { Show(); }
  void OnFrame() override { Show(); }

 private:
  void Show();
};

}  // namespace heist
