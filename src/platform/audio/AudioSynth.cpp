/*
 * Turns a list of tones into 16-bit samples with a table of the peaks still to come. RenderSound
 * sizes a float buffer, RenderTone adds each tone to it in turn, and only the finished sum is
 * clamped and converted, so tones may pass full scale on the way and cancel again. The peak table
 * is then built from the converted samples, and PeakFrom looks levels up in it. Nothing is kept
 * between calls.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>

namespace heist {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level of the envelope `t` seconds into a tone held for `length` seconds.
float EnvelopeAt(const Envelope& e, float length, float t) {
  // Zero attack or decay is safe, as its branch is then not entered for t from 0 up. With attack
  // 0.004, decay 0.06 and sustain 0.5, t = 0.034 is halfway down the decay: 0.75.
  auto held = [&](float s) {
    if (s < e.attack) return e.attack > 0.0f ? s / e.attack : 1.0f;
    s -= e.attack;
    if (s < e.decay) return 1.0f - (1.0f - e.sustain) * (s / e.decay);
    return e.sustain;
  };
  if (t < length) return held(t);
  // The release falls from the level actually reached, so a tone shorter than its attack does not
  // jump: length 0.002 with attack 0.004 releases from 0.5.
  const float from = held(length);
  const float r = t - length;
  if (e.release <= 0.0f || r >= e.release) return 0.0f;
  return from * (1.0f - r / e.release);
}

// Band-limits the jumps of square and saw waves (polyBLEP), which would otherwise alias into
// a harsh buzz at high pitches.
double Blep(double phase, double step) {
  // Within one step after the wrap the correction runs from -1 to 0, and within one step before it
  // from 0 to 1; elsewhere it is 0.
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// A state of 0 would stay 0 for ever, so RenderTone replaces seed 0 with 1.
struct Noise {
  std::uint32_t state;
  float Next() {
    // xorshift32: our own, so the noise is the same with every standard library
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// `mix` holds `channels` interleaved samples a frame.
void RenderTone(const Tone& tone, std::vector<float>& mix, int channels, bool wrap) {
  const float length = std::max(tone.length, 0.0f);
  const float release = std::max(tone.envelope.release, 0.0f);
  const long first = std::lround(std::max(tone.at, 0.0f) * kAudioRate);
  const long count = std::lround((length + release) * kAudioRate);
  const long size = static_cast<long>(mix.size()) / channels;
  if (size == 0 || count <= 0) return;
  // The floor of 1 Hz keeps the ratio's division finite. A slide from 440 to 880 has ratio 2 and
  // passes about 622 Hz halfway.
  const double pitch = std::max(tone.pitch, 1.0f);
  const double ratio = tone.slideTo > 0.0f ? tone.slideTo / pitch : 1.0;
  Noise noise{tone.seed ? tone.seed : 1u};
  float held = 0.0f;
  // The noise clock starts full so that the very first sample draws a value instead of holding 0.
  double phase = 0.0, noiseClock = 1.0;
  float filtered = 0.0f, lowLast = 0.0f, high = 0.0f;
  const float pole = std::clamp(tone.tone, 0.001f, 1.0f);
  // One-pole high-pass: y += x - x' then leaks toward 0 at the cut-off's rate.
  const float leak = tone.highPass > 0.0f
                         ? static_cast<float>(std::exp(-kTwoPi * std::min(tone.highPass, 20000.0f) / kAudioRate))
                         : 0.0f;
  const float pan = std::clamp(std::isfinite(tone.pan) ? tone.pan : 0.0f, -1.0f, 1.0f);
  // Pan 0.5 gives left 0.5 and right 1.
  const float side[2] = {std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)};
  for (long i = 0; i < count; ++i) {
    long at = first + i;
    if (at >= size) {
      if (!wrap) break;
      at %= size;  // a loop's tails ring on into its start, so the seam is not heard
    }
    const float t = static_cast<float>(i) / kAudioRate;
    // Capped at 1, so the release rings on at the slide's final pitch.
    const double slide = length > 0.0f ? std::min(t / length, 1.0f) : 1.0;
    const double hz = ratio == 1.0 ? pitch : pitch * std::pow(ratio, slide);
    // At most half a period per sample, which also lets the single subtraction below keep the
    // phase under 1.
    const double step = std::min(hz / kAudioRate, 0.5);
    float raw = 0.0f;
    switch (tone.wave) {
      case Wave::Sine: raw = static_cast<float>(std::sin(kTwoPi * phase)); break;
      case Wave::Triangle: raw = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5)); break;
      case Wave::Square: {
        const double duty = std::clamp(static_cast<double>(tone.duty), 0.05, 0.95);
        double v = phase < duty ? 1.0 : -1.0;
        v += Blep(phase, step);
        // The falling edge is at `duty`, so the phase is shifted to wrap there: with duty 0.25,
        // phase 0.25 becomes 0.
        v -= Blep(std::fmod(phase + 1.0 - duty, 1.0), step);
        raw = static_cast<float>(v);
        break;
      }
      case Wave::Saw: raw = static_cast<float>(2.0 * phase - 1.0 - Blep(phase, step)); break;
      case Wave::Noise:
        noiseClock += hz / kAudioRate;
        if (noiseClock >= 1.0) {
          // Drops whole periods too, since noise pitched above the sample rate can pass several in
          // one sample.
          noiseClock -= std::floor(noiseClock);
          held = noise.Next();
        }
        raw = held;
        break;
    }
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
    filtered += pole * (raw - filtered);
    float out = filtered;
    if (tone.highPass > 0.0f) {
      high = leak * (high + filtered - lowLast);
      lowLast = filtered;
      out = high;
    }
    const float level = out * tone.volume * EnvelopeAt(tone.envelope, length, t);
    const std::size_t frame = static_cast<std::size_t>(at) * static_cast<std::size_t>(channels);
    if (channels == 1) {
      mix[frame] += level;
    } else {
      mix[frame] += level * side[0];
      mix[frame + 1] += level * side[1];
    }
  }
}

}  // namespace

float Semitones(float hz, float semitones) { return hz * std::pow(2.0f, semitones / 12.0f); }

float SoundBuffer::PeakFrom(double seconds) const {
  // Written as a negation so that NaN also takes this branch and never reaches the index.
  if (!(seconds > 0.0)) return tailPeak.empty() ? 0.0f : tailPeak.front();
  const double block = seconds * kAudioRate / kBlock;
  // Compared as a double before the cast, which a huge value would overflow. 0.025 s gives 2.5, so
  // block 2, whose peak covers from 0.020 s: the answer can be early but not too low.
  if (block >= static_cast<double>(tailPeak.size())) return 0.0f;
  return tailPeak[static_cast<std::size_t>(block)];
}

SoundBuffer RenderSound(const SoundDesign& design) {
  float end = 0.0f;
  for (const Tone& t : design.tones)
    end = std::max(end, std::max(t.at, 0.0f) + std::max(t.length, 0.0f) + std::max(t.envelope.release, 0.0f));
  const bool loop = design.length > 0.0f;
  // A given length replaces the tones' own end, and whatever runs past it wraps to the start.
  if (loop) end = design.length;
  const bool stereo = std::any_of(design.tones.begin(), design.tones.end(), [](const Tone& t) { return t.pan != 0.0f; });
  const int channels = stereo ? 2 : 1;
  const auto frames = static_cast<std::size_t>(std::lround(end * kAudioRate));
  std::vector<float> mix(frames * static_cast<std::size_t>(channels), 0.0f);
  for (const Tone& t : design.tones) RenderTone(t, mix, channels, loop);

  SoundBuffer out;
  out.name = design.name;
  out.channels = channels;
  out.samples.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    out.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
  // Rounded up so a partial last block has an entry: 1000 frames make 3 blocks.
  const std::size_t blocks = (frames + SoundBuffer::kBlock - 1) / SoundBuffer::kBlock;
  out.tailPeak.assign(blocks, 0.0f);
  float peak = 0.0f;
  const auto perFrame = static_cast<std::size_t>(channels);
  // Walks backwards with a peak that is never reset, so each entry covers its block and all later
  // ones.
  for (std::size_t b = blocks; b-- > 0;) {
    const std::size_t from = b * SoundBuffer::kBlock * perFrame;
    const std::size_t to = std::min(from + SoundBuffer::kBlock * perFrame, mix.size());
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(out.samples[i]) / 32767.0f);
    out.tailPeak[b] = peak;
  }
  return out;
}

}  // namespace heist
