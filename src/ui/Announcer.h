#pragma once
// Announcer: a general message window with a text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class Label;
class SceneObject;

class Announcer : public Component {
 public:
  Ref<SceneObject> _announcerWindow;  // the window
  Ref<Label> _announcementText;       // its text

  static Ref<Announcer> Instance();

  void Show(const std::string& text);  // sets the text, shows the window
  void Close();                        // hides the window

 protected:
  void OnCreated() override;
};

}  // namespace heist
