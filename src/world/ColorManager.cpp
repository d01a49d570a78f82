/*
 * Carries a wall colour number from one load to the next through the settings store. RandomColor
 * only stores a number, and ChangeColor, run at scene start, reads it and paints the shared
 * material.
 */
#include "world/ColorManager.h"

#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/StoredKeys.h"

namespace heist {

void ColorManager::ColorNumber(int value) {
  _colorNumber = value;
  Settings().SetInt(kColorNumberKey, value);
}

void ColorManager::ChangeColor() {
  SettingsStore& store = Settings();
  const int n = store.HasKey(kColorNumberKey) ? store.GetInt(kColorNumberKey) : 0;
  ColorNumber(n);

  const Color* chosen = nullptr;
  switch (_colorNumber) {
    case 0: chosen = &colorBase; break;
    case 1: chosen = &color1; break;
    case 2: chosen = &color2; break;
    case 3: chosen = &color3; break;
    case 4: chosen = &color4; break;
    case 5: chosen = &color5; break;
    case 6: chosen = &color6; break;
    default: return;  // 7..9 (and anything else stored) keep the walls as they are
  }
  // Checked only once a colour is chosen, so numbers that leave the walls alone need no material.
  if (!wallsMaterial) throw MissingReference("ColorManager.wallsMaterial");
  wallsMaterial->SetColor(*chosen);
}

void ColorManager::RandomColor() { ColorNumber(Random::Range(0, 10)); }

}  // namespace heist
