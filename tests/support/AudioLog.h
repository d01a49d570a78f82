#pragma once
// A stand-in audio device that writes down what the mixer asks of it, and a reader for the WAV
// files --audio writes.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSynth.h"

namespace heist::test {

struct AudioLog {
  struct Start {
    int voice;
    VoiceStart start;
  };
  std::vector<std::string> buffers;  // names, in the order added
  std::vector<Start> starts;
  std::vector<int> stops;
  std::map<int, float> gain;         // each voice's last gain (from its start or a change)
  std::map<int, std::vector<float>> gains;  // every gain each voice was given, in order

  // How many starts played the named buffer.
  int Started(const std::string& name) const {
    int n = 0;
    for (const Start& s : starts) n += buffers.at(static_cast<std::size_t>(s.start.buffer)) == name ? 1 : 0;
    return n;
  }
  const Start* Last(const std::string& name) const {
    for (auto it = starts.rbegin(); it != starts.rend(); ++it)
      if (buffers.at(static_cast<std::size_t>(it->start.buffer)) == name) return &*it;
    return nullptr;
  }
};

class LoggingAudioDevice final : public AudioDevice {
 public:
  explicit LoggingAudioDevice(AudioLog& log) : log_(log) {}
  int AddBuffer(const SoundBuffer& b) override {
    log_.buffers.push_back(b.name);
    return static_cast<int>(log_.buffers.size()) - 1;
  }
  void Start(int voice, const VoiceStart& s) override {
    log_.starts.push_back({voice, s});
    log_.gain[voice] = s.gain;
    log_.gains[voice].push_back(s.gain);
  }
  void SetGain(int voice, float g) override {
    log_.gain[voice] = g;
    log_.gains[voice].push_back(g);
  }
  void Stop(int voice) override {
    log_.stops.push_back(voice);
    log_.gain[voice] = 0.0f;
  }

 private:
  AudioLog& log_;
};

// A 16-bit PCM WAV as --audio writes it: the canonical 44-byte header, then the samples.
struct Wav {
  bool ok = false;
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;  // interleaved

  std::int64_t Frames() const { return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0; }
  // Left plus right of one frame, as a float (full scale 1 per channel).
  float Mono(std::int64_t frame) const {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) sum += samples[static_cast<std::size_t>(frame * channels + c)] / 32767.0f;
    return sum;
  }
};

inline Wav ReadWav(const std::string& path) {
  Wav w;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 44) return w;
  auto u32 = [&](std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24; };
  auto u16 = [&](std::size_t at) { return static_cast<int>(b[at] | b[at + 1] << 8); };
  if (std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data")
    return w;
  w.format = u16(20);
  w.channels = u16(22);
  w.rate = static_cast<int>(u32(24));
  w.bits = u16(34);
  const std::uint32_t bytes = u32(40);
  if (u32(4) != 36 + bytes || b.size() != 44 + static_cast<std::size_t>(bytes)) return w;
  w.samples.resize(bytes / 2);
  for (std::size_t i = 0; i < w.samples.size(); ++i)
    w.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(44 + 2 * i)));
  w.ok = true;
  return w;
}

}  // namespace heist::test
