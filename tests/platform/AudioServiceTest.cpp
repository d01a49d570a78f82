// The mixer: voices capped and kept under the headroom, distance and pan, category volumes,
// music fades and ducking, delayed plays; and, through OpenAL Soft's loopback device, a recording
// that starts each sound at its frame's time and stays silent and unclipped.
#include "platform/audio/AudioService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "support/AudioLog.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

SoundDesign Blip(const char* name, float seconds, float volume) {
  Tone t;
  t.length = seconds;
  t.volume = volume;
  t.envelope = {0.001f, 0.0f, 1.0f, 0.0f};
  return {name, {t}};
}

SoundPlay P(int sound) {
  SoundPlay p;
  p.sound = sound;
  return p;
}

SoundDesign Loop(const char* name, float volume) {
  SoundDesign d = Blip(name, 1.0f, volume);
  d.length = 1.0f;
  return d;
}

class Audio : public EngineFixture {
 protected:
  Audio() {
    Build([](Scene& s) { s.CreateObject("Empty"); });
    audio = &engine->Service<AudioService>();
    audio->UseDevice(std::make_unique<LoggingAudioDevice>(log));
  }
  AudioService* audio;
  AudioLog log;
};

TEST_F(Audio, ManyEffectsAtOnceStayUnderTheHeadroomAndTheVoiceCap) {
  const int blip = audio->Load(Blip("blip", 0.2f, 0.3f));
  const float peak = audio->Buffer(blip)->PeakFrom(0.0);
  int heard = 0;
  for (int i = 0; i < 40; ++i) heard += audio->Play(P(blip)) ? 1 : 0;
  EXPECT_EQ(heard, static_cast<int>(log.starts.size()));
  EXPECT_LE(heard, AudioService::kEffectVoices);
  EXPECT_GT(heard, 2);
  float sum = 0.0f;
  for (const auto& s : log.starts) sum += s.start.gain * peak;
  EXPECT_LE(sum, AudioService::kHeadroom + 1e-4f);
  EXPECT_GT(sum, AudioService::kHeadroom * 0.9f);  // the room is used, not wasted
  EXPECT_EQ(audio->Dropped(), 40 - heard);
  EXPECT_EQ(audio->EffectsPlaying(), heard);

  // Once they have ended, a new one plays at its full level again.
  RunFrames(13);
  EXPECT_EQ(audio->EffectsPlaying(), 0);
  ASSERT_TRUE(audio->Play(P(blip)));
  EXPECT_FLOAT_EQ(log.starts.back().start.gain, 1.0f);
}

TEST_F(Audio, AFullMixGivesAVoiceToALouderSoundAndNotToAQuieterOne) {
  const int soft = audio->Load(Blip("soft", 1.0f, 0.02f)), loud = audio->Load(Blip("loud", 1.0f, 0.04f));
  for (int i = 0; i < AudioService::kEffectVoices; ++i) ASSERT_TRUE(audio->Play(P(soft)));
  EXPECT_FALSE(audio->Play(P(soft)));
  ASSERT_TRUE(audio->Play(P(loud)));
  EXPECT_EQ(audio->EffectsPlaying(), AudioService::kEffectVoices);
  EXPECT_EQ(log.Started("loud"), 1);
}

