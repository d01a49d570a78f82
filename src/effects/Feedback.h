#pragma once
// The round's feedback as a player sees it. It listens to the trace (score changes, fights,
// drops, stuns, the crown) and keeps for a moment what each of them shows: a number rising from a
// character, the loser's flash, its loot thrown, a shake of the view, stars over the stunned, the
// crown's new head; and it watches the round's end (the timer's last seconds, the level's last
// items). The renderer reads it when it draws. Nothing here changes the game, and its randomness
// comes from the presentation stream.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "flow/TraceEvents.h"
#include "platform/core/Trace.h"

namespace heist {

class Engine;
class Label;
class Scene;
class SceneObject;

// A number rising from a character: "+N" in its row colour, or "−N" (U+2212) in red.
struct Popup {
  std::string who;  // the character's object name
  std::string text;
  Color color;
  double born = 0;
  bool loss = false;
  int amount = 0;  // of points, without the sign
  int slot = 0;    // stacks above the popups of the same character still rising
};

// A small piece of presentation geometry in the level (loot thrown, stars, sparkles).
struct Particle {
  enum Kind { Cube, Ball, Star, Ring };
  Kind kind = Cube;
  Vec3 at{0.0f};
  float size = 0.1f;
  Color color{1, 1, 1, 1};
};

// A label drawn larger and tinted for the moment; the label itself keeps its scale and colour.
struct TextBeat {
  const Label* label = nullptr;  // none while nothing beats
  float scale = 1.0f;            // times its own
  Color toward{1, 1, 1, 1};      // the tint, its alpha ignored
  float amount = 0.0f;           // 0..1 of the way from its own colour to the tint
};

// An off-screen marker's subject: the leader (the crown) or a rival near enough to matter.
struct MarkerTarget {
  const SceneObject* who = nullptr;
  Color color{1, 1, 1, 1};
  bool leader = false;
};

// What a character carries (the points a fight compares), shown over its head while the round runs.
struct Load {
  const SceneObject* who = nullptr;
  int points = 0;
  Color color{1, 1, 1, 1};
  bool player = false;
};

class Feedback {
 public:
  // How long each thing shows, in game seconds.
  static constexpr double kPopupSeconds = 1.1;
  static constexpr double kMergeSeconds = 0.35;  // gains this close together show as one number
  static constexpr double kPunchSeconds = 0.3;
  static constexpr double kFlashSeconds = 0.45;
  static constexpr double kShakeSeconds = 0.3;
  static constexpr double kLootSeconds = 0.7;
  static constexpr double kCrownSeconds = 0.8;
  static constexpr double kBannerSeconds = 2.5;
  static constexpr int kFewItems = 3;           // the banner shows from this many items left
  static constexpr float kTimerPulseFrom = 5.0f;  // seconds left
  static constexpr float kTimerBeatGrowth = 0.45f;  // the timer's size at the top of a beat, over 1
  static constexpr float kRivalRunSeconds = 3.0f;  // a rival this many seconds' run away is marked
  static constexpr float kRunSpeed = 5.0f;         // the player's, metres per second

  explicit Feedback(Engine& engine);
  ~Feedback();
  Feedback(const Feedback&) = delete;
  Feedback& operator=(const Feedback&) = delete;

  // Once per drawn frame: forgets what has run its course and watches the round's end.
  void Update();
  double Now() const;

  // On a character (by object name) at this moment.
  float Punch(std::string_view who) const;       // its scale, 1 when nothing happens
  float Flash(std::string_view who) const;       // 0..1 towards white
  float CrownPunch(std::string_view who) const;  // its crown's scale, 1 when nothing happens
  // The view's offset (metres) while a fight the player is in shakes it.
  Vec3 Shake() const;

  const std::vector<Popup>& Popups() const { return popups_; }
  // Every particle of this moment, in world space.
  std::vector<Particle> Particles(Scene& scene) const;
  // Who gets a marker when off screen, leader first; nobody unless the round runs.
  std::vector<MarkerTarget> MarkerTargets(Scene& scene) const;
  // Every character taking part and its points, the player first; nobody unless the round runs.
  std::vector<Load> Loads(Scene& scene) const;

  // The character of that name (its root, tagged "Player" or "Enemy") in the scene, if any.
  static SceneObject* CharacterNamed(Scene& scene, std::string_view name);

  // The banner of the level's last items, while it shows, and how far through it is (0..1).
  std::optional<std::string> Banner() const;
  float BannerAge() const;
  // The timer's beat in the last seconds: 0 outside them, up to 1 on each whole second.
  float TimerPulse() const;
  // The timer's label as the beat draws it this moment.
  TextBeat TimerBeat() const;

 private:
  struct Timed {
    std::string who;
    double born;
    float strength;
  };
  struct Thrown {
    Vec3 from, velocity;
    Color color;
    double born;
    float size;
  };
  struct Stunned {
    std::string who;
    double born, until;
  };

  void Hear(std::string_view event, const nlohmann::ordered_json& line);
  void OnScore(const traced::Score& score);
  void OnFight(const traced::Fight& fight);
  void OnDrop(const traced::Drop& drop);
  void OnRank(const traced::Rank& rank);
  void WatchRoundEnd();
  bool RoundRuns(Scene& scene) const;  // from the start prompt's tap to the round's end
  static float Fading(double age, double seconds);  // 1 at birth to 0 at the end

  Engine& engine_;
  std::uint64_t observer_ = 0;
  std::vector<Popup> popups_;
  std::vector<Timed> punches_, flashes_, crowns_, sparkles_;
  std::vector<Thrown> thrown_;
  std::vector<Stunned> stunned_;
  double shakeBorn_ = -1e9;
  float shakeStrength_ = 0.0f;
  Vec2 shakeDir_{1.0f, 0.0f};
  std::string crowned_;
  int itemsLeft_ = -1;  // at the last look; -1 before the round runs
  bool roundOver_ = false;  // from the round's end to the next round's start: no markers
  std::string banner_;
  double bannerBorn_ = -1e9;
  float timerPulse_ = 0.0f;
  Ref<Label> timer_;  // the round's timer label, at the last look
  const Scene* scene_ = nullptr;  // a new load starts the round's cues afresh
};

}  // namespace heist
