// The game's sounds as authored: every cue sounds, none clips, effects stay short and distinct,
// and the music loops are whole bars that fit under the mix's headroom with the effects.
#include "content/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A click is a jump: an effect starts and ends near silence, and a loop's last frame leads into
// its first no more sharply than its own frames lead into each other.
TEST(Sounds, NothingClicksAtAStartOrAnEndAndTheLoopsAreSeamless) {
  const SoundSheet sheet = GameSounds();
  for (int i = 0; i < kCueCount; ++i) {
    const SoundDesign& d = sheet.designs[static_cast<std::size_t>(i)];
    const SoundBuffer b = RenderSound(d);
    SCOPED_TRACE(b.name);
    ASSERT_GT(b.Frames(), 2u);
    const auto at = [&](std::size_t frame, int side) {
      return b.samples[frame * static_cast<std::size_t>(b.channels) + static_cast<std::size_t>(side)] / 32767.0f;
    };
    const std::size_t last = b.Frames() - 1;
    for (int side = 0; side < b.channels; ++side) {
      if (d.length > 0.0f) {
        float steepest = 0.0f;
        for (std::size_t f = 1; f <= last; ++f) steepest = std::max(steepest, std::abs(at(f, side) - at(f - 1, side)));
        EXPECT_LE(std::abs(at(0, side) - at(last, side)), steepest) << "side " << side;
      } else {
        EXPECT_LT(std::abs(at(0, side)), 0.01f);
        EXPECT_LT(std::abs(at(last, side)), 0.01f);
      }
    }
  }
}

}  // namespace
}  // namespace heist
