// The listener started in steps, as the browser's page starts it between frames: a sound a step,
// done with the last, and the same sounds as a start in one go.
#include "sound/SoundListener.h"

#include <gtest/gtest.h>

#include "content/Sounds.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/Engine.h"

namespace heist::test {
namespace {

TEST(SoundListenerSteps, RendersASoundAStepAndEndsWithTheLast) {
  Engine engine{1};
  AudioService& audio = engine.Service<AudioService>();
  SoundListener& listener = engine.Service<SoundListener>();
  const SoundSheet sheet = GameSounds();
  for (int step = 1; step <= kCueCount; ++step) {
    EXPECT_EQ(listener.StartStep(sheet), step == kCueCount) << "step " << step;
    EXPECT_NE(audio.Buffer(step - 1), nullptr);
    EXPECT_EQ(audio.Buffer(step), nullptr) << "one sound a step";
  }
  for (int i = 0; i < kCueCount; ++i) {
    const SoundBuffer* got = audio.Buffer(listener.SoundOf(static_cast<Cue>(i)));
    ASSERT_NE(got, nullptr) << "cue " << i;
    EXPECT_EQ(got->samples, RenderSound(sheet.designs[static_cast<std::size_t>(i)]).samples) << "cue " << i;
  }
}

}  // namespace
}  // namespace heist::test
