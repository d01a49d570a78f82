// --audio: a headless run rendered, in simulated time, as a player would have heard it. The
// recording lasts the run, places the player's first arrival at its moment, is silent when the
// player has turned everything off, and changes nothing the run prints.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "flow/Utils.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "sound/SoundListener.h"
#include "ui/PlayerSettings.h"
#include "support/AudioLog.h"

namespace heist::test {
namespace {

using Json = nlohmann::json;

struct Played {
  int exit = -1;
  std::string summaries;
  std::vector<std::string> trace;
  double seconds = 0;      // the run's simulated real time at its end
  std::string player;      // the player's name in the trace
  std::vector<std::int16_t> item, pocket;  // the arrival sounds as loaded
  Wav wav;
};

struct Settings {
  bool effects = true, music = true;
};

std::string TempWav(const std::string& name) {
  // The process's own name: other checkouts run these tests at the same time.
  return (std::filesystem::temp_directory_path() / ("heist-run-" + name + "-" + std::to_string(::getpid()) + ".wav"))
      .string();
}

Played Play(std::uint64_t seed, const std::optional<std::string>& wav, Settings settings = {}) {
  Played run;
  Options o;
  o.headless = true;
  o.seed = seed;
  o.level = 1;
  o.audio = wav;
  HeadlessHooks hooks;
  hooks.setUp = [&](Engine& e) {
    e.TraceOut().CaptureTo(&run.trace);
    Utils::SetBoolSetting("SoundEffectsOn", settings.effects);
    Utils::SetBoolSetting("MusicOn", settings.music);
  };
  hooks.roundDone = [&](Engine& e, const nlohmann::ordered_json&) {
    run.seconds = e.Time().RealtimeSinceStartup();
    if (SceneObject* p = e.CurrentScene().FindWithTag("Player")) run.player = p->Name();
    if (SoundListener* l = e.FindService<SoundListener>()) {
      run.item = e.Service<AudioService>().Buffer(l->SoundOf(Cue::ItemArrive))->samples;
      run.pocket = e.Service<AudioService>().Buffer(l->SoundOf(Cue::PocketItem))->samples;
    }
  };
  std::ostringstream out;
  run.exit = RunHeadless(o, out, hooks);
  run.summaries = out.str();
  if (wav) {
    run.wav = ReadWav(*wav);
    std::filesystem::remove(*wav);
  }
  return run;
}

// The player's first arrival in the trace: its time and whether it was a pocket item.
struct Arrival {
  double t = -1;
  bool pocket = false;
};
Arrival FirstArrival(const Played& run) {
  for (const std::string& text : run.trace) {
    const Json e = Json::parse(text);
    if (e["event"] != "score" || e["who"] != run.player) continue;
    if (e["cause"] == "item" || e["cause"] == "pocket") return {e["t"].get<double>(), e["cause"] == "pocket"};
  }
  return {};
}

constexpr std::uint64_t kSeed = 3;

TEST(AudioRecording, ASeededRoundIsHeardFromTheFirstFrameToTheExitAndPrintsTheSame) {
  const Played silent = Play(kSeed, std::nullopt);
  const Played heard = Play(kSeed, TempWav("heard"));
  ASSERT_EQ(heard.exit, 0);
  EXPECT_EQ(heard.summaries, silent.summaries);
  ASSERT_TRUE(heard.wav.ok);
  EXPECT_EQ(heard.wav.format, 1);
  EXPECT_EQ(heard.wav.bits, 16);
  EXPECT_EQ(heard.wav.channels, 2);
  EXPECT_EQ(heard.wav.rate, kAudioRate);
  EXPECT_GT(heard.seconds, 20.0);
  EXPECT_EQ(heard.wav.Frames(), std::llround(heard.seconds * kAudioRate));
  int peak = 0;
  long long loud = 0;
  for (std::int16_t s : heard.wav.samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
    loud += std::abs(static_cast<int>(s)) > 300 ? 1 : 0;
  }
  EXPECT_GT(peak, 3000);
  EXPECT_LT(peak, 32767);  // nothing clipped
  EXPECT_GT(loud, static_cast<long long>(heard.wav.samples.size() / 10));  // music and effects throughout
}

TEST(AudioRecording, WithMusicOffThePlayersFirstArrivalIsHeardWithinFiftyMilliseconds) {
  const Played run = Play(kSeed, TempWav("arrival"), {true, false});
  ASSERT_EQ(run.exit, 0);
  ASSERT_TRUE(run.wav.ok);
  const Arrival arrival = FirstArrival(run);
  ASSERT_GE(arrival.t, 0.0) << "the player never scored";
  const std::vector<std::int16_t>& sound = arrival.pocket ? run.pocket : run.item;
  ASSERT_FALSE(sound.empty());

  // Where in the recording the sound matches best, within a quarter second either side.
  const std::int64_t at = std::llround(arrival.t * kAudioRate), reach = kAudioRate / 4;
  const auto n = static_cast<std::int64_t>(sound.size());
  double soundEnergy = 0;
  for (std::int16_t s : sound) soundEnergy += static_cast<double>(s) * s;
  double best = -1;
  std::int64_t bestAt = -1;
  for (std::int64_t start = std::max<std::int64_t>(0, at - reach); start <= at + reach; ++start) {
    if (start + n > run.wav.Frames()) break;
    double dot = 0, energy = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      const double m = run.wav.Mono(start + i);
      dot += m * sound[static_cast<std::size_t>(i)];
      energy += m * m;
    }
    const double match = energy > 0 ? dot / std::sqrt(energy * soundEnergy) : 0;
    if (match > best) {
      best = match;
      bestAt = start;
    }
  }
  EXPECT_GT(best, 0.6) << "the arrival's sound is not in the recording near " << arrival.t;
  EXPECT_LE(std::abs(static_cast<double>(bestAt) / kAudioRate - arrival.t), 0.05)
      << "heard at " << static_cast<double>(bestAt) / kAudioRate << ", scored at " << arrival.t;
  // Nothing of it before its moment.
  for (std::int64_t i = std::max<std::int64_t>(0, at - kAudioRate / 10); i < at - kAudioRate / 20; ++i)
    ASSERT_LT(std::abs(run.wav.Mono(i)), 0.5f) << i;
}

TEST(AudioRecording, WithEffectsAndMusicOffTheRecordingIsSilentThroughout) {
  const Played run = Play(kSeed, TempWav("off"), {false, false});
  ASSERT_EQ(run.exit, 0);
  ASSERT_TRUE(run.wav.ok);
  EXPECT_EQ(run.wav.Frames(), std::llround(run.seconds * kAudioRate));
  std::int64_t heard = 0;
  for (std::int16_t s : run.wav.samples) heard += s != 0 ? 1 : 0;
  EXPECT_EQ(heard, 0);
}

TEST(AudioRecording, AnAudioFileThatCannotBeCreatedEndsTheRunWithTwo) {
  const Played run = Play(kSeed, std::string("/nonexistent-folder/run.wav"));
  EXPECT_EQ(run.exit, 2);
  EXPECT_TRUE(run.summaries.empty());
}

// A recording into a pipe cannot go back to fill in its sizes: it gets the streaming header
// (sizes 0xFFFFFFFF, as players read pipes), the run succeeds, and every frame comes through.
TEST(AudioRecording, ARecordingIntoAPipeHasAStreamingHeaderAndAllItsFrames) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("heist-audio-pipe-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string bin = "'" HEIST_BINARY "' --headless --rounds 1 --seed 3";
  const std::string fifo = (dir / "fifo").string(), wav = (dir / "heard.wav").string();
  const struct {
    const char* what;
    std::string script;
  } cases[] = {
      {"a FIFO", "mkfifo '" + fifo + "' && { cat '" + fifo + "' > '" + wav + "' & timeout 120 " + bin + " --audio '" +
                     fifo + "' >/dev/null 2>/dev/null; code=$?; wait; exit $code; }"},
      {"stdout's pipe through /dev/fd/3",
       "set -o pipefail; timeout 120 " + bin + " --audio /dev/fd/3 3>&1 >/dev/null 2>/dev/null | cat > '" + wav + "'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(fifo);
    const int status = std::system(("bash -c \"" + c.script + "\"").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 44u);
    auto u32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
      return v;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(u32(40), 0xFFFFFFFFu);
    // A 25-second first round and its screens: at least that many stereo 16-bit frames.
    const std::size_t frames = (bytes.size() - 44) / 4;
    EXPECT_EQ((bytes.size() - 44) % 4, 0u);
    EXPECT_GT(frames, static_cast<std::size_t>(25 * kAudioRate));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace heist::test
