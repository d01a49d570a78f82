#pragma once
// Where the mix goes: the backend behind AudioService. Voices are numbered slots the service
// assigns; the device plays buffers on them and, for a loopback device, renders the mix on
// demand. OpenAL backs both kinds (AudioDeviceOpenAL.cpp): a playback device in the window and
// the browser, and OpenAL Soft's loopback device natively, for --audio.
//
// The output is mastered: a limiter holds the sample peaks when many sounds stack (OpenAL Soft's
// output limiter natively, a compressor on the page's output in the browser), and the mix
// is trimmed to kOutputCeiling, so that the peaks between samples stay under -1 dBTP as well.
#include <memory>
#include <string>

namespace heist {

struct SoundBuffer;

// Of full scale: -2 dBFS. The limiter holds samples at full scale, and the peaks between them
// rise a few tenths of a decibel above those, so the trimmed mix stays under -1 dBTP.
inline constexpr float kOutputCeiling = 0.7943f;

struct VoiceStart {
  int buffer = 0;      // as added
  float gain = 1.0f;   // 0..1
  float pitch = 1.0f;  // playback rate: 2 is an octave up (and half as long)
  float pan = 0.0f;    // -1 left .. 1 right
  bool loop = false;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A number for the buffer, or -1 when the device has no room for it.
  virtual int AddBuffer(const SoundBuffer& buffer) = 0;
  virtual void Start(int voice, const VoiceStart& start) = 0;
  virtual void SetGain(int voice, float gain) = 0;
  virtual void Stop(int voice) = 0;
  // The window lost focus, or the browser tab went to the background: nothing plays meanwhile.
  virtual void Suspend(bool /*suspended*/) {}
  // Loopback only: mixes the next `frames` stereo frames (interleaved, full scale at 1, limited
  // and trimmed to kOutputCeiling) into `out`; false for a device that plays by itself.
  virtual bool Render(float* /*out*/, int /*frames*/) { return false; }
  // Frames by which what is rendered lags what was started (the limiter looks ahead).
  virtual int LatencyFrames() const { return 0; }
};

// The system's default output with `voices` slots, or null (and why) when there is none.
std::unique_ptr<AudioDevice> OpenPlaybackDevice(int voices, std::string& error);
// A device without a sound card that mixes when asked (OpenAL Soft's loopback), or null (and
// why) where the build has none (the browser).
std::unique_ptr<AudioDevice> OpenLoopbackDevice(int voices, std::string& error);

}  // namespace heist
