#include "platform/animation/TweenService.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/presentation/CanvasGroup.h"
#include "platform/core/Engine.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/RectPlacement.h"
#include "platform/core/SceneObject.h"

namespace heist {

enum class TweenKind { Value, Rotation, Punch };

struct TweenState {
  // What it changes.
  const Lifetime* key = nullptr;       // compared, followed only while token reads alive
  std::shared_ptr<LifeToken> token;    // the target's
  const SceneObject* object = nullptr;  // its destroy mark drops the tween (the target's object)
  std::function<Vec4()> get;
  std::function<void(Vec4)> set;
  TweenKind kind = TweenKind::Value;
  RotateMode mode = RotateMode::Fast;
  Vec4 end{0.0f};              // as asked
  Vec4 from{0.0f}, to{0.0f};   // fixed at start-up
  // Punch: offsets from the rest value at the end of each segment, and the segments' lengths.
  std::vector<Vec4> punchOffsets;
  std::vector<Ticks> punchTicks;

  // Timing.
  Ease ease = kDefaultEase;
  Ticks duration = 0, delay = 0;
  Ticks delayDone = 0, elapsed = 0;  // elapsed within the current loop
  int loops = 1;                     // -1: endless
  int loopIndex = 0;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  std::int64_t bornFrame = 0;

  // Life.
  bool started = false;        // from/to fixed
  bool appliedAtOnce = false;  // zero duration: end applied when made, OnComplete still due
  bool moved = false;          // has advanced at least once
  bool complete = false;
  bool killed = false;
  std::function<void()> onComplete;

