#pragma once
// AudioService: the mixer (Engine::Service<AudioService>()). Sounds are rendered by the synth
// when loaded; plays go to a device (AudioDevice.h), or nowhere: without a device nothing is
// opened and every play is silent, which is how headless runs and tests start.
//
// The mixer keeps what plays together within its headroom: each sound knows its loudest level
// from any moment to its end, and a new effect is quietened (or dropped) so that the sum of those
// levels, the music's share included, stays under kHeadroom; at most kEffectVoices effects play
// at once. The headroom lets a stack reach a little past full scale, where the device's limiter
// takes it (AudioDevice.h): a lone sound is never quietened for what might stack on it. Effects made somewhere in the world are quieter the farther they are from the
// listener (the player) and panned to its side. Music loops, crossfades from one loop to the
// next and ducks under jingles. Each category has a volume: the mix level times the player's
// setting; a category at 0 starts nothing, and muted music stops.
//
// Its clock is the engine's interface clock: real time, running on through a pause (the menu's
// taps and the music go on while the level stands still). In BeginFrame (the clock has just
// advanced) a recording renders the time since the last frame, so a sound played during a frame
// starts at that frame's time in the file, exactly as the window would start it then.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/EngineService.h"
#include "platform/core/Math.h"

namespace heist {

class WavWriter;

enum class SoundCategory { Effects, Music };

struct SoundPlay {
  int sound = -1;          // as loaded
  float gain = 1.0f;       // before the category's volume and the distance
  float pitch = 1.0f;      // playback rate
  std::optional<Vec3> at;  // where in the world it happened; none: the player's own, or the interface
  double delay = 0.0;      // real seconds from now
};

// How distance quietens an effect.
struct Hearing {
  float full = 4.0f;     // metres within which a sound keeps its level
  float silent = 30.0f;  // metres from which it is not heard
  float pan = 0.6f;      // how far to a side a sound beside the listener is panned, 0..1
};

class AudioService final : public EngineService {
 public:
  static constexpr int kEffectVoices = 16;
  static constexpr int kMusicVoices = 2;     // the loop playing and the one fading out
  // Of a buffer's full scale, for everything playing together. A centred voice reaches each side
  // at about 0.6 of its level, so this lets a worst-case stack go just past full scale, into the
  // limiter.
  static constexpr float kHeadroom = 1.8f;
  static constexpr float kSmallestFit = 0.25f;  // an effect quietened below this share is dropped

  AudioService();
  ~AudioService() override;  // finishes a recording

  // ---- devices ----
  // The system's output. Without one the game plays silent; one log line says so.
  void OpenPlayback();
  // Renders what is heard from now on into a 16-bit stereo WAV at kAudioRate, in the engine's
  // simulated time, through a loopback device. Throws std::runtime_error when the file or the
  // device cannot be opened.
  void RecordTo(const std::string& wavPath);
  // Renders the recording up to now and completes the file. Returns false when writing failed.
  bool FinishRecording();
  void UseDevice(std::unique_ptr<AudioDevice> device);  // a device of the caller's (tests)
  bool HasDevice() const { return device_ != nullptr; }
  // The window lost focus: what plays pauses until it comes back.
  void Suspend(bool suspended);

  struct RecordingStats {
    std::int64_t frames = 0;   // stereo frames written
    std::int64_t clipped = 0;  // samples the mix drove beyond full scale
    float peak = 0.0f;         // loudest sample, 0..1
  };
  const RecordingStats& Recorded() const { return recorded_; }

  // ---- sounds ----
  int Load(const SoundDesign& design);  // rendered now; its number for Play
  const SoundBuffer* Buffer(int sound) const;
  std::size_t BufferBytes() const;  // of every loaded sound

  // ---- playing ----
  // False when it is not heard: muted, too far, no voice left, or no room under the headroom.
  bool Play(const SoundPlay& play);
  // Loops `sound` (-1: none), crossfading from the loop playing; the same loop goes on as it is.
  void PlayMusic(int sound, float fadeSeconds = 0.6f);
  int Music() const { return music_; }
  // The music drops to `level` of its volume for `seconds` from now (a jingle plays over it).
  void Duck(double seconds, float level = 0.25f);
  void SetVolume(SoundCategory category, float volume);  // 0..1
  float Volume(SoundCategory category) const;
  void SetListener(Vec3 position) { listener_ = position; }
  void SetHearing(const Hearing& hearing) { hearing_ = hearing; }
  float Loudness(Vec3 at) const;  // the distance's share of an effect's level, 0..1
  float Pan(Vec3 at) const;       // -1 left .. 1 right, as the listener hears it
  int EffectsPlaying() const;
  int Dropped() const { return dropped_; }  // effects not heard for want of a voice or headroom

  void BeginFrame() override;

 private:
  struct Voice {
    int sound = -1;
    double startedAt = 0.0, endsAt = 0.0;  // seconds on the service's clock
    float gain = 0.0f;                     // as sent to the device, the category's volume included
    float pitch = 1.0f;
  };
  struct MusicVoice {
    int sound = -1;
    float level = 0.0f;   // of the music volume: fades in and out
    float target = 0.0f;
    float rate = 1.0f;    // level per second
    float sent = -1.0f;   // the gain last given to the device
  };
  struct Pending {
    double due;
    SoundPlay play;
  };

  double Now() const;
  bool StartEffect(const SoundPlay& play, double now);
  float Load(const Voice& v, double now) const;  // its share of full scale from now on
  float MusicShare() const;
  void UpdateMusic(double now, double dt);
  void StopMusicVoices();
  void Render(double now, bool flush = false);  // flush: the latency's frames too, to end the file

  std::unique_ptr<AudioDevice> device_;
  std::unique_ptr<WavWriter> recording_;
  RecordingStats recorded_;
  std::int64_t streamed_ = 0;          // frames the device has rendered; the file lags by its latency
  int latency_ = 0;
  std::vector<float> mixed_;           // one render's float frames
  std::vector<std::int16_t> written_;  // the same as 16-bit
  std::vector<SoundBuffer> buffers_;
  std::vector<int> deviceBuffers_;     // the device's number for each sound (-1: none)
  Voice effects_[kEffectVoices];
  MusicVoice musicVoices_[kMusicVoices];
  std::vector<Pending> pending_;
  int music_ = -1;
  float volume_[2] = {1.0f, 1.0f};
  double duckUntil_ = -1.0;
  float duckLevel_ = 1.0f, duck_ = 1.0f;
  double lastFrame_ = 0.0;
  Vec3 listener_{0.0f};
  Hearing hearing_;
  int dropped_ = 0;
};

}  // namespace heist
