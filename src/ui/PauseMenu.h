#pragma once
// PauseMenu: pauses the engine and offers RESUME, SETTINGS and RESTART ROUND while a round runs,
// and the settings panel from the menu or from an end screen. Its object runs while paused.
//
// What opens the menu during a round: the pause button, Esc or P, and focus loss (the browser
// feeds its back gesture as Escape and a hidden page as focus loss). Esc or P on the menu resumes;
// on the settings panel they go back to where it was opened from. Focus loss outside a round holds
// the game, without a menu, until focus returns. Headless, nothing feeds keys or focus, so the
// autopilot's rounds never pause. Each change of the hold is traced ("pause" {paused, menu,
// settings}), so presentation can hush the music while the game stands still.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace heist {

class GameManager;
class SceneObject;

class PauseMenu : public Component {
 public:
  Ref<GameManager> GM_;
  Ref<SceneObject> _menu;           // the menu's panel; shown while it is open
  Ref<SceneObject> _settingsPanel;  // the settings panel

  // After the first tap and before the round's end (the start prompt, the end screens and the
  // coin flight are not part of it).
  bool RoundRunning() const;
  bool MenuOpen() const;
  bool SettingsOpen() const;
  bool HeldForFocus() const { return _heldForFocus; }

  void Pause();          // opens the menu, while the round runs
  void Resume();         // closes the menu (and the panel)
  void OpenSettings();   // from the menu, or from an end screen
  void CloseSettings();  // back to the menu it came from, else back to the game
  // UIManager.RestartLevel, while the round runs: the level loads again at once, with nothing
  // paid, reported or counted for the abandoned round.
  void RestartRound();

 protected:
  void OnFrame() override;

 private:
  void Hold();  // the engine pauses while the menu, the panel or a focus loss holds it

  bool _settingsFromMenu = false;
  bool _heldForFocus = false;
  bool _holding = false;  // what Hold last asked of the engine
};

}  // namespace heist
