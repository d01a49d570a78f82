#pragma once
// SettingToggle: one on/off row of the settings panel. Shows the stored value each time it
// becomes active, and a tap flips it in the settings store at once.
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class Image;
class Label;

class SettingToggle : public Component {
 public:
  std::string _key;       // a boolean setting, on when absent
  Ref<Label> _state;      // "ON" or "OFF"
  Ref<Image> _switch;     // tinted by the state
  Color _onColor{0.3f, 0.8f, 0.35f, 1.0f};
  Color _offColor{0.55f, 0.58f, 0.66f, 1.0f};

  bool Value() const;
  void Flip();
  void Show();

 protected:
  void OnEnabled() override { Show(); }
};

}  // namespace heist
