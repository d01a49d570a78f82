#pragma once
// What the game sounds like: a design for every cue and the levels they are mixed at. Content
// fills it (src/content/Sounds.cpp); the sound listener plays it.
#include <array>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSynth.h"

namespace heist {

enum class Cue {
  ItemArrive,      // an item reaches the player's pockets (pitched by how full the pocket is)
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
  // Semitones of an item by its place in the pocket (the first, the second...): a rising line
  // that starts again with each pocket.
  std::vector<float> itemSteps{0.0f, 2.0f, 4.0f, 7.0f, 9.0f};
  float pocketLift = 1.0f;      // semitones higher for each full pocket carried...
  float pocketLiftMax = 6.0f;   // ...up to this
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
