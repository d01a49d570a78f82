/*
 * Runs animation graphs: setters store typed parameters under hashed ids, and each frame the
 * service advances the active graphs, where a raised trigger starts the clip that names it. A
 * parameter is declared on its first set and keeps that kind. Observers hear of parameter changes
 * through Notify, and end listeners run when a clip's time is up. These callbacks may alter the
 * graph, so the code copies what it walks and holds no parameter reference across them.
 */
#include "platform/animation/AnimationGraph.h"

#include <algorithm>
#include <cstring>
#include <fmt/format.h>
#include <map>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/core/RunContext.h"
#include "platform/core/SceneObject.h"

namespace heist {

namespace {

// Names of the ids handed out this run, so a parameter first set by id still has its name.
struct ParameterNames {
  std::map<int, std::string> byId;
};

const char* KindName(AnimParamKind k) {
  switch (k) {
    case AnimParamKind::Float: return "float";
    case AnimParamKind::Integer: return "integer";
    case AnimParamKind::Bool: return "bool";
    case AnimParamKind::Trigger: return "trigger";
  }
  return "?";
}

template <class Fn>
void Guarded(const Component& c, const char* what, Fn&& fn) {
  // Without an engine the callback runs bare, and its exception goes on to the caller.
  if (Engine::Exists()) Engine::Current().Guard(&c.Object(), &c, what, fn);
  else fn();
}

}  // namespace

int AnimationGraph::StringToHash(std::string_view name) {
  // This is 32-bit FNV-1a: xor in a byte, then multiply, wrapping modulo 2^32. The name "a" gives
  // 0xE40C292C, which as a signed id is -468965076.
  std::uint32_t h = 2166136261u;
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  int id;
  std::memcpy(&id, &h, sizeof id);  // the bits as a signed id, as the game stores them
  // try_emplace keeps the first name if two names ever hash to the same id.
  if (Engine::Exists()) Engine::Current().Context().Get<ParameterNames>().byId.try_emplace(id, name);
  return id;
}

std::string_view AnimationGraph::NameOf(int id) const {
  // The view points into the parameter or the run's name table, so it may dangle once a parameter
  // is added. Use it at once.
  if (const Param* p = Find(id)) return p->name;
  if (Engine::Exists()) {
    const auto& names = Engine::Current().Context().Get<ParameterNames>().byId;
    if (auto it = names.find(id); it != names.end()) return it->second;
  }
  return {};
}

AnimationGraph::Param* AnimationGraph::Find(int id) {
  for (Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

const AnimationGraph::Param* AnimationGraph::Find(int id) const {
  for (const Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

AnimationGraph::Param& AnimationGraph::Declare(int id, std::string_view name, AnimParamKind kind) {
  if (Param* p = Find(id)) {
    // A set with another kind throws before anything changes: SetInteger on a float parameter
    // leaves the float as it was.
    if (p->kind != kind)
      throw OutOfRange(fmt::format("parameter {} is a {}, not a {}", p->name, KindName(p->kind), KindName(kind)));
    if (p->name.empty() && !name.empty()) p->name = std::string(name);
    return *p;
  }
  Param p;
  p.id = id;
  // A first set by id looks the name up in the run's table. Advance matches clips by name, so a
  // trigger needs one to start its clip.
  p.name = std::string(name.empty() ? NameOf(id) : name);
  p.kind = kind;
  params_.push_back(std::move(p));
  // The reference holds only until the next parameter is added, which may move them all.
  return params_.back();
}

void AnimationGraph::Notify(const Param& p) {
  if (observers_.empty()) return;
  // Filled in before the first callback, because an observer may add parameters and so move p.
  AnimParamChange change;
  change.name = p.name;
  change.id = p.id;
  change.kind = p.kind;
  change.floatValue = p.f;
  change.intValue = p.i;
  change.boolValue = p.b;
  // An observer may remove observers: walk a copy.
  const auto now = observers_;
  // An observer removed during this walk still gets this change; one added during it does not.
  for (const auto& entry : now) Guarded(*this, "AnimationGraph.observer", [&] { entry.second(change); });
}

template <class T>
void AnimationGraph::Assign(int id, std::string_view name, AnimParamKind kind, T Param::*field, T value) {
  Param& p = Declare(id, name, kind);
  // Setting the value already held notifies nobody. NaN never equals itself, so setting NaN
  // notifies each time.
  if (p.*field == value) return;
  p.*field = value;
  Notify(p);
}

void AnimationGraph::SetFloat(std::string_view name, float value) {
  Assign(StringToHash(name), name, AnimParamKind::Float, &Param::f, value);
}
void AnimationGraph::SetFloat(int id, float value) { Assign(id, {}, AnimParamKind::Float, &Param::f, value); }
float AnimationGraph::GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
float AnimationGraph::GetFloat(int id) const {
  const Param* p = Find(id);
  // Reading is lenient where setting is strict: an unknown id or another kind gives 0 and declares
  // nothing.
  return p && p->kind == AnimParamKind::Float ? p->f : 0.0f;
}

void AnimationGraph::SetInteger(std::string_view name, int value) {
  Assign(StringToHash(name), name, AnimParamKind::Integer, &Param::i, value);
}
void AnimationGraph::SetInteger(int id, int value) { Assign(id, {}, AnimParamKind::Integer, &Param::i, value); }
int AnimationGraph::GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
int AnimationGraph::GetInteger(int id) const {
  const Param* p = Find(id);
  return p && p->kind == AnimParamKind::Integer ? p->i : 0;
}

void AnimationGraph::SetBool(std::string_view name, bool value) {
  Assign(StringToHash(name), name, AnimParamKind::Bool, &Param::b, value);
}
void AnimationGraph::SetBool(int id, bool value) { Assign(id, {}, AnimParamKind::Bool, &Param::b, value); }
bool AnimationGraph::GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
bool AnimationGraph::GetBool(int id) const {
  const Param* p = Find(id);
  return p && p->kind == AnimParamKind::Bool && p->b;
}

void AnimationGraph::Raise(Param& p) {
  ++p.fired;
  // A trigger that is already raised keeps its place in the order. Raising A, B, A leaves A before
  // B, so Advance ends up on B's clip.
  if (!p.b) p.raisedOrder = ++raiseCounter_;
  p.b = true;
  Notify(p);
}
void AnimationGraph::SetTrigger(std::string_view name) {
  Raise(Declare(StringToHash(name), name, AnimParamKind::Trigger));
}
void AnimationGraph::SetTrigger(int id) { Raise(Declare(id, {}, AnimParamKind::Trigger)); }

void AnimationGraph::ResetTrigger(std::string_view name) { ConsumeTrigger(name); }

bool AnimationGraph::GetTrigger(std::string_view name) const {
  const Param* p = Find(StringToHash(name));
  return p && p->kind == AnimParamKind::Trigger && p->b;
}

bool AnimationGraph::ConsumeTrigger(std::string_view name) {
  Param* p = Find(StringToHash(name));
  // Only the raised flag is cleared below; the count in fired stays.
  if (!p || p->kind != AnimParamKind::Trigger || !p->b) return false;
  p->b = false;
  Notify(*p);
  return true;
}

int AnimationGraph::TriggerCount(std::string_view name) const {
  const Param* p = Find(StringToHash(name));
  // Counts raises, not pending triggers: two SetTrigger calls before one Advance give 2, though
  // they start the clip once.
  return p && p->kind == AnimParamKind::Trigger ? p->fired : 0;
}

bool AnimationGraph::HasParameter(std::string_view name) const { return Find(StringToHash(name)) != nullptr; }

int AnimationGraph::AddObserver(Observer observer) {
  const int id = nextObserver_++;
  // An empty observer is not stored but still uses up an id, and removing that id later does
  // nothing.
  if (observer) observers_.emplace_back(id, std::move(observer));
  return id;
}

void AnimationGraph::RemoveObserver(int id) {
  std::erase_if(observers_, [id](const auto& o) { return o.first == id; });
}

void AnimationGraph::AddEndListener(EndListener listener) {
  if (listener) endListeners_.push_back(std::move(listener));
}

float AnimationGraph::ClipTime() const { return static_cast<float>(TicksToSeconds(elapsed_)); }

float AnimationGraph::NormalizedTime() const {
  if (current_ < 0) return 0.0f;
  // A finished or zero-length clip reads 1, which also keeps the division below from dividing by
  // zero. 30 of 120 ticks gives 0.25.
  if (finished_ || duration_ <= 0) return 1.0f;
  return static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(duration_));
}

void AnimationGraph::OnCreated() { GetEngine().Service<AnimationService>().Register(*this); }

void AnimationGraph::EndClip() {
  // The state is settled before the callbacks, so they see a finished clip at its exact end; time
  // past the end is dropped.
  finished_ = true;
  elapsed_ = duration_;
  // Copies: the event may change the graph's clips or listeners (or load a level).
  const AnimationClip clip = clips[static_cast<std::size_t>(current_)];
  const auto listeners = endListeners_;
  // The clip's own handler runs before the graph's listeners, and both get the copy taken above.
  if (clip.onEnd) Guarded(*this, "AnimationClip.onEnd", clip.onEnd);
  for (const auto& l : listeners) Guarded(*this, "AnimationGraph.endListener", [&] { l(clip); });
}

void AnimationGraph::Advance(Ticks scaled, std::int64_t frame) {
  // Raised triggers that start a clip, in the order they were raised; the last one wins. Bounded:
  // an observer raising triggers again cannot keep this loop going.
  for (int round = 0; round < 64; ++round) {
    Param* next = nullptr;
    int clipIndex = -1;
    for (Param& p : params_) {
      // Each round looks for the earliest raised trigger that has a clip. With orders 5 and 7, the
      // first round starts 5's clip, the second replaces it with 7's, and the third finds nothing
      // and stops.
      if (p.kind != AnimParamKind::Trigger || !p.b || (next && p.raisedOrder >= next->raisedOrder)) continue;
      for (std::size_t c = 0; c < clips.size(); ++c) {
        // If several clips name the same trigger, the first in the list is taken. A trigger that
        // no clip names stays raised for ConsumeTrigger.
        if (clips[c].trigger == p.name) {
          next = &p;
          clipIndex = static_cast<int>(c);
          break;
        }
      }
    }
    if (!next) break;
    const AnimationClip& clip = clips[static_cast<std::size_t>(clipIndex)];
    current_ = clipIndex;
    currentName_ = clip.name;
    // Not a number counts as 0 and anything beyond a year as a year: the ticks cannot overflow.
    duration_ = clip.duration > 0 ? SecondsToTicks(std::min(static_cast<double>(clip.duration), 365.0 * 24 * 3600)) : 0;
    elapsed_ = 0;
    finished_ = false;
    startedFrame_ = frame;
    // Cleared before the notification, so an observer that raises it again gets a new place in the
    // order, and the next round sees it.
    next->b = false;
    Notify(*next);  // last: an observer may add parameters, which moves them
  }
  // clips may have shrunk since the clip started, and EndClip indexes it with current_.
  if (current_ < 0 || finished_ || current_ >= static_cast<int>(clips.size())) return;
  // Tested before the frame check, so a zero-length clip ends in the same frame it starts.
  if (duration_ <= 0) {
    EndClip();
    return;
  }
  if (startedFrame_ == frame) return;  // a clip moves from the frame after it starts
  elapsed_ += scaled;
  if (elapsed_ >= duration_) EndClip();
}

void AnimationService::Register(AnimationGraph& graph) {
  for (const auto& g : graphs_)
    if (g.Get() == &graph) return;
  graphs_.emplace_back(graph);
}

void AnimationService::Animate(float, float) {
  const GameTime& time = Engine::Current().Time();
  std::erase_if(graphs_, [](const Ref<AnimationGraph>& g) { return !g; });
  const std::size_t n = graphs_.size();  // graphs created by a clip's event join next frame
  // Walked by index with the size checked again, because callbacks can register graphs and move
  // the list's storage.
  for (std::size_t i = 0; i < n && i < graphs_.size(); ++i) {
    AnimationGraph* g = graphs_[i].Get();
    // Tested just before use: a callback from an earlier graph in this loop may have disabled or
    // destroyed this one.
    if (!g || !g->IsActiveAndEnabled() || g->Object().IsDestroyed()) continue;
    g->Advance(time.ScaledDeltaTicks(), time.FrameCount());
  }
}

}  // namespace heist
