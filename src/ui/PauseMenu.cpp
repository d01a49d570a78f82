/*
 * Keeps the engine's pause in step with three holders: the menu, the settings panel and a focus
 * loss outside a round. Methods change their panels or flag first and then call Hold, which
 * derives the pause from them, so a new way to open or close must end there too. OnFrame turns
 * focus changes and keys into those calls.
 */
#include "ui/PauseMenu.h"

#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"
#include "ui/UIManager.h"

namespace heist {

bool PauseMenu::RoundRunning() const {
  if (!GM_ || !GM_->roundStarted || !(GM_->Timer() > 0.0f)) return false;
  const Ref<UIManager> ui = UIManager::Instance();
  return !(ui && ui->RoundEnded());
}

bool PauseMenu::MenuOpen() const { return _menu && _menu->ActiveSelf(); }
bool PauseMenu::SettingsOpen() const { return _settingsPanel && _settingsPanel->ActiveSelf(); }

void PauseMenu::Pause() {
  if (!RoundRunning() || MenuOpen()) return;
  _menu->SetActive(true);
  Hold();
}

void PauseMenu::Resume() {
  _settingsPanel->SetActive(false);
  _menu->SetActive(false);
  _settingsFromMenu = false;
  Hold();
}

void PauseMenu::OpenSettings() {
  if (SettingsOpen()) return;
  // Read before the menu is hidden, or closing the settings would never lead back to it.
  _settingsFromMenu = MenuOpen();
  _menu->SetActive(false);
  _settingsPanel->SetActive(true);
  Hold();
}

void PauseMenu::CloseSettings() {
  _settingsPanel->SetActive(false);
  if (_settingsFromMenu) _menu->SetActive(true);
  _settingsFromMenu = false;
  Hold();
}

void PauseMenu::RestartRound() {
  if (!RoundRunning()) return;
  // Closes the menu and drops its hold before the level restarts.
  Resume();
  UIManager::Instance()->RestartLevel();
}

void PauseMenu::Hold() {
  const bool hold = MenuOpen() || SettingsOpen() || _heldForFocus;
  GetEngine().SetPaused(hold);
  // The pause is set on every call but traced only on a change: going from menu to settings emits
  // nothing.
  if (hold == _holding) return;
  _holding = hold;
  if (Trace::On()) Trace::Emit(traced::Pause{hold, MenuOpen(), SettingsOpen()});
}

void PauseMenu::OnFrame() {
  const InputAxes& input = GetEngine().Service<InputAxes>();
  if (input.FocusLost()) {
    // In a round the open menu is the hold, so returning focus does not resume play.
    if (RoundRunning()) Pause();
    else _heldForFocus = true;
    Hold();
  }
  if (input.FocusGained() && _heldForFocus) {
    _heldForFocus = false;
    Hold();
  }
  if (input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::P)) {
    if (SettingsOpen()) CloseSettings();
    else if (MenuOpen()) Resume();
    else Pause();
  }
}

}  // namespace heist