  bool TargetAlive() const {
    return token && token->alive && !(object && object->IsDestroyed());
  }
  bool Active() const { return !complete && !killed; }
};

namespace {

// Euler degrees of a rotation built as EulerDegrees builds it (z, then x, then y).
Vec3 ToEulerDegrees(Quat q) {
  const glm::mat3 m = glm::mat3_cast(q);  // m[column][row]
  const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
  float x, y, z;
  const float s = std::clamp(-m12, -1.0f, 1.0f);
  x = std::asin(s);
  if (std::abs(s) < 0.9999f) {
    y = std::atan2(m02, m22);
    z = std::atan2(m10, m11);
  } else {  // looking straight up or down: put the whole turn in y
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return glm::degrees(Vec3{x, y, z});
}

float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// Durations from scene data: not a number counts as 0, and anything beyond a year as a year, so
// the tick count can never overflow.
Ticks ToTicks(float seconds) {
  constexpr double kLongest = 365.0 * 24 * 3600;
  if (!(seconds > 0.0f)) return 0;
  return SecondsToTicks(std::min(static_cast<double>(seconds), kLongest));
}

template <class Fn>
void RunCallback(const TweenState& t, const char* what, Fn&& fn) {
  if (!fn) return;
  if (Engine::Exists()) {
    const SceneObject* obj = t.TargetAlive() ? t.object : nullptr;
    Engine::Current().Guard(obj, nullptr, what, fn);
  } else {
    fn();
  }
}

void Startup(TweenState& t) {
  if (t.started) return;
  t.started = true;
  t.from = t.get();
  switch (t.kind) {
    case TweenKind::Value: t.to = t.end; break;
    case TweenKind::Rotation:
      if (t.mode == RotateMode::Fast) {
        t.to = t.from;
        for (int i = 0; i < 3; ++i) t.to[i] = t.from[i] + WrapDegrees(t.end[i] - t.from[i]);
      } else {
        t.to = t.end;
      }
      break;
    case TweenKind::Punch: t.to = t.from; break;
  }
}

// The value at linear progress `p` (0..1) of loop `loop`.
Vec4 ValueAt(const TweenState& t, int loop, double p, Ticks elapsed) {
  if (t.kind == TweenKind::Punch) {
    Ticks start = 0;
    Vec4 prev{0.0f};
    for (std::size_t i = 0; i < t.punchOffsets.size(); ++i) {
      const Ticks len = t.punchTicks[i];
      if (elapsed < start + len || i + 1 == t.punchOffsets.size()) {
        const float local = len > 0 ? static_cast<float>(static_cast<double>(elapsed - start) / len) : 1.0f;
        const float e = Evaluate(t.ease, local);
        return t.from + prev + (t.punchOffsets[i] - prev) * e;
      }
      start += len;
      prev = t.punchOffsets[i];
    }
    return t.from;
  }
  const Vec4 diff = t.to - t.from;
  switch (t.loopType) {
    case LoopType::Restart: return t.from + diff * Evaluate(t.ease, static_cast<float>(p));
    case LoopType::Yoyo: {
      const bool back = loop % 2 == 1;
      const float e = Evaluate(t.ease, static_cast<float>(back ? 1.0 - p : p));
      return t.from + diff * e;
    }
    case LoopType::Incremental:
      return t.from + diff * (static_cast<float>(loop) + Evaluate(t.ease, static_cast<float>(p)));
  }
  return t.to;
}

// The value the tween ends on: the end of its last loop (of the current one when endless).
Vec4 FinalValue(const TweenState& t) {
  if (t.kind == TweenKind::Punch) return t.from;
  const int last = t.loops < 0 ? t.loopIndex : std::max(t.loops, 1) - 1;
  return ValueAt(t, last, 1.0, t.duration);
}

// Jumps to the end and marks the tween complete; the caller runs OnComplete.
void Finish(TweenState& t) {
  Startup(t);
  if (!t.appliedAtOnce) t.set(FinalValue(t));
  t.complete = true;
}

void Complete(TweenState& t) {
  Finish(t);
  RunCallback(t, "Tween.OnComplete", t.onComplete);
}

// Kill's and KillAll's end of a live tween.
void EndTween(TweenState& t, bool complete) {
  if (complete) Complete(t);
  else t.killed = true;
}

}  // namespace

// ---- Tween handle ----

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetEase(std::string_view name) { return SetEase(EaseFromName(name)); }

Tween& Tween::SetDelay(float seconds) {
  if (!state_ || state_->moved || !state_->Active() || !state_->TargetAlive()) return *this;
  state_->delay = ToTicks(seconds);
  if (state_->delay > 0 && state_->appliedAtOnce) {
    // It jumped to its end on creation; with a delay it waits at its start like any other.
    state_->set(state_->from);
    state_->appliedAtOnce = false;
    state_->started = false;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!state_ || state_->moved) return *this;
  state_->loops = loops < 0 ? -1 : std::max(loops, 1);
  state_->loopType = type;
  return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool on) {
  if (state_) state_->ignoreTimeScale = on;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

bool Tween::IsActive() const { return state_ && state_->Active() && state_->TargetAlive(); }
bool Tween::IsComplete() const { return state_ && state_->complete; }
float Tween::Duration() const { return state_ ? static_cast<float>(TicksToSeconds(state_->duration)) : 0.0f; }

// ---- service ----

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

Tween TweenService::Add(std::shared_ptr<TweenState> t) {
  t->ease = defaultEase_;
  t->bornFrame = Engine::Exists() ? Engine::Current().Time().FrameCount() : 0;
  if (t->duration == 0 && t->kind != TweenKind::Punch) {
    Startup(*t);
    t->set(FinalValue(*t));
    t->appliedAtOnce = true;
  }
  if (t->duration == 0 && t->kind == TweenKind::Punch) {
    t->killed = true;  // a punch of no length has nothing to show
    return Tween(std::move(t));
  }
  tweens_.push_back(t);
  return Tween(std::move(t));
}

namespace {

std::shared_ptr<TweenState> Make(const Lifetime& key, const SceneObject* object, float duration) {
  auto t = std::make_shared<TweenState>();
  t->key = &key;
  t->token = key.LifeTokenOf();
  t->object = object;
  t->duration = ToTicks(duration);
  return t;
}

// A Vec3 property of an object, through its getter and setter.
template <Vec3 (SceneObject::*Get)() const, void (SceneObject::*Set)(Vec3)>
void Vec3Access(TweenState& t, SceneObject* o) {
  t.get = [o] { return Vec4((o->*Get)(), 0.0f); };
  t.set = [o](Vec4 v) { (o->*Set)(Vec3(v)); };
}

}  // namespace

Tween TweenService::Move(SceneObject& target, Vec3 worldEnd, float duration) {
  auto t = Make(target, &target, duration);
  Vec3Access<&SceneObject::Position, &SceneObject::SetPosition>(*t, &target);
  t->end = Vec4(worldEnd, 0.0f);
  return Add(std::move(t));
}

Tween TweenService::MoveX(SceneObject& target, float worldX, float duration) {
  auto t = Make(target, &target, duration);
  SceneObject* o = &target;
  t->get = [o] { return Vec4(o->Position().x, 0.0f, 0.0f, 0.0f); };
  t->set = [o](Vec4 v) {
    Vec3 p = o->Position();  // y and z as they are now: other code may move them meanwhile
    p.x = v.x;
    o->SetPosition(p);
  };
  t->end = Vec4(worldX, 0.0f, 0.0f, 0.0f);
  return Add(std::move(t));
}

Tween TweenService::Scale(SceneObject& target, Vec3 localScaleEnd, float duration) {
  auto t = Make(target, &target, duration);
  Vec3Access<&SceneObject::LocalScale, &SceneObject::SetLocalScale>(*t, &target);
  t->end = Vec4(localScaleEnd, 0.0f);
  return Add(std::move(t));
}

Tween TweenService::Scale(SceneObject& target, float uniformEnd, float duration) {
  return Scale(target, Vec3(uniformEnd), duration);
}

Tween TweenService::Rotate(SceneObject& target, Vec3 eulerEnd, float duration, RotateMode mode) {
  auto t = Make(target, &target, duration);
  SceneObject* o = &target;
  t->kind = TweenKind::Rotation;
  t->mode = mode;
  t->get = [o] { return Vec4(ToEulerDegrees(o->Rotation()), 0.0f); };
  t->set = [o](Vec4 v) { o->SetRotation(EulerDegrees(Vec3(v))); };
  t->end = Vec4(eulerEnd, 0.0f);
  return Add(std::move(t));
}

Tween TweenService::PunchScale(SceneObject& target, Vec3 strength, float duration, int vibrato, float elasticity) {
  auto t = Make(target, &target, duration);
  t->kind = TweenKind::Punch;
  Vec3Access<&SceneObject::LocalScale, &SceneObject::SetLocalScale>(*t, &target);
  t->end = Vec4(strength, 0.0f);
  if (t->duration > 0) {
    // Out by the strength, then back and forth, each swing smaller; the last segment returns to rest.
    elasticity = std::clamp(std::isfinite(elasticity) ? elasticity : 1.0f, 0.0f, 1.0f);
    const double seconds = TicksToSeconds(t->duration);
    const double swings = std::max(0.0, static_cast<double>(vibrato)) * seconds;
    const int n = std::max(2, swings > 1e6 ? 1000000 : static_cast<int>(swings));
    const int segments = std::min(n, 1000);  // no visible difference beyond, bounded work
    const Vec3 dir = strength;
    float magnitude = glm::length(dir);
    const float decay = magnitude / static_cast<float>(segments);
    auto clampTo = [&](float len) {
      const float m = glm::length(dir);
      return m > len && m > 0.0f ? dir * (len / m) : dir;
    };
    double weightSum = 0;
    for (int i = 0; i < segments; ++i) weightSum += static_cast<double>(i + 1) / segments;
    Ticks assigned = 0;
    for (int i = 0; i < segments; ++i) {
      Vec3 offset{0.0f};
      if (i == 0) offset = dir;
      else if (i < segments - 1) offset = (i % 2 == 1) ? -clampTo(magnitude * elasticity) : clampTo(magnitude);
      if (i < segments - 1) magnitude -= decay;
      t->punchOffsets.push_back(Vec4(offset, 0.0f));
      // Later segments last longer; together exactly the duration.
      Ticks len = i + 1 == segments
                      ? t->duration - assigned
                      : static_cast<Ticks>(static_cast<double>(t->duration) * ((i + 1.0) / segments) / weightSum);
      assigned += len;
      t->punchTicks.push_back(len);
    }
  }
  return Add(std::move(t));
}

Tween TweenService::AnchorMove(RectPlacement& target, Vec2 anchoredEnd, float duration) {
  auto t = Make(target, &target.Object(), duration);
  RectPlacement* r = &target;
  t->get = [r] { return Vec4(r->AnchoredPosition(), 0.0f, 0.0f); };
  t->set = [r](Vec4 v) { r->AnchoredPosition(Vec2(v)); };
  t->end = Vec4(anchoredEnd, 0.0f, 0.0f);
  return Add(std::move(t));
}

namespace {
template <class W>
void AlphaAccess(TweenState& t, W* w) {
  t.get = [w] { return Vec4(w->Alpha(), 0.0f, 0.0f, 0.0f); };
  t.set = [w](Vec4 v) { w->Alpha(v.x); };
}

template <class W>
std::shared_ptr<TweenState> MakeFade(W& target, float alphaEnd, float duration) {
  auto t = Make(target, &target.Object(), duration);
  AlphaAccess(*t, &target);
  t->end = Vec4(alphaEnd, 0.0f, 0.0f, 0.0f);
  return t;
}
}  // namespace

Tween TweenService::Fade(Label& target, float alphaEnd, float duration) {
  return Add(MakeFade(target, alphaEnd, duration));
}

Tween TweenService::Fade(Image& target, float alphaEnd, float duration) {
  return Add(MakeFade(target, alphaEnd, duration));
}

Tween TweenService::Fade(CanvasGroup& target, float alphaEnd, float duration) {
  return Add(MakeFade(target, alphaEnd, duration));
}

Tween TweenService::Fill(Image& target, float fillEnd, float duration) {
  auto t = Make(target, &target.Object(), duration);
  Image* i = &target;
  t->get = [i] { return Vec4(i->FillAmount(), 0.0f, 0.0f, 0.0f); };
  t->set = [i](Vec4 v) { i->FillAmount(v.x); };
  t->end = Vec4(fillEnd, 0.0f, 0.0f, 0.0f);
  return Add(std::move(t));
}

// ---- control ----

int TweenService::Kill(const Lifetime& target, bool complete) {
  // Callbacks may make or kill tweens: walk a copy.
  std::vector<std::shared_ptr<TweenState>> matching;
  for (const auto& t : tweens_)
    if (t->Active() && t->TargetAlive() && t->key == &target) matching.push_back(t);
  int n = 0;
  for (const auto& t : matching) {
    if (!t->Active()) continue;  // a callback before it already ended it
    ++n;
    EndTween(*t, complete);
  }
  return n;
}

int TweenService::KillAll(bool complete) {
  std::vector<std::shared_ptr<TweenState>> all = tweens_;
  int n = 0;
  for (const auto& t : all) {
    if (!t->Active()) continue;
    if (!t->TargetAlive()) {
      t->killed = true;
      continue;
    }
    ++n;
    EndTween(*t, complete);
  }
  return n;
}

void TweenService::Clear() {
  for (const auto& t : tweens_) t->killed = true;
  tweens_.clear();
  defaultEase_ = kDefaultEase;
}

bool TweenService::IsTweening(const Lifetime& target) const {
  for (const auto& t : tweens_)
    if (t->Active() && t->TargetAlive() && t->key == &target) return true;
  return false;
}

int TweenService::ActiveCount() const {
  int n = 0;
  for (const auto& t : tweens_)
    if (t->Active() && t->TargetAlive()) ++n;
  return n;
}

void TweenService::Animate(float, float) {
  const GameTime& time = Engine::Current().Time();
  Advance(time.ScaledDeltaTicks(), time.RealDeltaTicks(), time.FrameCount());
}

void TweenService::Advance(Ticks scaled, Ticks real, std::int64_t frame) {
  const std::size_t count = tweens_.size();  // tweens made from here on start next frame
  for (std::size_t i = 0; i < count && i < tweens_.size(); ++i) {
    std::shared_ptr<TweenState> t = tweens_[i];  // held: a callback may Clear the list
    if (!t->Active()) continue;
    if (!t->TargetAlive()) {
      t->killed = true;
      continue;
    }
    if (t->bornFrame == frame) continue;
    t->moved = true;
    if (t->appliedAtOnce) {
      t->complete = true;
      RunCallback(*t, "Tween.OnComplete", t->onComplete);
      continue;
    }
    Ticks left = t->ignoreTimeScale ? real : scaled;
    if (t->delayDone < t->delay) {
      const Ticks use = std::min(left, t->delay - t->delayDone);
      t->delayDone += use;
      left -= use;
      if (t->delayDone < t->delay) continue;
    }
    Startup(*t);
    if (t->duration <= 0) {
      Complete(*t);
      continue;
    }
    t->elapsed += left;
    if (t->elapsed >= t->duration) {
      const Ticks whole = t->elapsed / t->duration;
      const long long remaining = t->loops < 0 ? whole + 1 : static_cast<long long>(t->loops) - t->loopIndex;
      if (whole >= remaining) {
        t->loopIndex = t->loops < 0 ? t->loopIndex : t->loops - 1;
        t->elapsed = t->duration;
        Complete(*t);
        continue;
      }
      // Endless loops count modulo two so the index stays small (Yoyo only needs its parity).
      const long long next = static_cast<long long>(t->loopIndex) + whole;
      t->loopIndex = t->loops < 0 && t->loopType != LoopType::Incremental ? static_cast<int>(next % 2)
                                                                          : static_cast<int>(std::min<long long>(next, 1 << 30));
      t->elapsed -= whole * t->duration;
    }
    const double p = static_cast<double>(t->elapsed) / static_cast<double>(t->duration);
    t->set(ValueAt(*t, t->loopIndex, p, t->elapsed));
  }
  std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return !t->Active(); });
}

}  // namespace heist
