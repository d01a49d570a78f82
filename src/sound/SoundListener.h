#pragma once
// SoundListener: the game's sounds, as presentation. It hears what the game already says through
// the trace's observers (scores and their causes, fights, stuns, breaks, coins, the round's start
// and end, the end screens, button taps) and reads the round timer and the player's position
// once a frame; no rule of the game calls it. Pickups rise along a quick run, timed on the
// interface clock; its random pitch differences come from the presentation stream. The player's
// settings SoundEffectsOn and MusicOn are read every frame, so a change takes effect at once,
// mid-round included.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/EngineService.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "sound/SoundSheet.h"

namespace heist {

class AudioService;
class GameManager;
class SceneObject;

class SoundListener final : public EngineService {
 public:
  ~SoundListener() override;

  // Renders the sheet's sounds into the engine's AudioService and starts listening.
  void Start(const SoundSheet& sheet);
  // The AudioService's number for a cue's sound (-1 before Start).
  int SoundOf(Cue cue) const { return sounds_[static_cast<std::size_t>(cue)]; }
  // Semitones an item arriving is raised by, the `step`th (from 0) of a quick run of pickups.
  float RunSemitones(int step) const;

  void EndFrame() override;  // settings, the listener's place, the music, the count-down

  // Start in steps, for a runner that must not hold its thread for all of it (the browser's page
  // between its frames): each call renders the next of the sheet's sounds; the last one also
  // starts listening, and returns true. Start is these steps run to the end.
  bool StartStep(const SoundSheet& sheet);

 private:
  using Json = nlohmann::ordered_json;
  void Hear(std::string_view event, const Json& line);
  void Refresh();                       // a new scene: the round manager and the player again
  SceneObject* Character(const std::string& name);
  bool IsPlayer(const Json& name) const;
  void Play(Cue cue, float semitones = 0.0f, double delay = 0.0);
  void PlayFrom(Cue cue, const std::string& who, float semitones = 0.0f);  // placed where the character is
  void PlayAt(Cue cue, Vec3 at);
  void Jingle(Cue cue);

  AudioService* audio_ = nullptr;
  int rendered_ = 0;  // of the sheet's sounds, by StartStep
  SoundMix mix_;
  std::array<int, kCueCount> sounds_{};
  std::uint64_t observer_ = 0;
  std::int64_t load_ = -1;  // the engine's loads when the caches were filled
  Ref<GameManager> gm_;
  Ref<SceneObject> player_;
  std::string playerName_;
  std::map<std::string, Ref<SceneObject>, std::less<>> characters_;
  struct Run {
    double last = 0.0;  // interface seconds of its last pickup
    int step = 0;
  };
  std::map<std::string, Run, std::less<>> runs_;          // by character
  std::map<std::string, double, std::less<>> lastBump_;  // by the pair's two names
  bool inRound_ = false;
  bool failed_ = false;  // a play has failed; logged once
  float lastTimer_ = 0.0f;
};

}  // namespace heist
