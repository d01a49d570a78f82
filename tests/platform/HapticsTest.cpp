// Haptics: every vibration is recorded and passed to the device, whose failures stay its own.
#include "platform/services/HapticsService.h"
#include "platform/core/SettingsStore.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using Haptics = EngineFixture;

// Drives the haptics service through Play and compares two records of it: the service's own
// history and a list filled by the device hook. The history takes each play in these tests, while
// the hook is reached when the vibration setting allows it. The setting takes effect on the next
// play, with no need to set the hook again.
TEST_F(Haptics, PlaysAreRecordedInOrderWithTheirFrameAndReachTheDevice) {
  Build([](Scene& s) { s.CreateObject("Empty"); });
  HapticsService& haptics = engine->Service<HapticsService>();
  std::vector<HapticType> device;
  haptics.SetDeviceHook([&](HapticType t) { device.push_back(t); });
  haptics.Play(HapticType::Success);
  RunFrames(3);
  haptics.Play(HapticType::LightImpact);
  haptics.Play(HapticType::Warning);
  const std::vector<HapticType> expected{HapticType::Success, HapticType::LightImpact, HapticType::Warning};
  EXPECT_EQ(haptics.Types(), expected);
  EXPECT_EQ(device, expected);
  // The stamp follows the frame count: 0 before the first frame has run, 3 after RunFrames(3).
  EXPECT_EQ(haptics.History()[0].frame, 0);
  EXPECT_EQ(haptics.History()[1].frame, 3);
  haptics.ClearHistory();
  EXPECT_TRUE(haptics.History().empty());
}

TEST_F(Haptics, TheVibrationSettingGatesTheDeviceLiveWhileEveryPlayIsStillRecorded) {
  HapticsService& haptics = engine->Service<HapticsService>();
  std::vector<HapticType> device;
  haptics.SetDeviceHook([&](HapticType t) { device.push_back(t); });
  haptics.Play(HapticType::LightImpact);  // on by default
  engine->Settings().SetInt("VibrationOn", 0);  // as the settings panel stores "off"
  haptics.Play(HapticType::Success);
  engine->Settings().SetInt("VibrationOn", 1);
  haptics.Play(HapticType::Warning);
  // The Success play fell while the setting was 0, so the device got two of the three.
  EXPECT_EQ(device, (std::vector<HapticType>{HapticType::LightImpact, HapticType::Warning}));
  EXPECT_EQ(haptics.Types(), (std::vector<HapticType>{HapticType::LightImpact, HapticType::Success, HapticType::Warning}));
}

TEST_F(Haptics, AFailingDeviceDoesNotStopTheCaller) {
  HapticsService& haptics = engine->Service<HapticsService>();
  haptics.SetDeviceHook([](HapticType) { throw std::runtime_error("no vibrator"); });
  EXPECT_NO_THROW(haptics.Play(HapticType::Warning));
  // The hook's exception is swallowed, and the play stays in the history.
  EXPECT_EQ(haptics.Types(), (std::vector<HapticType>{HapticType::Warning}));
  EXPECT_EQ(HapticName(HapticType::Warning), "Warning");
}

}  // namespace
}  // namespace heist::test
