/*
 * Books sounds onto the device's numbered voices, using the interface clock rather than the device
 * to decide what is still playing. Effects go through Play to StartEffect, which fits them into
 * the headroom left by the music and the other effects; music crossfades between its slots, moved
 * on by UpdateMusic. BeginFrame drives it once per frame: it renders the time gone by, frees ended
 * voices, starts delayed effects, then steps the music. Without a device the same bookkeeping runs
 * silently.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/WavWriter.h"

namespace heist {

namespace {

constexpr int kVoices = AudioService::kEffectVoices + AudioService::kMusicVoices;
constexpr int kRenderChunk = 1024;   // frames per loopback render
constexpr float kDuckIn = 0.08f;     // seconds for the music to drop under a jingle
constexpr float kDuckOut = 0.5f;     // and to come back after it
constexpr float kGainStep = 0.002f;  // smaller gain changes are not sent to the device

// Effects take the first device slots, so an effect's index is its slot number, and music follows
// them.
int MusicSlot(int i) { return AudioService::kEffectVoices + i; }

}  // namespace

AudioService::AudioService() = default;

AudioService::~AudioService() {
  // Has to come before the device goes: the closing render still mixes through it.
  FinishRecording();
  device_.reset();
}

// ---- devices ---------------------------------------------------------------------------------

void AudioService::OpenPlayback() {
  std::string error;
  std::unique_ptr<AudioDevice> device = OpenPlaybackDevice(kVoices, error);
  if (!device) {
    Log::Info("audio: {}; playing silent", error);
    return;
  }
  UseDevice(std::move(device));
}

void AudioService::RecordTo(const std::string& wavPath) {
  std::string error;
  std::unique_ptr<AudioDevice> device = OpenLoopbackDevice(kVoices, error);
  // Thrown before UseDevice, so a failure leaves the current device and its voices as they were.
  if (!device) throw std::runtime_error("--audio: " + error);
  auto file = std::make_unique<WavWriter>(wavPath, 2, kAudioRate);
  UseDevice(std::move(device));
  recording_ = std::move(file);
  recorded_ = {};
  // Counts frames from clock zero, not from this call, so the first Render makes up all the time
  // the clock already shows.
  streamed_ = 0;
  latency_ = std::max(device_->LatencyFrames(), 0);
}

bool AudioService::FinishRecording() {
  if (!recording_) return true;
  Render(Now(), true);
  const bool ok = recording_->Close();
  recording_.reset();
  if (!ok) Log::Error("audio: the recording could not be written completely");
  return ok;
}

void AudioService::UseDevice(std::unique_ptr<AudioDevice> device) {
  device_ = std::move(device);
  // The old bookings refer to slots of the device just replaced.
  for (Voice& v : effects_) v = {};
  for (MusicVoice& m : musicVoices_) m = {};
  // Runs parallel to buffers_: the same index gives a sound's number on the device, or -1 when it
  // has none. Sound numbers therefore survive a change of device.
  deviceBuffers_.assign(buffers_.size(), -1);
  if (!device_) return;
  for (std::size_t i = 0; i < buffers_.size(); ++i) deviceBuffers_[i] = device_->AddBuffer(buffers_[i]);
}

void AudioService::Suspend(bool suspended) {
  if (device_) device_->Suspend(suspended);
}

// ---- sounds ----------------------------------------------------------------------------------

int AudioService::Load(const SoundDesign& design) {
  buffers_.push_back(RenderSound(design));
  deviceBuffers_.push_back(device_ ? device_->AddBuffer(buffers_.back()) : -1);
  return static_cast<int>(buffers_.size()) - 1;
}

const SoundBuffer* AudioService::Buffer(int sound) const {
  return sound >= 0 && sound < static_cast<int>(buffers_.size()) ? &buffers_[static_cast<std::size_t>(sound)] : nullptr;
}

std::size_t AudioService::BufferBytes() const {
  std::size_t bytes = 0;
  for (const SoundBuffer& b : buffers_) bytes += b.Bytes();
  return bytes;
}

// ---- placing ---------------------------------------------------------------------------------

float AudioService::Loudness(Vec3 at) const {
  const float d = glm::length(at - listener_);
  if (!std::isfinite(d)) return 0.0f;
  if (d <= hearing_.full) return 1.0f;
  if (d >= hearing_.silent) return 0.0f;
  // Falls off as 1/distance, and fades to nothing at the edge instead of stopping there.
  const float edge = 1.0f - (d - hearing_.full) / (hearing_.silent - hearing_.full);
  // With full 5 and silent 25, a sound 10 away has edge 1 - 5/20 = 0.75 and loudness 5/10 * 0.75 =
  // 0.375.
  return hearing_.full / d * edge;
}

float AudioService::Pan(Vec3 at) const {
  const Vec3 d = at - listener_;
  const float across = std::sqrt(d.x * d.x + d.z * d.z);
  if (!std::isfinite(across) || across < 1e-3f) return 0.0f;
  // Dividing by at least hearing_.full narrows the pan close to the listener, so a sound passing
  // by does not flip sides. With full 5, one unit to the right gives 0.2 of hearing_.pan, ten
  // units all of it.
  return std::clamp(d.x / std::max(across, hearing_.full), -1.0f, 1.0f) * hearing_.pan;
}

// ---- playing ---------------------------------------------------------------------------------

// The interface clock: the real clock, running on through a pause, as what plays does.
double AudioService::Now() const { return Engine::Exists() ? TicksToSeconds(Engine::Current().Time().InterfaceNow()) : 0.0; }

float AudioService::Load(const Voice& v, double now) const {
  if (v.sound < 0 || now >= v.endsAt) return 0.0f;
  // Elapsed time becomes a position in the buffer: 0.5 s after starting at pitch 2, the sound is
  // 1.0 s in. A voice past its loud attack thus takes less of the headroom.
  return v.gain * buffers_[static_cast<std::size_t>(v.sound)].PeakFrom((now - v.startedAt) * v.pitch);
}

float AudioService::MusicShare() const {
  // Music at its full level, whatever the fades: room is kept for it while it plays.
  if (music_ < 0) return 0.0f;
  return volume_[1] * buffers_[static_cast<std::size_t>(music_)].PeakFrom(0.0);
}

int AudioService::EffectsPlaying() const {
  const double now = Now();
  int n = 0;
  for (const Voice& v : effects_) n += v.sound >= 0 && now < v.endsAt ? 1 : 0;
  return n;
}

bool AudioService::Play(const SoundPlay& play) {
  const SoundBuffer* buffer = Buffer(play.sound);
  if (!buffer || buffer->samples.empty()) return false;
  const double now = Now();
  if (play.delay > 0.0) {
    // Gain, distance and free room are worked out when it comes due, so true here means queued,
    // and the sound may still be dropped later.
    pending_.push_back({now + play.delay, play});
    return true;
  }
  return StartEffect(play, now);
}

bool AudioService::StartEffect(const SoundPlay& play, double now) {
  const SoundBuffer& buffer = buffers_[static_cast<std::size_t>(play.sound)];
  float gain = std::clamp(play.gain, 0.0f, 1.0f) * volume_[0];
  if (play.at) gain *= Loudness(*play.at);
  // Written as a negation so that a NaN gain is refused too. An inaudible sound takes no voice and
  // is not counted as dropped.
  if (!(gain > 0.0f)) return false;
  const float pitch = std::clamp(play.pitch, 0.25f, 4.0f);
  const float peak = buffer.PeakFrom(0.0);

  // A free voice, else the one that has least left to say, if that is less than this one has.
  int slot = -1, quietSlot = -1;
  float used = 0.0f, quietest = 0.0f;
  for (int i = 0; i < kEffectVoices; ++i) {
    const Voice& v = effects_[i];
    // Ended voices are cleared only in BeginFrame, so the end time has to be checked here as well.
    if (v.sound < 0 || now >= v.endsAt) {
      if (slot < 0) slot = i;
      continue;
    }
    const float load = Load(v, now);
    used += load;
    if (quietSlot < 0 || load < quietest) {
      quietSlot = i;
      quietest = load;
    }
  }
  if (slot < 0) {
    if (quietest >= gain * peak) {
      ++dropped_;
      return false;
    }
    slot = quietSlot;
    // The voice taken over falls silent, so its share goes back into the room.
    used -= quietest;
  }
  const float room = kHeadroom - MusicShare() - used;
  if (peak > 0.0f && gain * peak > room) {
    // Turns the sound down until its peak just fits: with room 0.3 and a peak of 0.5, fit is 0.6.
    // Below kSmallestFit it is dropped instead of played too faintly.
    const float fit = room / (gain * peak);
    if (fit < kSmallestFit) {
      ++dropped_;
      return false;
    }
    gain *= fit;
  }
  Voice& v = effects_[slot];
  v.sound = play.sound;
  v.startedAt = now;
  // Pitch shortens the sound: one second at pitch 2 ends after 0.5 s. The clamp above keeps the
  // divisor at 0.25 or more.
  v.endsAt = now + buffer.Seconds() / pitch;
  v.gain = gain;
  v.pitch = pitch;
  if (device_) {
    const float pan = play.at ? Pan(*play.at) : 0.0f;
    device_->Start(slot, {deviceBuffers_[static_cast<std::size_t>(play.sound)], gain, pitch, pan, false});
  }
  return true;
}

void AudioService::PlayMusic(int sound, float fadeSeconds) {
  // An unknown number acts like a negative one: the music fades out.
  if (sound >= 0 && !Buffer(sound)) sound = -1;
  if (sound == music_) return;
  music_ = sound;
  // Level change per second: a 0.5 s fade gives 2. Without a fade, 1000 completes the change in
  // any frame of a millisecond or longer.
  const float rate = fadeSeconds > 0.0f ? 1.0f / fadeSeconds : 1000.0f;
  for (MusicVoice& m : musicVoices_) {
    m.target = 0.0f;
    m.rate = rate;
  }
  // At volume 0 the choice is only remembered in music_; SetVolume starts it once the volume
  // rises.
  if (sound < 0 || volume_[1] <= 0.0f) return;
  // A free slot takes the new loop, else the one that has faded further.
  int index = musicVoices_[0].sound < 0 ? 0
              : musicVoices_[1].sound < 0 ? 1
              : musicVoices_[1].level < musicVoices_[0].level ? 1 : 0;
  MusicVoice* take = &musicVoices_[index];
  *take = {sound, 0.0f, 1.0f, rate, 0.0f};
  // Starts at gain 0, matching the voice's own level; UpdateMusic raises both from the next frame.
  if (device_)
    device_->Start(MusicSlot(index), {deviceBuffers_[static_cast<std::size_t>(sound)], 0.0f, 1.0f, 0.0f, true});
}

void AudioService::Duck(double seconds, float level) {
  // Overlapping ducks keep the later end, but the newest level applies to all of the remaining
  // time.
  duckUntil_ = std::max(duckUntil_, Now() + seconds);
  duckLevel_ = std::clamp(level, 0.0f, 1.0f);
}

void AudioService::SetVolume(SoundCategory category, float volume) {
  volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
  const int i = category == SoundCategory::Effects ? 0 : 1;
  const float was = volume_[i];
  if (was == volume) return;
  volume_[i] = volume;
  if (category == SoundCategory::Effects) {
    // Effects already playing follow at once (they were started under the old volume).
    const double now = Now();
    for (int v = 0; v < kEffectVoices; ++v) {
      Voice& e = effects_[v];
      if (e.sound < 0 || now >= e.endsAt || was <= 0.0f) continue;  // at 0 nothing was left playing
      // Stopped rather than set to gain 0, since the rescaling below could not bring a gain back
      // from zero.
      if (volume <= 0.0f) {
        if (device_) device_->Stop(v);
        e = {};
        continue;
      }
      // The gain already contains the old volume, so it is scaled by the ratio: 0.4 under volume
      // 0.8 becomes 0.2 under 0.4.
      e.gain = std::min(e.gain * volume / was, 1.0f);
      if (device_) device_->SetGain(v, e.gain);
    }
    return;
  }
  // Other music changes need nothing here, because UpdateMusic multiplies by the volume each
  // frame. Stopping the voices leaves music_ set, so the loop can return.
  if (volume <= 0.0f) {
    StopMusicVoices();
  } else if (was <= 0.0f && music_ >= 0) {
    const int sound = music_;
    // PlayMusic returns early for the sound already in music_, so it is cleared first.
    music_ = -1;
    PlayMusic(sound);  // starts the loop again, faded in
  }
}

float AudioService::Volume(SoundCategory category) const { return volume_[category == SoundCategory::Effects ? 0 : 1]; }

void AudioService::StopMusicVoices() {
  for (int i = 0; i < kMusicVoices; ++i) {
    if (musicVoices_[i].sound >= 0 && device_) device_->Stop(MusicSlot(i));
    musicVoices_[i] = {};
  }
}

void AudioService::UpdateMusic(double now, double dt) {
  const float duckTarget = now < duckUntil_ ? duckLevel_ : 1.0f;
  // Rates are for a full swing: a duck from 1 to 0.5 takes 0.04 s, and the way back 0.25 s.
  const float duckRate = (duckTarget < duck_ ? 1.0f / kDuckIn : 1.0f / kDuckOut) * static_cast<float>(dt);
  duck_ = duck_ < duckTarget ? std::min(duck_ + duckRate, duckTarget) : std::max(duck_ - duckRate, duckTarget);
  for (int i = 0; i < kMusicVoices; ++i) {
    MusicVoice& m = musicVoices_[i];
    if (m.sound < 0) continue;
    const float step = m.rate * static_cast<float>(dt);
    m.level = m.level < m.target ? std::min(m.level + step, m.target) : std::max(m.level - step, m.target);
    // Both must be zero: a loop that has just started also has level 0, but its target is 1.
    if (m.level <= 0.0f && m.target <= 0.0f) {
      if (device_) device_->Stop(MusicSlot(i));
      m = {};
      continue;
    }
    const float gain = volume_[1] * m.level * duck_;
    // Compared with the last gain sent, so small steps add up until they count. Silence and the
    // end of a fade are sent however small the change, or the device would stay slightly off.
    if (std::abs(gain - m.sent) >= kGainStep || (gain != m.sent && (gain == 0.0f || m.level == m.target))) {
      m.sent = gain;
      if (device_) device_->SetGain(MusicSlot(i), gain);
    }
  }
}

void AudioService::Render(double now, bool flush) {
  if (!recording_ || !device_) return;
  // The device renders up to the clock, so a sound starts at its frame's time; what comes out
  // lags by the limiter's look-ahead, so the file leaves out the stream's first frames, and its
  // end renders that many more.
  const std::int64_t due = std::llround(now * kAudioRate) + (flush ? latency_ : 0);
  while (streamed_ < due) {
    const int frames = static_cast<int>(std::min<std::int64_t>(kRenderChunk, due - streamed_));
    mixed_.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
    // A failed render becomes silence, so the file keeps pace with the clock.
    if (!device_->Render(mixed_.data(), frames)) mixed_.assign(mixed_.size(), 0.0f);
    // With a latency of 1500 and chunks of 1024, the first chunk is skipped whole, the second
    // loses 476 frames and later ones nothing. streamed_ must advance before the continue below,
    // or the loop would never end.
    const int skip = static_cast<int>(std::clamp<std::int64_t>(latency_ - streamed_, 0, frames));
    streamed_ += frames;
    const int kept = frames - skip;
    if (kept <= 0) continue;
    written_.resize(static_cast<std::size_t>(kept) * 2);
    for (std::size_t i = 0; i < written_.size(); ++i) {
      const float raw = mixed_[static_cast<std::size_t>(skip) * 2 + i];
      const float x = std::isfinite(raw) ? raw : 0.0f;
      const float a = std::abs(x);
      // Overshoots are counted before the clamp, while the recorded peak stops at 1.
      if (a > 1.0f) ++recorded_.clipped;
      recorded_.peak = std::max(recorded_.peak, std::min(a, 1.0f));
      written_[i] = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    }
    recording_->Write(written_.data(), kept);
    recorded_.frames += kept;
  }
}

void AudioService::BeginFrame() {
  const double now = Now();
  // Must precede any change to the voices, or new starts and gains would sound in time already
  // past.
  Render(now);  // the time since the last frame, with what was playing in it
  for (Voice& v : effects_)
    if (v.sound >= 0 && now >= v.endsAt) v = {};
  if (!pending_.empty()) {
    // In the order they were asked for; one that comes due while these start waits its turn.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (it->due <= now) {
        due.push_back(std::move(*it));
        it = pending_.erase(it);
      } else {
        ++it;
      }
    }
    for (const Pending& p : due) StartEffect(p.play, now);
  }
  // A clock that has gone back gives a step of 0, so fades do not run in reverse.
  UpdateMusic(now, std::max(0.0, now - lastFrame_));
  lastFrame_ = now;
}

}  // namespace heist
