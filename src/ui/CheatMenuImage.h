#pragma once
// CheatMenuImage: a tap target that counts taps on it; _clickAmount taps within five real seconds
// of the newest one toggle the cheat menu.
#include <vector>

#include "platform/presentation/Button.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace heist {

class CheatMenu;

class CheatMenuImage : public Component, public PointerClickTarget {
 public:
  bool _activateCheatMenu = true;  // whether the tap watcher runs at all
  int _clickAmount = 10;           // taps needed
  Ref<CheatMenu> _cheatMenu;       // the menu to toggle

  // Records the tap's real time since the application started.
  void OnPointerClick(const PointerEvent& event) override;

  const std::vector<float>& ClickTimes() const { return _clickTime; }

 protected:
  void OnSceneStart() override;

 private:
  Routine CheatMenuWatcher();

  std::vector<float> _clickTime;  // times of the recent taps, real seconds
};

}  // namespace heist
