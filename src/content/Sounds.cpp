#include "content/Sounds.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

namespace heist {

namespace {

// ---- a small vocabulary for writing sounds -------------------------------------------------

Envelope Pluck(float decay, float release = 0.05f) { return {0.003f, decay, 0.0f, release}; }
Envelope Held(float attack, float sustain, float release) { return {attack, 0.05f, sustain, release}; }

// A plucked tone (no sustain) rings for its whole decay, however short its length is written.
Tone Osc(Wave wave, float at, float length, float pitch, float volume, Envelope envelope) {
  if (envelope.sustain <= 0.0f) length = std::max(length, envelope.attack + envelope.decay);
  Tone t;
  t.wave = wave;
  t.at = at;
  t.length = length;
  t.pitch = pitch;
  t.volume = volume;
  t.envelope = envelope;
  return t;
}

Tone Slide(Tone t, float to) {
  t.slideTo = to;
  return t;
}

Tone Soft(Tone t, float tone) {
  t.tone = tone;
  return t;
}

Tone Duty(Tone t, float duty) {
  t.duty = duty;
  return t;
}

Tone Pan(Tone t, float pan) {
  t.pan = pan;
  return t;
}

// Thins out everything below `hz`: with Soft, a band.
Tone Thin(Tone t, float hz) {
  t.highPass = hz;
  return t;
}

// Noise; `rate` is how fast it changes (lower is duller), `tone` its low-pass.
Tone Hiss(float at, float length, float rate, float tone, float volume, Envelope envelope, std::uint32_t seed) {
  Tone t = Osc(Wave::Noise, at, length, rate, volume, envelope);
  t.tone = tone;
  t.seed = seed;
  return t;
}

// "C4", "F#3", "Bb5" in Hz (A4 = 440).
float Note(const std::string& name) {
  static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::invalid_argument("note " + name);
  int semis = kOffsets[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++semis, ++i;
  else if (name[i] == 'b') --semis, ++i;
  const int octave = std::stoi(name.substr(i));
  return Semitones(440.0f, static_cast<float>((octave - 4) * 12 + semis - 9));
}

// A line of music on a grid: each word is a note ("E4"), the voice's own pitch ("x", for drums),
// a rest (".") or holds the note before ("-"). Tones are added to `out` from `at` seconds, one
// word per `step` seconds.
void Line(std::vector<Tone>& out, const std::string& words, float at, float step, const Tone& voice) {
  std::istringstream in(words);
  std::string w;
  int i = 0;
  std::size_t last = 0;  // 1 + the index of the note a "-" holds; 0 after a rest
  while (in >> w) {
    if (w == "-") {
      if (last) out[last - 1].length += step;
    } else if (w == ".") {
      last = 0;
    } else {
      Tone t = voice;
      t.at = at + static_cast<float>(i) * step;
      if (w != "x") t.pitch = Note(w);
      out.push_back(t);
      last = out.size();
    }
    ++i;
  }
}

// The same words, `times` times over, `span` seconds apart.
void Repeat(std::vector<Tone>& out, const std::string& words, float at, float step, const Tone& voice, int times,
            float span) {
  for (int n = 0; n < times; ++n) Line(out, words, at + static_cast<float>(n) * span, step, voice);
}

// ---- the effects -----------------------------------------------------------------------------

SoundDesign ItemArrive() {
  // A bright pluck with a little body under it; the listener raises it along a run of pickups.
  return {"item", {Slide(Osc(Wave::Sine, 0, 0.02f, 880, 0.42f, Pluck(0.13f, 0.04f)), 990),
                   Soft(Slide(Duty(Osc(Wave::Square, 0, 0.02f, 880, 0.2f, Pluck(0.07f, 0.03f)), 0.25f), 990), 0.4f),
                   Soft(Osc(Wave::Triangle, 0, 0.02f, 1760, 0.16f, Pluck(0.06f, 0.03f)), 0.7f)}};
}

SoundDesign PocketItem() {
  // Two notes up and a sparkle: a whole pocket at once.
  return {"pocket", {Soft(Duty(Osc(Wave::Square, 0, 0.05f, Note("E5"), 0.22f, Pluck(0.08f)), 0.25f), 0.5f),
                     Soft(Duty(Osc(Wave::Square, 0.07f, 0.1f, Note("B5"), 0.24f, Pluck(0.2f, 0.1f)), 0.25f), 0.5f),
                     Osc(Wave::Sine, 0.07f, 0.1f, Note("B6"), 0.14f, Pluck(0.25f, 0.1f)),
                     Osc(Wave::Sine, 0, 0.05f, Note("E4"), 0.22f, Pluck(0.12f))}};
}

// The knock of two bodies meeting, for both fight outcomes: a short band of noise and a thump.
void Punch(std::vector<Tone>& out, std::uint32_t seed) {
  out.push_back(Thin(Hiss(0, 0.03f, 9000, 0.45f, 0.34f, Pluck(0.06f), seed), 300));
  out.push_back(Slide(Osc(Wave::Sine, 0, 0.05f, 170, 0.36f, Pluck(0.1f)), 70));
}

SoundDesign FightWon() {
  // A punch, then a bright major arpeggio leaping up: the loot is yours.
  SoundDesign d{"fight-won", {}};
  Punch(d.tones, 11);
  const Tone lead = Soft(Duty(Osc(Wave::Square, 0, 0.04f, 0, 0.2f, Pluck(0.09f, 0.04f)), 0.25f), 0.55f);
  Line(d.tones, "C5 E5 G5 C6", 0.05f, 0.055f, lead);
  d.tones.back().envelope = Pluck(0.22f, 0.08f);
  d.tones.push_back(Osc(Wave::Sine, 0.215f, 0.02f, Note("G6"), 0.1f, Pluck(0.2f, 0.08f)));
  return d;
}

SoundDesign Robbed() {
  // A thump, then a dull minor line sinking down and a deflating wail: the loot is gone.
  SoundDesign d{"robbed", {}};
  Punch(d.tones, 12);
  const Tone lead = Soft(Osc(Wave::Saw, 0, 0.07f, 0, 0.24f, Held(0.01f, 0.7f, 0.05f)), 0.22f);
  Line(d.tones, "G4 Eb4 C4", 0.05f, 0.09f, lead);
  d.tones.back().length = 0.16f;
  d.tones.back().slideTo = Note("G3");
  d.tones.back().envelope.release = 0.1f;
  d.tones.push_back(Soft(Slide(Osc(Wave::Triangle, 0.05f, 0.34f, Note("C3"), 0.22f, Held(0.02f, 0.8f, 0.1f)), Note("G2")),
                         0.6f));
  return d;
}

SoundDesign Scuffle() {
  // Somebody else's fight: two dull knocks.
  return {"scuffle", {Hiss(0, 0.03f, 5000, 0.25f, 0.34f, Pluck(0.05f), 13),
                      Slide(Osc(Wave::Sine, 0, 0.04f, 180, 0.3f, Pluck(0.08f)), 80),
                      Hiss(0.09f, 0.03f, 4000, 0.25f, 0.26f, Pluck(0.05f), 14)}};
}

SoundDesign Bump() {
  // Two characters touch and nobody loses: a soft, round knock.
  return {"bump", {Slide(Osc(Wave::Sine, 0, 0.03f, 210, 0.3f, Pluck(0.07f, 0.03f)), 130),
                   Soft(Osc(Wave::Triangle, 0, 0.02f, 420, 0.1f, Pluck(0.04f, 0.02f)), 0.4f)}};
}

SoundDesign Stun() {
  // Birdies: three little falling chirps.
  SoundDesign d{"stun", {}};
  const float pitches[] = {1900, 1600, 1800};
  for (int i = 0; i < 3; ++i)
    d.tones.push_back(Slide(Osc(Wave::Sine, 0.11f * static_cast<float>(i), 0.07f, pitches[i], 0.3f,
                                Held(0.005f, 0.8f, 0.04f)),
                            pitches[i] * 0.7f));
  return d;
}

SoundDesign ContainerBreak() {
  // A low thud, a crack and a few wooden knocks.
  return {"container", {Slide(Osc(Wave::Sine, 0, 0.06f, 140, 0.38f, Pluck(0.16f)), 50),
                        Hiss(0, 0.05f, 12000, 0.3f, 0.38f, Pluck(0.12f, 0.06f), 21),
                        Soft(Osc(Wave::Triangle, 0.05f, 0.02f, 420, 0.2f, Pluck(0.05f)), 0.6f),
                        Soft(Osc(Wave::Triangle, 0.11f, 0.02f, 360, 0.16f, Pluck(0.05f)), 0.6f),
                        Soft(Osc(Wave::Triangle, 0.16f, 0.02f, 470, 0.12f, Pluck(0.04f)), 0.6f)}};
}

SoundDesign GlassShatter() {
  // A crack in the bright band (no rumble under it, no fizz above it) and the pings of a few
  // falling shards, over in a quarter of a second.
  SoundDesign d{"glass", {Thin(Hiss(0, 0.02f, 14000, 0.3f, 0.5f, Pluck(0.11f, 0.05f), 31), 2400),
                          Thin(Hiss(0, 0.01f, 9000, 0.3f, 0.3f, Pluck(0.04f), 32), 1000)}};
  const float pings[][2] = {{0.01f, 3150}, {0.04f, 4400}, {0.07f, 2650}, {0.11f, 3900}, {0.15f, 3400}};
  for (const auto& p : pings) d.tones.push_back(Osc(Wave::Sine, p[0], 0.01f, p[1], 0.13f, Pluck(0.07f, 0.03f)));
  return d;
}

SoundDesign Coin() {
  // The classic: a short note and a longer one a fourth up.
  return {"coin", {Soft(Osc(Wave::Square, 0, 0.045f, Note("B5"), 0.38f, Held(0.002f, 0.9f, 0.01f)), 0.6f),
                   Soft(Osc(Wave::Square, 0.05f, 0.02f, Note("E6"), 0.38f, Pluck(0.22f, 0.05f)), 0.6f)}};
}

SoundDesign Tick(const char* name, float pitch, float length) {
  return {name, {Osc(Wave::Sine, 0, 0.01f, pitch, 0.36f, Pluck(length, 0.02f)),
                   Hiss(0, 0.004f, 30000, 0.8f, 0.12f, Pluck(0.01f, 0.005f), 41)}};
}

SoundDesign RoundStart() {
  // "Go!": a quick rising triad.
  SoundDesign d{"round-start", {}};
  Line(d.tones, "C5 E5 G5 C6", 0, 0.06f, Soft(Duty(Osc(Wave::Square, 0, 0.05f, 0, 0.26f, Pluck(0.1f, 0.06f)), 0.25f), 0.5f));
  d.tones.back().envelope = Pluck(0.3f, 0.1f);
  return d;
}

SoundDesign RoundEnd() {
  // A referee's whistle: two close high tones beating against each other.
  return {"round-end", {Osc(Wave::Sine, 0, 0.24f, 2050, 0.22f, Held(0.01f, 0.9f, 0.05f)),
                        Osc(Wave::Sine, 0, 0.24f, 2110, 0.16f, Held(0.01f, 0.9f, 0.05f)),
                        Hiss(0, 0.24f, 30000, 0.15f, 0.06f, Held(0.01f, 0.9f, 0.05f), 51)}};
}

SoundDesign WinJingle() {
  SoundDesign d{"win", {}};
  const Tone lead = Soft(Duty(Osc(Wave::Square, 0, 0.09f, 0, 0.2f, Held(0.005f, 0.6f, 0.06f)), 0.25f), 0.55f);
  Line(d.tones, "C5 E5 G5 C6 . G5 C6 - - -", 0, 0.1f, lead);
  const Tone bass = Osc(Wave::Triangle, 0, 0.09f, 0, 0.3f, Held(0.005f, 0.7f, 0.08f));
  Line(d.tones, "C3 . G3 . C3 . . C4 - - -", 0, 0.1f, bass);
  Line(d.tones, "E6", 0.6f, 0.4f, Osc(Wave::Sine, 0, 0.3f, 0, 0.12f, Pluck(0.5f, 0.2f)));
  return d;
}

SoundDesign LoseJingle() {
  SoundDesign d{"lose", {}};
  const Tone lead = Soft(Osc(Wave::Saw, 0, 0.2f, 0, 0.2f, Held(0.01f, 0.7f, 0.1f)), 0.3f);
  Line(d.tones, "G4 - F#4 - F4 - E4 - - -", 0, 0.12f, lead);
  Line(d.tones, "C3 - B2 - Bb2 - A2 - - -", 0, 0.12f, Osc(Wave::Triangle, 0, 0.2f, 0, 0.3f, Held(0.01f, 0.7f, 0.12f)));
  return d;
}

SoundDesign Tap() {
  return {"tap", {Slide(Osc(Wave::Sine, 0, 0.012f, 1500, 0.3f, Pluck(0.03f, 0.01f)), 900)}};
}

// ---- the music -------------------------------------------------------------------------------

SoundDesign RoundMusic() {
  // Four bars at 132 beats a minute, on eighths: a driving bass and a kick in the middle, a
  // plucked arpeggio on the left answered by its echo on the right, hats to the right.
  const float eighth = 60.0f / 132.0f / 2.0f, bar = eighth * 8.0f;
  SoundDesign d{"round-music", {}, bar * 4.0f};
  const Tone bass = Soft(Osc(Wave::Triangle, 0, eighth * 0.6f, 0, 0.3f, Held(0.005f, 0.7f, 0.04f)), 0.8f);
  Line(d.tones, "A2 A2 A3 A2 A2 A2 G2 A2  F2 F2 F3 F2 F2 F2 E2 F2  C3 C3 C4 C3 C3 C3 B2 C3  G2 G2 G3 G2 G2 G2 A2 B2",
       0, eighth, bass);
  const char* arpeggio =
      "A4 C5 E5 A5 E5 C5 A4 C5  F4 A4 C5 F5 C5 A4 F4 A4  C5 E5 G5 C6 G5 E5 C5 E5  G4 B4 D5 G5 D5 B4 G4 B4";
  const Tone arp = Soft(Duty(Osc(Wave::Square, 0, eighth * 0.3f, 0, 0.11f, Pluck(0.1f, 0.03f)), 0.25f), 0.35f);
  Line(d.tones, arpeggio, 0, eighth, Pan(arp, -0.6f));
  Tone echo = Pan(arp, 0.6f);
  echo.volume *= 0.55f;
  echo.tone = 0.25f;
  Line(d.tones, arpeggio, eighth * 1.5f, eighth, echo);  // a dotted eighth behind; the last notes wrap round
  Repeat(d.tones, ". x . x . x . x", 0, eighth, Pan(Hiss(0, 0.01f, 44100, 0.9f, 0.08f, Pluck(0.03f, 0.01f), 61), 0.45f),
         4, bar);
  Repeat(d.tones, "x . . . x . . .", 0, eighth, Slide(Osc(Wave::Sine, 0, 0.03f, 130, 0.22f, Pluck(0.1f)), 55), 4, bar);
  return d;
}

SoundDesign ScreensMusic() {
  // Four slow bars at 84 beats a minute: soft chords spread from left to right, a walking bass in
  // the middle and a music box on the right, echoed on the left.
  const float beat = 60.0f / 84.0f, bar = beat * 4.0f;
  SoundDesign d{"screens-music", {}, bar * 4.0f};
  const Tone pad = Soft(Osc(Wave::Triangle, 0, bar * 0.9f, 0, 0.07f, Held(0.25f, 0.8f, 0.4f)), 0.3f);
  const char* chords[] = {"C4 . . . A3 . . . F3 . . . G3", "E4 . . . C4 . . . A3 . . . B3", "G4 . . . E4 . . . C4 . . . D4"};
  const float spread[] = {-0.6f, 0.0f, 0.6f};
  for (int i = 0; i < 3; ++i) Line(d.tones, chords[i], 0, beat, Pan(pad, spread[i]));
  const Tone bass = Osc(Wave::Sine, 0, beat * 0.8f, 0, 0.22f, Held(0.02f, 0.6f, 0.15f));
  Line(d.tones, "C2 . G2 . A2 . E2 . F2 . C2 . G2 . B2 .", 0, beat, bass);
  const char* tune = "E5 . G5 . . . C6 . . . A5 . . . E5 .  F5 . A5 . . . C6 . D6 . . . B5 . . .";
  const Tone bell = Osc(Wave::Sine, 0, 0.02f, 0, 0.11f, Pluck(0.6f, 0.2f));
  Line(d.tones, tune, 0, beat / 2.0f, Pan(bell, 0.5f));
  Tone echo = Pan(bell, -0.5f);
  echo.volume *= 0.5f;
  Line(d.tones, tune, beat * 0.75f, beat / 2.0f, echo);
  return d;
}

}  // namespace

SoundSheet GameSounds() {
  SoundSheet s;
  s[Cue::ItemArrive] = ItemArrive();
  s[Cue::PocketItem] = PocketItem();
  s[Cue::FightWon] = FightWon();
  s[Cue::Robbed] = Robbed();
  s[Cue::Scuffle] = Scuffle();
  s[Cue::Bump] = Bump();
  s[Cue::Stun] = Stun();
  s[Cue::ContainerBreak] = ContainerBreak();
  s[Cue::GlassShatter] = GlassShatter();
  s[Cue::Coin] = Coin();
  s[Cue::Tick] = Tick("tick", 1000, 0.05f);
  s[Cue::LastTick] = Tick("last-tick", 1500, 0.12f);
  s[Cue::RoundStart] = RoundStart();
  s[Cue::RoundEnd] = RoundEnd();
  s[Cue::WinJingle] = WinJingle();
  s[Cue::LoseJingle] = LoseJingle();
  s[Cue::Tap] = Tap();
  s[Cue::RoundMusic] = RoundMusic();
  s[Cue::ScreensMusic] = ScreensMusic();
  // Within a room a sound keeps its level; across the hub it fades out.
  s.mix.hearing = {5.0f, 32.0f, 0.6f};
  s.mix.effects = 1.0f;
  s.mix.music = 0.72f;
  s.mix.others = 0.7f;
  return s;
}

}  // namespace heist
