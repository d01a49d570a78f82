/*
 * Nothing is cached here: each read asks the settings store, so a flip writes the opposite of the
 * stored value and then repaints from the store.
 */
#include "ui/SettingToggle.h"

#include "flow/Utils.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "ui/PlayerSettings.h"

namespace heist {

bool SettingToggle::Value() const { return Utils::GetBoolSetting(_key, kPlayerSettingDefault); }

void SettingToggle::Flip() {
  Utils::SetBoolSetting(_key, !Value());
  Show();
}

void SettingToggle::Show() {
  const bool on = Value();
  _state->Text(on ? "ON" : "OFF");
  _switch->SetColor(on ? _onColor : _offColor);
}

}  // namespace heist
