#pragma once
// AnimationGraph: a character's or an overlay's animation state: named parameters the game sets
// (float, integer, bool, trigger) and timed clips (scene data) that triggers start.
//
// Parameters come into being on their first set, with that set's kind; getting an unknown one
// returns 0 / false, and setting one under another kind throws OutOfRange. Names and their
// StringToHash ids are interchangeable. Observers hear every change (a value that really changed,
// and every SetTrigger), synchronously inside the setter, each at its own failure boundary: the
// renderer follows the graph through them, and so can tests.
//
// Triggers. SetTrigger raises the trigger; it stays raised until consumed, once: by the first clip
// whose `trigger` it is (in the next Animate phase), by ConsumeTrigger, or cleared by ResetTrigger.
// Raising a raised trigger does not queue a second firing. TriggerCount counts the SetTrigger calls.
//
// Clips. In the Animate phase, while the graph is active and enabled: raised triggers that start a
// clip are consumed (in the order they were raised) and their clip starts at time 0, replacing the
// clip playing (which then does not end); playing clips advance by the frame's scaled time from the
// frame after they start. When a clip's time reaches its duration it ends: it stays the current
// clip, finished, and its `onEnd` then every end listener run, once, at the failure boundary. A
// zero-length clip ends in the Animate that starts it. (The loading overlay: "loadingStart" starts
// the covering clip, whose end releases the next level.)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineService.h"
#include "platform/core/Time.h"

namespace heist {

enum class AnimParamKind { Float, Integer, Bool, Trigger };

struct AnimationClip {
  std::string name;
  float duration = 0.0f;         // scaled seconds
  std::string trigger;           // the trigger that starts it
  std::function<void()> onEnd;   // runs when it ends (the clip's closing event)
};

struct AnimParamChange {
  std::string name;
  int id = 0;  // StringToHash(name)
  AnimParamKind kind = AnimParamKind::Float;
  float floatValue = 0.0f;
  int intValue = 0;
  bool boolValue = false;  // bools; for triggers true when raised, false when consumed or reset
};

class AnimationGraph : public Component {
 public:
  using Observer = std::function<void(const AnimParamChange&)>;
  using EndListener = std::function<void(const AnimationClip&)>;

  std::vector<AnimationClip> clips;  // scene data

  // A stable id of a parameter name (32-bit FNV-1a), computed once and reused by callers.
  static int StringToHash(std::string_view name);

  void SetFloat(std::string_view name, float value);
  void SetFloat(int id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int id) const;
  void SetBool(std::string_view name, bool value);
  void SetBool(int id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int id);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;  // raised and not yet consumed
  // True once per raising: consumes the trigger.
  bool ConsumeTrigger(std::string_view name);
  int TriggerCount(std::string_view name) const;  // SetTrigger calls so far
  bool HasParameter(std::string_view name) const;

  // Returns an id for RemoveObserver.
  int AddObserver(Observer observer);
  void RemoveObserver(int id);
  void AddEndListener(EndListener listener);

  // The clip started last ("" before any), how far it has played, and whether it has ended.
  const std::string& CurrentClip() const { return currentName_; }
  float ClipTime() const;
  float NormalizedTime() const;  // 0..1 (1 for a finished or zero-length clip)
  bool ClipFinished() const { return finished_; }
  bool IsPlaying(std::string_view clip) const { return !finished_ && currentName_ == clip; }

  // Engine side: consume triggers and advance the clip by `scaled` ticks (the animation service
  // calls it in Animate). `frame` is the current frame number.
  void Advance(Ticks scaled, std::int64_t frame);

 protected:
  void OnCreated() override;

 private:
  struct Param {
    std::string name;
    int id = 0;
    AnimParamKind kind = AnimParamKind::Float;
    float f = 0.0f;
    int i = 0;
    bool b = false;
    int fired = 0;  // triggers: SetTrigger calls
    std::uint64_t raisedOrder = 0;
  };
  Param* Find(int id);
  const Param* Find(int id) const;
  Param& Declare(int id, std::string_view name, AnimParamKind kind);
  std::string_view NameOf(int id) const;
  void Notify(const Param& p);
  // A value setter's body: declares the parameter, and notifies only of a real change.
  template <class T>
  void Assign(int id, std::string_view name, AnimParamKind kind, T Param::*field, T value);
  void Raise(Param& p);
  void EndClip();

  std::vector<Param> params_;
  std::vector<std::pair<int, Observer>> observers_;
  int nextObserver_ = 1;
  std::vector<EndListener> endListeners_;
  std::uint64_t raiseCounter_ = 0;
  int current_ = -1;  // index into clips
  std::string currentName_;
  Ticks elapsed_ = 0, duration_ = 0;
  bool finished_ = false;
  std::int64_t startedFrame_ = -1;
};

// Advances every created graph, in creation order, in the Animate phase.
class AnimationService : public EngineService {
 public:
  void Register(AnimationGraph& graph);
  void Animate(float scaledDt, float realDt) override;

 private:
  std::vector<Ref<AnimationGraph>> graphs_;
};

}  // namespace heist
