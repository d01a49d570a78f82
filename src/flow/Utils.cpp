/*
 * Stores booleans as the integers 1 and 0 in the current engine's settings, and replaces the z of
 * a vector copy.
 */
#include "flow/Utils.h"

#include "platform/core/SettingsStore.h"

namespace heist {

void Utils::SetBoolSetting(std::string_view name, bool value) { Settings().SetInt(name, value ? 1 : 0); }

bool Utils::GetBoolSetting(std::string_view name, bool defaultValue) {
  return Settings().GetInt(name, defaultValue ? 1 : 0) == 1;
}

Vec3 Utils::SetZ(Vec3 vector, float value) {
  vector.z = value;
  return vector;
}

}  // namespace heist
