#pragma once
// What the game sounds like: a design for every cue and the levels they are mixed at. Content
// fills it (src/content/Sounds.cpp); the sound listener plays it.
#include <array>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSynth.h"

namespace heist {

enum class Cue {
  ItemArrive,      // an item reaches a character's pockets (pitched up along a quick run of them)
  PocketItem,      // a whole pocket's worth at once
  FightWon,        // the player robbed someone
  Robbed,          // someone robbed the player
  Scuffle,         // a fight between two others, heard from where it happened
  Bump,            // two characters touched and nobody lost anything
  Stun,
  ContainerBreak,
  GlassShatter,
  Coin,            // a coin lands in the wallet
  Tick,            // the last seconds of the round
  LastTick,        // the last of them
  RoundStart,
  RoundEnd,
  WinJingle,
  LoseJingle,
  Tap,             // an interface button
  RoundMusic,      // loops while the round runs
  ScreensMusic,    // loops on the prompt and the end screens
  Count
};
inline constexpr int kCueCount = static_cast<int>(Cue::Count);

struct SoundMix {
  float effects = 0.9f;  // the effects' volume with the player's setting on
  float music = 0.5f;    // the music's
  float others = 0.55f;  // what the other characters do, before the distance quietens it
  // Semitones of each item along a quick run of pickups (the first, the second...): up a major
  // pentatonic, holding its top note; a pickup more than runGap seconds after the last starts
  // the run again.
  std::vector<float> runSteps{0.0f, 2.0f, 4.0f, 7.0f, 9.0f, 12.0f, 14.0f, 16.0f};
  double runGap = 0.6;
  double bumpGap = 0.3;         // seconds before the same two characters bump audibly again
  float coinSpread = 0.6f;      // semitones of random difference between coins
  int tickSeconds = 5;          // the count-down ticks at this many seconds left, and each after
  double jingleDelay = 0.35;    // the end screen's jingle waits for the round-end sound
  float duckLevel = 0.25f;      // the music under a jingle
  float pauseLevel = 0.4f;      // the music under the pause menu
  Hearing hearing;
};

struct SoundSheet {
  std::array<SoundDesign, kCueCount> designs;  // an empty design is silent
  SoundMix mix;

  SoundDesign& operator[](Cue cue) { return designs[static_cast<std::size_t>(cue)]; }
  const SoundDesign& operator[](Cue cue) const { return designs[static_cast<std::size_t>(cue)]; }
};

}  // namespace heist
