// OpenAL behind AudioDevice: OpenAL Soft natively, emscripten's OpenAL (Web Audio) in the
// browser. Only AL 1.1 and the ALC basics are used, except for the loopback device, which is an
// OpenAL Soft extension and exists natively only.
#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#if !defined(__EMSCRIPTEN__) && __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioSynth.h"

namespace heist {

namespace {

// What OpenAL gives each side of a mono voice panned to the middle: OpenAL Soft's stereo panning
// (measured on 1.19), Web Audio's equal-power panner. The listener's gain makes up for it, so a
// centred voice reaches each side at its buffer's level and a stereo one (taken back down by as
// much) at its own.
#if defined(__EMSCRIPTEN__)
constexpr float kCentre = 0.7071f;
#else
constexpr float kCentre = 0.5956f;
#endif

class OpenALDevice final : public AudioDevice {
 public:
  OpenALDevice(ALCdevice* device, ALCcontext* context, bool loopback, void (*render)(ALCdevice*, ALCvoid*, ALCsizei))
      : device_(device), context_(context), loopback_(loopback), render_(render) {
#if defined(AL_DIRECT_CHANNELS_SOFT)
    Current();
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
#endif
  }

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
    sourceStereo_.assign(sources_.size(), false);
    return true;
  }

  int AddBuffer(const SoundBuffer& buffer) override {
    Current();
    ALuint b = 0;
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return -1;
    // An empty buffer would be refused by some implementations: one silent sample instead.
    static const std::int16_t kSilence = 0;
    const bool stereo = buffer.channels == 2 && !buffer.samples.empty();
    const std::int16_t* data = buffer.samples.empty() ? &kSilence : buffer.samples.data();
    const std::size_t count = std::max<std::size_t>(buffer.samples.size(), 1);
    alBufferData(b, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data,
                 static_cast<ALsizei>(count * sizeof(std::int16_t)), kAudioRate);
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &b);
      return -1;
    }
    buffers_.push_back(b);
    stereo_.push_back(stereo);
    return static_cast<int>(buffers_.size()) - 1;
  }

  void Start(int voice, const VoiceStart& start) override {
    const ALuint s = Source(voice);
    if (!s || start.buffer < 0 || start.buffer >= static_cast<int>(buffers_.size())) return;
    Current();
    alSourceStop(s);
    const bool stereo = stereo_[static_cast<std::size_t>(start.buffer)];
    sourceStereo_[static_cast<std::size_t>(voice)] = stereo;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffers_[static_cast<std::size_t>(start.buffer)]));
    alSourcef(s, AL_GAIN, SourceGain(voice, start.gain));
    alSourcef(s, AL_PITCH, start.pitch);
    alSourcei(s, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
#if defined(AL_DIRECT_CHANNELS_SOFT)
    // A stereo sound's sides go straight to the speakers' (OpenAL Soft would otherwise place
    // them as two virtual speakers and blur them into each other).
    if (directChannels_)
      alSourcei(s, AL_DIRECT_CHANNELS_SOFT, stereo ? AL_TRUE : AL_FALSE);
#endif
    // A direction on the listener's horizon: the pan, with the sound kept in front.
    const float pan = std::clamp(start.pan, -1.0f, 1.0f);
    alSource3f(s, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    alSourcePlay(s);
  }

  void SetGain(int voice, float gain) override {
    if (const ALuint s = Source(voice)) {
      Current();
      alSourcef(s, AL_GAIN, SourceGain(voice, gain));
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
    // After the limiter, which holds the samples at full scale: the margin for the peaks between.
    for (int i = 0; i < frames * 2; ++i) out[i] *= kOutputCeiling;
    return true;
  }

  int LatencyFrames() const override {
#if defined(ALC_DEVICE_LATENCY_SOFT)
    if (!loopback_ || !alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) return 0;
    auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
    if (!get) return 0;
    ALCint64SOFT nanoseconds = 0;
    get(device_, ALC_DEVICE_LATENCY_SOFT, 1, &nanoseconds);
    return static_cast<int>(std::llround(static_cast<double>(nanoseconds) * kAudioRate / 1e9));
#else
    return 0;
#endif
  }

 private:
  void Current() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  float SourceGain(int voice, float gain) const {
    return sourceStereo_[static_cast<std::size_t>(voice)] ? gain * kCentre : gain;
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
  std::vector<bool> stereo_;        // per buffer
  std::vector<bool> sourceStereo_;  // per voice: what it plays now
#if defined(AL_DIRECT_CHANNELS_SOFT)
  bool directChannels_ = false;
#endif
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
  alListenerf(AL_GAIN, 1.0f / kCentre);
  return out;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenPlaybackDevice(int voices, std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no audio output device";
    return nullptr;
  }
#if defined(ALC_OUTPUT_LIMITER_SOFT)
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#else
  const ALCint* attributes = nullptr;
#endif
  std::unique_ptr<AudioDevice> out = Finish(device, attributes, false, nullptr, voices, error);
  if (!out) return out;
#if defined(__EMSCRIPTEN__)
  // emscripten's OpenAL has no limiter: the page puts a compressor on the context's output and
  // sets the level into it (web/module-pre.js).
  EM_ASM({ Module.heistMasterAudio($0); }, kOutputCeiling / kCentre);
#else
  // Before OpenAL Soft's limiter, which holds the device's samples at full scale.
  alListenerf(AL_GAIN, kOutputCeiling / kCentre);
#endif
  return out;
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
  // Holds the samples at full scale when many sounds stack; Render trims after it.
  attributes.insert(attributes.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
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
