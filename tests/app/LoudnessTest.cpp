// The mix as a phone plays it: headless rounds recorded through the loopback device and measured
// by libebur128 (EBU R128). Two rounds at level 1 and two at level 8 come in at -16 LUFS within
// 1.5 LU with the true peak at most -1 dBTP and no sample at full scale; recorded again with only
// the effects and only the music, the music sits 6 to 10 LU under the effects.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "flow/Utils.h"
#include "platform/audio/AudioSynth.h"
#include "ui/PlayerSettings.h"
#include "support/AudioLog.h"

namespace heist::test {
namespace {

struct Loudness {
  double integrated = 0;  // LUFS
  double range = 0;       // LU
  double truePeak = 0;    // dBTP, the louder side
  int fullScale = 0;      // samples at either end of the 16-bit range
};

struct Heard {
  bool effects = true, music = true;
};

Loudness Measure(const Wav& wav) {
  Loudness out;
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> meter(
      ebur128_init(static_cast<unsigned>(wav.channels), static_cast<unsigned long>(wav.rate),
                   EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!meter) return out;
  ebur128_add_frames_short(meter.get(), wav.samples.data(), static_cast<std::size_t>(wav.Frames()));
  ebur128_loudness_global(meter.get(), &out.integrated);
  ebur128_loudness_range(meter.get(), &out.range);
  double peak = 0;
  for (unsigned c = 0; c < static_cast<unsigned>(wav.channels); ++c) {
    double p = 0;
    ebur128_true_peak(meter.get(), c, &p);
    peak = std::max(peak, p);
  }
  out.truePeak = 20.0 * std::log10(std::max(peak, 1e-9));
  for (std::int16_t s : wav.samples) out.fullScale += s == 32767 || s == -32768 ? 1 : 0;
  return out;
}

Loudness Record(int level, Heard heard) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("heist-loudness-" + std::to_string(level) + "-" +
                                                 std::to_string(heard.effects) + std::to_string(heard.music) + "-" +
                                                 std::to_string(::getpid()) + ".wav"))
          .string();
  Options o;
  o.headless = true;
  o.seed = 3;
  o.rounds = 2;
  o.level = level;
  o.audio = path;
  HeadlessHooks hooks;
  hooks.setUp = [&](Engine&) {
    Utils::SetBoolSetting("SoundEffectsOn", heard.effects);
    Utils::SetBoolSetting("MusicOn", heard.music);
  };
  std::ostringstream summaries;
  EXPECT_EQ(RunHeadless(o, summaries, hooks), 0);
  const Wav wav = ReadWav(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(wav.ok);
  EXPECT_EQ(wav.rate, kAudioRate);
  return Measure(wav);
}

class MasteredMix : public ::testing::TestWithParam<int> {};

TEST_P(MasteredMix, TwoRoundsComeInAtPhoneLoudnessWithTheMusicUnderTheEffects) {
  const int level = GetParam();
  const Loudness mix = Record(level, {});
  const Loudness effects = Record(level, {true, false});
  const Loudness music = Record(level, {false, true});
  std::cout << "level " << level << ": mix " << mix.integrated << " LUFS, range " << mix.range << " LU, true peak "
            << mix.truePeak << " dBTP; effects " << effects.integrated << " LUFS (peak " << effects.truePeak
            << "), music " << music.integrated << " LUFS (peak " << music.truePeak << ")\n";

  EXPECT_NEAR(mix.integrated, -16.0, 1.5);
  for (const Loudness* l : {&mix, &effects, &music}) {
    EXPECT_LE(l->truePeak, -1.0);
    EXPECT_EQ(l->fullScale, 0);
  }
  const double under = effects.integrated - music.integrated;
  EXPECT_GE(under, 6.0);
  EXPECT_LE(under, 10.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, MasteredMix, ::testing::Values(1, 8),
                         [](const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); });

}  // namespace
}  // namespace heist::test
