// The synthesizer: tones are as long, as high and as loud as their designs say, renders repeat
// exactly, loops wrap their tails, and the peak table bounds what follows it.
#include "platform/audio/AudioSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace heist {
namespace {

// Upward zero crossings among samples [from, to).
int Crossings(const SoundBuffer& b, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < b.samples.size(); ++i)
    n += b.samples[i - 1] < 0 && b.samples[i] >= 0 ? 1 : 0;
  return n;
}

int Peak(const SoundBuffer& b, std::size_t from, std::size_t to) {
  int p = 0;
  for (std::size_t i = from; i < to && i < b.samples.size(); ++i) p = std::max(p, std::abs(static_cast<int>(b.samples[i])));
  return p;
}

TEST(AudioSynth, AToneHasItsStartLengthPitchAndLevel) {
  Tone t;
  t.wave = Wave::Sine;
  t.at = 0.1f;
  t.length = 0.2f;
  t.pitch = 441.0f;
  t.volume = 0.5f;
  t.envelope = {0.01f, 0.0f, 1.0f, 0.1f};
  const SoundBuffer b = RenderSound({"beep", {t}});
  ASSERT_EQ(b.samples.size(), 17640u);  // 0.1 s of silence, 0.2 s held, 0.1 s of release
  EXPECT_EQ(Peak(b, 0, 4410), 0);
  EXPECT_NEAR(Crossings(b, 4410, 4410 + 8820), 88, 1);
  EXPECT_NEAR(Peak(b, 4410, 13230) / 32767.0, 0.5, 0.005);
  EXPECT_LT(Peak(b, 17640 - 100, 17640), 400);  // released to nearly nothing
  EXPECT_EQ(b.name, "beep");
  EXPECT_NEAR(b.Seconds(), 0.4, 1e-9);
}

TEST(AudioSynth, APitchSlideRisesAndNoiseRepeatsItsOwnSequence) {
  Tone slide;
  slide.length = 1.0f;
  slide.pitch = 200.0f;
  slide.slideTo = 800.0f;
  slide.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  const SoundBuffer up = RenderSound({"up", {slide}});
  const int early = Crossings(up, 0, 11025), late = Crossings(up, 33075, 44100);
  EXPECT_NEAR(early, 59, 3);  // 200 Hz rising to 283 over the first quarter
  EXPECT_NEAR(late, 170, 4);  // 566 rising to 800 over the last

  Tone hiss;
  hiss.wave = Wave::Noise;
  hiss.pitch = 44100.0f;
  hiss.length = 0.05f;
  hiss.seed = 7;
  const SoundBuffer a = RenderSound({"a", {hiss}}), again = RenderSound({"a", {hiss}});
  hiss.seed = 8;
  const SoundBuffer other = RenderSound({"b", {hiss}});
  EXPECT_EQ(a.samples, again.samples);
  EXPECT_NE(a.samples, other.samples);
  EXPECT_GT(Peak(a, 0, a.samples.size()), 3000);
}

TEST(AudioSynth, ALoopIsExactlyItsLengthAndItsTailsRingIntoItsStart) {
  Tone late;
  late.at = 0.45f;
  late.length = 0.1f;
  late.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  SoundDesign loop{"loop", {late}, 0.5f};
  const SoundBuffer b = RenderSound(loop);
  ASSERT_EQ(b.samples.size(), 22050u);
  EXPECT_GT(Peak(b, 0, 2200), 9000);     // the note's second half, wrapped round
  EXPECT_EQ(Peak(b, 2300, 19800), 0);    // nothing between
  EXPECT_GT(Peak(b, 19850, 22050), 9000);
}

TEST(AudioSynth, TheTailPeaksBoundEverySampleAfterThemAndTooLoudDesignsClamp) {
  Tone a, b;
  a.length = 0.3f;
  a.volume = 0.3f;
  b.at = 0.15f;
  b.pitch = 660.0f;
  b.volume = 0.9f;  // with a: above full scale
  const SoundBuffer s = RenderSound({"two", {a, b}});
  ASSERT_EQ(s.tailPeak.size(), (s.samples.size() + SoundBuffer::kBlock - 1) / SoundBuffer::kBlock);
  for (std::size_t i = 0; i < s.tailPeak.size(); ++i) {
    const int after = Peak(s, i * SoundBuffer::kBlock, s.samples.size());
    EXPECT_FLOAT_EQ(s.tailPeak[i], after / 32767.0f) << i;
  }
  EXPECT_EQ(Peak(s, 0, s.samples.size()), 32767);
  EXPECT_FLOAT_EQ(s.PeakFrom(0.0), 1.0f);
  EXPECT_EQ(s.PeakFrom(10.0), 0.0f);
  EXPECT_NEAR(Semitones(440.0f, 12.0f), 880.0f, 1e-3f);
}

TEST(AudioSynth, APannedToneMakesItsSoundStereoWithTheFarSideQuieter) {
  Tone left, middle;
  left.pan = -0.5f;
  left.volume = 0.4f;
  left.envelope = middle.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
  middle.at = 0.2f;
  middle.volume = 0.3f;
  const SoundBuffer mono = RenderSound({"mono", {middle}});
  EXPECT_EQ(mono.channels, 1);
  const SoundBuffer b = RenderSound({"stereo", {left, middle}});
  ASSERT_EQ(b.channels, 2);
  EXPECT_EQ(b.Frames(), 13230u);
  EXPECT_NEAR(b.Seconds(), 0.3, 1e-9);
  auto side = [&](int channel, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t f = from; f < to; ++f) p = std::max(p, std::abs(static_cast<int>(b.samples[f * 2 + channel])));
    return p / 32767.0;
  };
  EXPECT_NEAR(side(0, 0, 4410), 0.4, 0.005);   // the near side keeps its level
  EXPECT_NEAR(side(1, 0, 4410), 0.2, 0.005);   // the far one drops by the pan
  EXPECT_NEAR(side(0, 8820, 13230), 0.3, 0.005);  // a centred tone, on both
  EXPECT_NEAR(side(1, 8820, 13230), 0.3, 0.005);
}

TEST(AudioSynth, AHighPassThinsOutWhatIsBelowItsCutOff) {
  auto peak = [](float pitch, float highPass) {
    Tone t;
    t.pitch = pitch;
    t.length = 0.2f;
    t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    t.highPass = highPass;
    const SoundBuffer b = RenderSound({"t", {t}});
    return Peak(b, 4410, b.samples.size()) / 32767.0;  // after it has settled
  };
  EXPECT_LT(peak(150.0f, 2000.0f), 0.1 * peak(150.0f, 0.0f));
  EXPECT_GT(peak(8000.0f, 2000.0f), 0.8 * peak(8000.0f, 0.0f));
}

}  // namespace
}  // namespace heist