TEST_F(Audio, DistanceQuietensAndPansWhatHappensInTheWorld) {
  const int blip = audio->Load(Blip("blip", 0.1f, 0.1f));
  audio->SetHearing({4.0f, 30.0f, 0.6f});
  audio->SetListener({10.0f, 0.0f, 0.0f});
  struct Case {
    Vec3 at;
    float gainAbove, gainBelow, pan;
  } cases[] = {
      {{12.0f, 0.0f, 0.0f}, 0.99f, 1.01f, 0.3f},     // within full hearing, to the right
      {{10.0f, 0.0f, -3.0f}, 0.99f, 1.01f, 0.0f},    // straight ahead
      {{0.0f, 0.0f, 0.0f}, 0.2f, 0.35f, -0.6f},      // 10 m to the left
      {{10.0f, 0.0f, 28.0f}, 0.001f, 0.04f, 0.0f},   // near the edge
  };
  for (const Case& c : cases) {
    SoundPlay p = P(blip);
    p.at = c.at;
    ASSERT_TRUE(audio->Play(p));
    EXPECT_GT(log.starts.back().start.gain, c.gainAbove);
    EXPECT_LT(log.starts.back().start.gain, c.gainBelow);
    EXPECT_NEAR(log.starts.back().start.pan, c.pan, 1e-4f);
  }
  SoundPlay far = P(blip);
  far.at = Vec3{10.0f, 0.0f, 45.0f};
  EXPECT_FALSE(audio->Play(far));
  EXPECT_FLOAT_EQ(audio->Loudness({10.0f, 0.0f, 31.0f}), 0.0f);
}

TEST_F(Audio, AMutedCategoryStartsNothingAndSilencesWhatPlays) {
  const int blip = audio->Load(Blip("blip", 1.0f, 0.1f)), tune = audio->Load(Loop("tune", 0.1f));
  ASSERT_TRUE(audio->Play(P(blip)));
  const int voice = log.starts.back().voice;
  audio->SetVolume(SoundCategory::Effects, 0.5f);
  EXPECT_FLOAT_EQ(log.gain[voice], 0.5f);  // what plays follows the volume
  audio->SetVolume(SoundCategory::Effects, 0.0f);
  EXPECT_EQ(log.stops.back(), voice);
  EXPECT_FALSE(audio->Play(P(blip)));
  EXPECT_EQ(audio->EffectsPlaying(), 0);

  audio->PlayMusic(tune);
  RunFrames(60);
  EXPECT_EQ(log.Started("tune"), 1);
  audio->SetVolume(SoundCategory::Music, 0.0f);
  EXPECT_EQ(log.stops.back(), log.Last("tune")->voice);
  RunFrames(5);
  EXPECT_EQ(log.gain[log.Last("tune")->voice], 0.0f);
  audio->SetVolume(SoundCategory::Music, 0.8f);  // back on: the loop starts again, faded in
  EXPECT_EQ(log.Started("tune"), 2);
  RunFrames(60);
  EXPECT_FLOAT_EQ(log.gain[log.Last("tune")->voice], 0.8f);
}

TEST_F(Audio, MusicCrossfadesBetweenLoopsAndDucksUnderAJingle) {
  const int a = audio->Load(Loop("a", 0.2f)), b = audio->Load(Loop("b", 0.2f));
  audio->SetVolume(SoundCategory::Music, 0.5f);
  audio->PlayMusic(a, 0.5f);
  ASSERT_EQ(log.Started("a"), 1);
  EXPECT_TRUE(log.starts.back().start.loop);
  const int va = log.Last("a")->voice;
  RunFrames(15);  // a quarter of a second: halfway in
  EXPECT_NEAR(log.gain[va], 0.25f, 0.03f);
  RunFrames(30);
  EXPECT_FLOAT_EQ(log.gain[va], 0.5f);
  audio->PlayMusic(a);  // the same loop goes on, not again from its start
  EXPECT_EQ(log.Started("a"), 1);

  audio->PlayMusic(b, 0.5f);
  const int vb = log.Last("b")->voice;
  EXPECT_NE(vb, va);
  RunFrames(15);
  EXPECT_NEAR(log.gain[va], 0.25f, 0.03f);
  EXPECT_NEAR(log.gain[vb], 0.25f, 0.03f);
  RunFrames(30);
  EXPECT_EQ(log.stops.back(), va);
  EXPECT_FLOAT_EQ(log.gain[vb], 0.5f);

  audio->Duck(1.0, 0.2f);
  RunFrames(10);
  EXPECT_NEAR(log.gain[vb], 0.1f, 1e-3f);
  RunFrames(50);  // the jingle's second is over: back up within half a second
  RunFrames(35);
  EXPECT_FLOAT_EQ(log.gain[vb], 0.5f);
  EXPECT_EQ(audio->Music(), b);
}

