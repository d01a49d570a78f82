#pragma once
// The game's synthesizer. A sound is a list of tones (an oscillator or noise, an envelope, a
// pitch slide, a filter band) mixed into one 16-bit buffer, rendered once at start: mono, or
// stereo when any of its tones is panned (the music spreads its voices across the field). Nothing is downloaded
// or read from disk: every sound the game makes is described in code (src/content/Sounds.cpp).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace heist {

inline constexpr int kAudioRate = 44100;  // samples per second, buffers and devices alike

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Envelope {
  float attack = 0.004f;  // seconds from silence to the peak
  float decay = 0.06f;    // seconds from the peak down to the sustain level
  float sustain = 0.5f;   // level (of the peak) held until the tone's length is over
  float release = 0.08f;  // seconds from the sustain level to silence, after the length
};

struct Tone {
  Wave wave = Wave::Sine;
  float at = 0.0f;          // seconds into the sound
  float length = 0.1f;      // seconds of attack, decay and sustain; the release follows
  float pitch = 440.0f;     // Hz at the start (noise: the rate its value changes at)
  float slideTo = 0.0f;     // Hz reached at the end of the length, exponentially; 0 keeps the pitch
  float volume = 0.3f;      // peak level, 0..1 of full scale
  Envelope envelope;
  float duty = 0.5f;        // square: the high part of each period
  float tone = 1.0f;        // one-pole low-pass, 0..1 of the way to the raw wave each sample (1: off)
  float highPass = 0.0f;    // Hz below which a one-pole high-pass thins it (0: off); with tone, a band
  float pan = 0.0f;         // -1 left .. 1 right; the far side drops, the near one keeps its level
  std::uint32_t seed = 1;   // noise: its own sequence, so a sound renders the same everywhere
};

struct SoundDesign {
  std::string name;
  std::vector<Tone> tones;
  float length = 0.0f;  // seconds; 0 ends with the last release. A music loop gives its bars' length
};

struct SoundBuffer {
  static constexpr int kBlock = 441;  // 10 ms: the grain of the peak table

  std::string name;
  int channels = 1;                   // 2: stereo, left and right interleaved
  std::vector<std::int16_t> samples;  // kAudioRate frames of `channels` samples
  // tailPeak[i]: the loudest sample (of either side) from block i to the end, 0..1. The mixer
  // sums these to keep the voices playing together within its headroom.
  std::vector<float> tailPeak;

  std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
  double Seconds() const { return static_cast<double>(Frames()) / kAudioRate; }
  std::size_t Bytes() const { return samples.size() * sizeof(std::int16_t); }
  // Loudest level from `seconds` into the buffer to its end (0 past the end).
  float PeakFrom(double seconds) const;
};

// Renders a design. Levels that add up above full scale are clamped (a design fault, not a crash).
SoundBuffer RenderSound(const SoundDesign& design);

// Equal-tempered pitch: Hz of a note `semitones` away from `hz`.
float Semitones(float hz, float semitones);

}  // namespace heist
