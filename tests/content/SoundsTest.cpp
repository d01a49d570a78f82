// The game's sounds as authored: every cue sounds, none clips, effects stay short and distinct,
// and the music loops are whole bars that fit under the mix's headroom with the effects.
#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/AudioService.h"

namespace heist {
namespace {

TEST(Sounds, EveryCueSoundsWithoutClippingAndEffectsAreShortAndDistinct) {
  const SoundSheet sheet = GameSounds();
  std::set<std::string> names;
  for (int i = 0; i < kCueCount; ++i) {
    const SoundBuffer b = RenderSound(sheet.designs[static_cast<std::size_t>(i)]);
    SCOPED_TRACE(b.name);
    EXPECT_TRUE(names.insert(b.name).second) << "two cues share a name";
    ASSERT_FALSE(b.samples.empty());
    EXPECT_GT(b.PeakFrom(0.0), 0.05f);
    EXPECT_LT(b.PeakFrom(0.0), 0.99f);  // a design louder than full scale would be clamped: heard as distortion
    const bool music = static_cast<Cue>(i) == Cue::RoundMusic || static_cast<Cue>(i) == Cue::ScreensMusic;
    const bool jingle = static_cast<Cue>(i) == Cue::WinJingle || static_cast<Cue>(i) == Cue::LoseJingle;
    if (!music) {
      EXPECT_LT(b.Seconds(), jingle ? 2.0 : 0.8);
    }
  }
}

TEST(Sounds, TheMusicLoopsAreWholeBarsAndLeaveTheEffectsMostOfTheRoom) {
  const SoundSheet sheet = GameSounds();
  for (Cue cue : {Cue::RoundMusic, Cue::ScreensMusic}) {
    const SoundDesign& d = sheet[cue];
    const SoundBuffer b = RenderSound(d);
    SCOPED_TRACE(d.name);
    EXPECT_GT(d.length, 4.0f);
    EXPECT_EQ(static_cast<double>(b.Frames()), std::round(static_cast<double>(d.length) * kAudioRate));
    // Under full volume the music keeps at most a third of the headroom for itself.
    EXPECT_LT(b.PeakFrom(0.0) * sheet.mix.music, AudioService::kHeadroom / 3.0f);
  }
  // And an item arriving next to the music plays at its full level.
  const float item = RenderSound(sheet[Cue::ItemArrive]).PeakFrom(0.0) * sheet.mix.effects;
  EXPECT_LT(item, AudioService::kHeadroom * 2.0f / 3.0f);
}

}  // namespace
}  // namespace heist