TEST_F(Audio, ADelayedPlayStartsInTheFirstFrameItIsDue) {
  const int blip = audio->Load(Blip("blip", 0.1f, 0.1f));
  SoundPlay p = P(blip);
  p.delay = 0.1;  // six frames
  ASSERT_TRUE(audio->Play(p));
  RunFrames(5);
  EXPECT_EQ(log.Started("blip"), 0);
  RunFrames(1);
  EXPECT_EQ(log.Started("blip"), 1);
}

TEST_F(Audio, APauseStopsTheLevelNotTheSound) {
  const int blip = audio->Load(Blip("blip", 0.1f, 0.1f)), tune = audio->Load(Loop("tune", 0.1f));
  engine->SetPaused(true);
  RunFrames(1);
  audio->PlayMusic(tune, 0.25f);
  for (int i = 0; i < 3 * AudioService::kEffectVoices; ++i) {  // the menu's taps, one by one
    ASSERT_TRUE(audio->Play(P(blip))) << i;
    RunFrames(7);
  }
  EXPECT_FLOAT_EQ(log.gain[log.Last("tune")->voice], 1.0f);  // faded in while the level stood still
}

// ---- through OpenAL Soft's loopback device ----

class Recording : public EngineFixture {
 protected:
  Recording() {
    Build([](Scene& s) { s.CreateObject("Empty"); });
    path = (std::filesystem::temp_directory_path() /
            ("heist-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
             std::to_string(::getpid()) + ".wav"))
               .string();
    audio = &engine->Service<AudioService>();
    audio->RecordTo(path);
  }
  ~Recording() override { std::filesystem::remove(path); }
  std::string path;
  AudioService* audio;
};

TEST_F(Recording, EachSoundStartsAtItsFramesTimeAndSilenceIsExactlySilent) {
  const int blip = audio->Load(Blip("blip", 0.05f, 0.4f));
  RunFrames(10);
  ASSERT_TRUE(audio->Play(P(blip)));  // at 10/60 s
  RunFrames(30);
  ASSERT_TRUE(audio->FinishRecording());
  const Wav w = ReadWav(path);
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, kAudioRate);
  EXPECT_EQ(w.bits, 16);
  ASSERT_EQ(w.Frames(), 29400);  // 40 frames of 1/60 s
  std::int64_t first = -1, last = -1;
  for (std::int64_t i = 0; i < w.Frames(); ++i)
    if (w.Mono(i) != 0.0f) {
      if (first < 0) first = i;
      last = i;
    }
  EXPECT_GE(first, 7350);  // 10/60 s; a sine's first sample is 0, so its second may be the first heard
  EXPECT_LE(first, 7351);
  EXPECT_LE(last, 7350 + 2205 + 64);  // the 50 ms blip, and nothing after it
  EXPECT_EQ(audio->Recorded().frames, 29400);
}

TEST_F(Recording, ManyArrivalsInOneStepAreHeldAtTheCeilingByTheLimiter) {
  // Together they add up past full scale: the limiter holds them, and the trim after it keeps the
  // peaks a margin below.
  const int blip = audio->Load(Blip("blip", 0.1f, 0.45f));
  RunFrames(1);
  for (int i = 0; i < 60; ++i) audio->Play(P(blip));
  RunFrames(12);
  ASSERT_TRUE(audio->FinishRecording());
  EXPECT_EQ(audio->Recorded().clipped, 0);
  EXPECT_GT(audio->Recorded().peak, kOutputCeiling * 0.9f);
  EXPECT_LE(audio->Recorded().peak, kOutputCeiling + 1e-3f);
}

TEST(AudioDevices, AFileThatCannotBeWrittenIsRefusedAtOnce) {
  Engine engine;
  EXPECT_THROW(engine.Service<AudioService>().RecordTo("/nonexistent-folder/x.wav"), std::runtime_error);
  EXPECT_FALSE(engine.Service<AudioService>().HasDevice());
}

}  // namespace
}  // namespace heist::test
