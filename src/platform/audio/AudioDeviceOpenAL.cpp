// OpenAL behind AudioDevice: OpenAL Soft natively, emscripten's OpenAL (Web Audio) in the
// browser. Only AL 1.1 and the ALC basics are used, except for the loopback device, which is an
// OpenAL Soft extension and exists natively only.
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#if !defined(__EMSCRIPTEN__) && __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioSynth.h"

namespace heist {

namespace {

class OpenALDevice final : public AudioDevice {
 public:
  OpenALDevice(ALCdevice* device, ALCcontext* context, bool loopback, void (*render)(ALCdevice*, ALCvoid*, ALCsizei))
      : device_(device), context_(context), loopback_(loopback), render_(render) {}

  ~OpenALDevice() override {
    Current();
    if (!sources_.empty()) {
      for (ALuint s : sources_) alSourceStop(s);
      alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  // False when the device cannot give this many voices.
  bool MakeVoices(int voices) {
    Current();
    alDistanceModel(AL_NONE);  // the service attenuates by distance itself, the same on every device
    for (int i = 0; i < voices; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) return false;
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      sources_.push_back(s);
    }
    return true;
  }

  int AddBuffer(const SoundBuffer& buffer) override {
    Current();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return -1;
    // An empty buffer would be refused by some implementations: one silent sample instead.
    static const std::int16_t kSilence = 0;
    const std::int16_t* data = buffer.samples.empty() ? &kSilence : buffer.samples.data();
    const std::size_t count = std::max<std::size_t>(buffer.samples.size(), 1);
    alBufferData(b, AL_FORMAT_MONO16, data, static_cast<ALsizei>(count * sizeof(std::int16_t)), kAudioRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return -1;
    }
    buffers_.push_back(b);
    return static_cast<int>(buffers_.size()) - 1;
  }

  void Start(int voice, const VoiceStart& start) override {
    const ALuint s = Source(voice);
    if (!s || start.buffer < 0 || start.buffer >= static_cast<int>(buffers_.size())) return;
    Current();
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(start.buffer)]));
    alSourcef(s, AL_GAIN, start.gain);
    alSourcef(s, AL_PITCH, start.pitch);
    alSourcei(s, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    // A direction on the listener's horizon: the pan, with the sound kept in front.
    const float pan = std::clamp(start.pan, -1.0f, 1.0f);
    alSource3f(s, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alSourcePlay(s);
  }

  void SetGain(int voice, float gain) override {
    if (const ALuint s = Source(voice)) {
      Current();
      alSourcef(s, AL_GAIN, gain);
    }
  }

  void Stop(int voice) override {
    if (const ALuint s = Source(voice)) {
      Current();
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
  }

  void Suspend(bool suspended) override {
    Current();
    // Pauses what plays and resumes exactly those: a sound that ended meanwhile stays ended.
    for (std::size_t i = 0; i < sources_.size(); ++i) {
      ALint state = 0;
      alGetSourcei(sources_[i], AL_SOURCE_STATE, &state);
      if (suspended && state == AL_PLAYING) alSourcePause(sources_[i]);
      if (!suspended && state == AL_PAUSED) alSourcePlay(sources_[i]);
    }
  }

  bool Render(float* out, int frames) override {
    if (!loopback_ || !render_ || frames <= 0) return false;
    Current();
    render_(device_, out, frames);
    return true;
  }

 private:
  void Current() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  ALuint Source(int voice) const {
    return voice >= 0 && voice < static_cast<int>(sources_.size()) ? sources_[static_cast<std::size_t>(voice)] : 0;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool loopback_;
  void (*render_)(ALCdevice*, ALCvoid*, ALCsizei);
  std::vector<ALuint> sources_;
  std::vector<ALuint> buffers_;
};

std::unique_ptr<AudioDevice> Finish(ALCdevice* device, const ALCint* attributes, bool loopback,
                                    void (*render)(ALCdevice*, ALCvoid*, ALCsizei), int voices, std::string& error) {
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    error = "the audio device refused a context";
    alcCloseDevice(device);
    return nullptr;
  }
  alcMakeContextCurrent(context);
  auto out = std::make_unique<OpenALDevice>(device, context, loopback, render);
  if (!out->MakeVoices(voices)) {
    error = "the audio device has fewer voices than the mixer needs";
    return nullptr;
  }
  return out;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenPlaybackDevice(int voices, std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio output device";
    return nullptr;
  }
  return Finish(device, nullptr, false, nullptr, voices, error);
}

std::unique_ptr<AudioDevice> OpenLoopbackDevice(int voices, std::string& error) {
#if defined(ALC_SOFT_loopback)
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "this OpenAL has no loopback device";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) {
    error = "this OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* device = open(nullptr);
  if (!device) {
    error = "cannot open OpenAL's loopback device";
    return nullptr;
  }
  // Float output: the 16-bit conversion is ours, without the dither OpenAL Soft would add to
  // 16-bit output (it turns silence into noise, and the tests need silence to be silent).
  if (!supported(device, kAudioRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    error = "OpenAL's loopback device cannot mix float stereo";
    alcCloseDevice(device);
    return nullptr;
  }
  std::vector<ALCint> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, kAudioRate};
#if defined(ALC_HRTF_SOFT)
  attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
#endif
#if defined(ALC_OUTPUT_LIMITER_SOFT)
  // The mixer keeps the sum below full scale; a limiter would only change the levels it chose.
  attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
#endif
  attributes.push_back(0);
  return Finish(device, attributes.data(), true, render, voices, error);
#else
  (void)voices;
  error = "this build has no loopback audio device";
  return nullptr;
#endif
}

}  // namespace heist
