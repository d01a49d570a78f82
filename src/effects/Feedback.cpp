/*
 * Trace lines become short-lived visual cues here. The constructor registers an observer, and the
 * handlers behind it store records stamped with the current game time. Update, run once a frame,
 * drops expired records, starts afresh when the scene changes and then looks at the timer and the
 * remaining items. The query methods work out scales, offsets and particles from a record's age
 * and change no state, so after Update the renderer can call them in any order.
 */
#include "effects/Feedback.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "characters/Collector.h"
#include "flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "ui/RowColors.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist {
namespace {

constexpr float kPi = 3.14159265f;
const Color kLossRed{1.0f, 0.22f, 0.18f, 1.0f};
const Color kGold{1.0f, 0.82f, 0.2f, 1.0f};
const Color kStunYellow{1.0f, 0.93f, 0.3f, 1.0f};
const Color kLootColors[] = {{1.0f, 0.35f, 0.3f, 1}, {0.3f, 0.75f, 1.0f, 1}, {0.45f, 0.9f, 0.35f, 1}, {1.0f, 0.6f, 0.15f, 1}};
constexpr float kGravity = 12.0f;
constexpr int kMostLoot = 16;  // pieces thrown per drop, whatever its size
constexpr double kSparkleSeconds = 0.35;

// Names without a row colour of their own get the fallback.
Color RowColorOr(std::string_view name, Color fallback) { return InRoundRowColor(name).value_or(fallback); }

}  // namespace

// Remembering the current scene here keeps the first Update from taking it for a new load and
// clearing cues already heard.
Feedback::Feedback(Engine& engine) : engine_(engine) {
  if (engine_.HasScene()) scene_ = &engine_.CurrentScene();
  observer_ = engine_.TraceOut().Observe(
      [this](std::string_view event, const nlohmann::ordered_json& line) { Hear(event, line); });
}

// The observer's lambda holds this, so it must be removed before the object goes away.
Feedback::~Feedback() { engine_.TraceOut().StopObserving(observer_); }

double Feedback::Now() const { return engine_.Time().TimeSinceStart(); }

// Linear fade: an age of 0.15 in a span of 0.3 gives 0.5. Ages before birth or at the end and
// later give 0, which callers read as "not showing"; a zero span also returns before the division.
float Feedback::Fading(double age, double seconds) {
  if (age < 0.0 || age >= seconds) return 0.0f;
  return static_cast<float>(1.0 - age / seconds);
}

SceneObject* Feedback::CharacterNamed(Scene& scene, std::string_view name) {
  for (const char* tag : {"Player", "Enemy"})
    for (SceneObject* o : scene.FindAllWithTag(tag))
      if (o->Name() == name) return o;
  return nullptr;
}

// Tries one event type after another and stops at the first that parses, so a line reaches at most
// one handler.
void Feedback::Hear(std::string_view event, const nlohmann::ordered_json& line) {
  if (const auto score = ReadTrace<traced::Score>(event, line)) OnScore(*score);
  else if (const auto fight = ReadTrace<traced::Fight>(event, line)) OnFight(*fight);
  else if (const auto drop = ReadTrace<traced::Drop>(event, line)) OnDrop(*drop);
  else if (const auto rank = ReadTrace<traced::Rank>(event, line)) OnRank(*rank);
  else if (ReadTrace<traced::RoundStart>(event, line)) roundOver_ = false;
  else if (ReadTrace<traced::RoundEnd>(event, line)) roundOver_ = true;  // the end screens keep the edges to themselves
  else if (const auto stun = ReadTrace<traced::Stun>(event, line)) {
    const double seconds = stun->seconds;
    // A second stun on a stunned character lengthens the one it shows.
    for (Stunned& s : stunned_)
      if (s.who == stun->who) {
        // Taking the later end means a shorter second stun can't cut the first one off. The birth
        // time stays, so the circling stars don't jump.
        s.until = std::max(s.until, Now() + seconds);
        return;
      }
    stunned_.push_back({stun->who, Now(), Now() + seconds});
  }
}

void Feedback::OnScore(const traced::Score& score) {
  const std::string& who = score.who;
  // Subtracting in long long keeps scores that are far apart from overflowing a narrower type.
  const long long delta = static_cast<long long>(score.to) - score.from;
  if (delta == 0) return;
  const bool loss = delta < 0;
  // Capped at a million, so the cast to int always fits.
  const int amount = static_cast<int>(std::min<long long>(loss ? -delta : delta, 1000000));
  if (!loss) {
    punches_.push_back({who, Now(), 1.0f});
    sparkles_.push_back({who, Now(), 1.0f});
  }
  auto label = [loss](int n) { return (loss ? std::string("\u2212") : std::string("+")) + std::to_string(n); };
  // Items arriving in a quick run add up in one number instead of piling numbers up.
  for (Popup& p : popups_)
    if (p.who == who && p.loss == loss && Now() - p.born < kMergeSeconds) {
      p.amount += amount;
      p.text = label(p.amount);
      return;
    }
  int slot = 0;
  // Popups younger than 0.66 s still hold their place, so the new one goes above the highest of
  // them. Slots run 0, 1, 2, and a fourth wraps back to 0.
  for (const Popup& p : popups_)
    if (p.who == who && Now() - p.born < kPopupSeconds * 0.6) slot = std::max(slot, p.slot + 1);
  popups_.push_back({who, label(amount), loss ? kLossRed : RowColorOr(who, kGold), Now(), loss, amount, slot % 3});
}

void Feedback::OnFight(const traced::Fight& fight) {
  const std::string loser = fight.loser.value_or("");
  const bool stunned = !fight.stunned.empty();
  if (!loser.empty()) flashes_.push_back({loser, Now(), 1.0f});
  // The loser flashes in every fight, but the view shakes only when the player is one of the two
  // sides and somebody lost or was stunned. A newer shake replaces the running one.
  const bool player = fight.handler == "Player" || fight.other == "Player";
  if (player && (stunned || !loser.empty())) {
    shakeBorn_ = Now();
    shakeStrength_ = loser == "Player" ? 0.22f : 0.12f;
    const float angle = Random::Presentation().Range(0.0f, 2.0f * kPi);
    shakeDir_ = {std::cos(angle), std::sin(angle)};
  }
}

void Feedback::OnDrop(const traced::Drop& drop) {
  if (!engine_.HasScene()) return;
  const SceneObject* who = CharacterNamed(engine_.CurrentScene(), drop.who);
  if (!who) return;
  const long long bags = drop.bags, singles = drop.singles;
  // Bags are thrown first, so the cap cuts singles before bags: 3 bags and 20 singles give 16
  // pieces, 3 of them bags and 13 singles.
  const int pieces = static_cast<int>(std::min<long long>(bags + singles, kMostLoot));
  RandomStream& random = Random::Presentation();
  const Vec3 from = who->Position() + Vec3{0.0f, 1.2f, 0.0f};
  for (int i = 0; i < pieces; ++i) {
    const bool bag = i < bags;
    const float angle = random.Range(0.0f, 2.0f * kPi), speed = random.Range(1.8f, 3.4f);
    const Vec3 v{std::cos(angle) * speed, random.Range(3.2f, 4.8f), std::sin(angle) * speed};
    const Color c = bag ? kGold : kLootColors[i % 4];
    thrown_.push_back({from, v, c, Now(), bag ? 0.28f : 0.18f});
  }
}

void Feedback::OnRank(const traced::Rank& rank) {
  const std::string& crowned = rank.crowned;
  // Rank lines that name the same leader again must not restart the crown's animation. An empty
  // name leaves the remembered leader in place.
  if (crowned.empty() || crowned == crowned_) return;
  crowned_ = crowned;
  crowns_.push_back({crowned, Now(), 1.0f});
}

void Feedback::Update() {
  const double now = Now();
  // Scenes are told apart by address. The round-over flag is left alone, as only the round's start
  // and end lines move it.
  if (engine_.HasScene() && &engine_.CurrentScene() != scene_) {
    // A new load is a new round: nothing of the last one carries over.
    scene_ = &engine_.CurrentScene();
    popups_.clear();
    punches_.clear();
    flashes_.clear();
    crowns_.clear();
    sparkles_.clear();
    thrown_.clear();
    stunned_.clear();
    // A birth this far in the past reads as long finished, so no separate "none" flag is needed.
    shakeBorn_ = -1e9;
    crowned_.clear();
    itemsLeft_ = -1;
    bannerBorn_ = -1e9;
  }
  std::erase_if(popups_, [now](const Popup& p) { return now - p.born >= kPopupSeconds; });
  auto prune = [now](std::vector<Timed>& list, double seconds) {
    std::erase_if(list, [now, seconds](const Timed& t) { return now - t.born >= seconds; });
  };
  prune(punches_, kPunchSeconds);
  prune(flashes_, kFlashSeconds);
  prune(crowns_, kCrownSeconds);
  prune(sparkles_, kSparkleSeconds);
  std::erase_if(thrown_, [now](const Thrown& t) { return now - t.born >= kLootSeconds; });
  std::erase_if(stunned_, [now](const Stunned& s) { return now >= s.until; });
  // Runs after the reset above, so a new scene's first count is compared with -1 and not with the
  // last level's.
  WatchRoundEnd();
}

void Feedback::WatchRoundEnd() {
  // Cleared before the early returns, so a round that is not running leaves no beat or label
  // behind.
  timerPulse_ = 0.0f;
  timer_ = {};
  if (!engine_.HasScene()) return;
  Scene& scene = engine_.CurrentScene();
  const GameManager* gm = scene.FindObjectOfType<GameManager>();
  if (!gm || !gm->roundStarted || gm->Timer() <= 0.0f) return;
  timer_ = gm->timerText;
  const float left = gm->Timer();
  if (left <= kTimerPulseFrom) {
    // The shown number changes at each half second (it is rounded): beat there, then settle.
    const float sinceChange = 1.0f - (left + 0.5f - std::floor(left + 0.5f));
    timerPulse_ = std::pow(std::clamp(1.0f - sinceChange, 0.0f, 1.0f), 2.0f);
  }
  const LevelManager* levels = scene.FindObjectOfType<LevelManager>();
  if (!levels) return;
  std::set<const LevelPart*> rooms;  // a room enabled twice is listed twice
  int count = 0;
  for (const Ref<LevelPart>& room : levels->levelParts) {
    const LevelPart* part = room.Get();
    if (!part || !rooms.insert(part).second) continue;
    for (const Ref<SceneObject>& item : part->collectables)
      if (item && item->ActiveInScene()) ++count;
  }
  // Shows only when the count falls, or on the first look: 5 to 2 gives "LAST 2 ITEMS!", while an
  // unchanged count doesn't restart the banner.
  if (count > 0 && count <= kFewItems && (itemsLeft_ < 0 || count < itemsLeft_)) {
    banner_ = count == 1 ? "LAST ITEM!" : "LAST " + std::to_string(count) + " ITEMS!";
    bannerBorn_ = Now();
  }
  // Stored when the count rises too, so going from 2 to 3 and back to 2 shows the banner again.
  itemsLeft_ = count;
}

float Feedback::Punch(std::string_view who) const {
  float scale = 1.0f;
  for (const Timed& t : punches_) {
    if (t.who != who) continue;
    const float u = 1.0f - Fading(Now() - t.born, kPunchSeconds);
    if (u >= 1.0f) continue;
    // Starts and ends at scale 1; halfway through, at full strength, it is 1.14. Overlapping
    // punches take the largest and don't add up, so a quick run of gains can't inflate the
    // character.
    scale = std::max(scale, 1.0f + 0.28f * t.strength * std::sin(kPi * u) * (1.0f - u));
  }
  return scale;
}

float Feedback::Flash(std::string_view who) const {
  float flash = 0.0f;
  for (const Timed& t : flashes_) {
    if (t.who != who) continue;
    const double age = Now() - t.born;
    const float left = Fading(age, kFlashSeconds);
    if (left <= 0.0f) continue;
    // Three blinks, the first the brightest.
    const bool on = std::fmod(age, 0.15) < 0.08;
    // A fresh flash gives 0.9, the second blink starts at 0.72. Between blinks the factor 0.25
    // keeps a faint tint.
    flash = std::max(flash, (on ? 0.9f : 0.25f) * (0.4f + 0.6f * left));
  }
  return flash;
}

float Feedback::CrownPunch(std::string_view who) const {
  float scale = 1.0f;
  for (const Timed& t : crowns_) {
    if (t.who != who) continue;
    const float u = 1.0f - Fading(Now() - t.born, kCrownSeconds);
    if (u >= 1.0f) continue;
    // The sine finishes its half turn at u = 2/3, about 0.53 s in, and the crown then rests at its
    // normal size. At u = 1/3 the scale is about 1.93.
    scale = std::max(scale, 1.0f + 1.4f * std::sin(kPi * std::min(1.0f, u * 1.5f)) * (1.0f - u));
  }
  return scale;
}

Vec3 Feedback::Shake() const {
  const double age = Now() - shakeBorn_;
  const float left = Fading(age, kShakeSeconds);
  if (left <= 0.0f) return Vec3(0.0f);
  // The sine is 0 at birth and the squared fade reaches 0 at the end, so the view neither jumps
  // away nor snaps back.
  const float swing = shakeStrength_ * left * left * static_cast<float>(std::sin(age * 55.0));
  return Vec3{shakeDir_.x * swing, 0.3f * swing, shakeDir_.y * swing};
}

std::vector<Particle> Feedback::Particles(Scene& scene) const {
  std::vector<Particle> out;
  const double now = Now();
  auto find = [&scene](const std::string& name) -> const SceneObject* { return CharacterNamed(scene, name); };
  for (const Thrown& t : thrown_) {
    const float age = static_cast<float>(now - t.born);
    // Position comes straight from the age, not from step-by-step integration, so the arc is the
    // same at any frame rate.
    Vec3 at = t.from + t.velocity * age - Vec3{0.0f, 0.5f * kGravity * age * age, 0.0f};
    at.y = std::max(at.y, 0.1f);
    // Full size until the fade drops below about 0.27, roughly 0.51 s in, then shrinking to a
    // fifth.
    const float size = t.size * std::min(1.0f, 3.0f * Fading(age, kLootSeconds) + 0.2f);
    out.push_back({Particle::Cube, at, size, t.color});
  }
  for (const Stunned& s : stunned_) {
    const SceneObject* who = find(s.who);
    if (!who || !who->ActiveInScene()) continue;
    const float age = static_cast<float>(now - s.born);
    const Vec3 at = who->Position();
    // Big stars wheeling over the head and a ring on the floor: a stun reads from across the room.
    const float bob = 0.08f * std::sin(age * 6.0f);
    for (int i = 0; i < 6; ++i) {
      // Six stars, 60 degrees apart, take about two seconds for a full turn.
      const float a = age * 3.2f + static_cast<float>(i) * kPi / 3.0f;
      out.push_back({Particle::Star, at + Vec3{0.7f * std::cos(a), 2.45f + bob, 0.7f * std::sin(a)}, 0.26f, kStunYellow});
    }
    const float ring = 1.7f + 0.25f * std::sin(age * 8.0f);
    out.push_back({Particle::Ring, at + Vec3{0.0f, 0.04f, 0.0f}, ring, {1.0f, 0.9f, 0.2f, 0.55f}});
  }
  for (const Timed& c : crowns_) {
    const SceneObject* who = find(c.who);
    if (!who) continue;
    const float u = 1.0f - Fading(now - c.born, kCrownSeconds);
    for (int i = 0; i < 10; ++i) {
      const float a = static_cast<float>(i) * kPi / 5.0f;
      // The ring of balls widens from 0.3 to 1.9 and rises while each ball shrinks.
      const float r = 0.3f + 1.6f * u;
      out.push_back({Particle::Ball, who->Position() + Vec3{r * std::cos(a), 2.3f + 0.8f * u, r * std::sin(a)},
                     0.2f * (1.0f - u) + 0.04f, kGold});
    }
  }
  for (const Timed& s : sparkles_) {
    const SceneObject* who = find(s.who);
    if (!who) continue;
    const float u = 1.0f - Fading(now - s.born, kSparkleSeconds);
    for (int i = 0; i < 6; ++i) {
      const float a = static_cast<float>(i) * kPi / 3.0f + 0.5f;
      const float r = 0.5f + 0.7f * u;
      out.push_back({Particle::Ball, who->Position() + Vec3{r * std::cos(a), 1.0f + 0.6f * u, r * std::sin(a)},
                     0.14f * (1.0f - u) + 0.03f, kGold});
    }
  }
  return out;
}

bool Feedback::RoundRuns(Scene& scene) const {
  if (roundOver_) return false;
  const GameManager* gm = scene.FindObjectOfType<GameManager>();
  // A scene without a GameManager counts as running.
  return !gm || (gm->roundStarted && gm->Timer() > 0.0f);
}

std::vector<MarkerTarget> Feedback::MarkerTargets(Scene& scene) const {
  std::vector<MarkerTarget> out;
  const SceneObject* player = scene.FindWithTag("Player");
  // Only while the round runs: the start prompt and the end screens are not about rivals.
  if (!player || !RoundRuns(scene)) return out;
  // 3 s at 5 m/s makes 15 metres, measured on the floor plane since the height difference is
  // zeroed below.
  const float near = kRivalRunSeconds * kRunSpeed;
  for (SceneObject* bot : scene.FindAllWithTag("Enemy")) {
    if (!bot->ActiveInScene()) continue;
    const SceneObject* crown = bot->FindChild("Crown");
    // The leader is read from the visible crown, not from the last rank line, and is marked at any
    // distance.
    const bool leader = crown && crown->ActiveInScene();
    Vec3 d = bot->Position() - player->Position();
    d.y = 0.0f;
    if (!leader && glm::length(d) > near) continue;
    out.push_back({bot, RowColorOr(bot->Name(), kGold), leader});
  }
  // Stable, so rivals keep the scene's order behind the leader.
  std::stable_sort(out.begin(), out.end(), [](const MarkerTarget& a, const MarkerTarget& b) { return a.leader > b.leader; });
  return out;
}

std::vector<Load> Feedback::Loads(Scene& scene) const {
  std::vector<Load> out;
  if (!RoundRuns(scene)) return out;
  for (const char* tag : {"Player", "Enemy"})
    for (SceneObject* o : scene.FindAllWithTag(tag)) {
      const Collector* c = o->GetComponent<Collector>();
      // A character with a missing or disabled Collector, or an inactive one, gets no load.
      if (!c || !c->Enabled() || !o->ActiveInScene()) continue;
      out.push_back({o, c->PlayerScore(), RowColorOr(o->Name(), kGold), o->CompareTag("Player")});
    }
  return out;
}

std::optional<std::string> Feedback::Banner() const {
  if (Now() - bannerBorn_ >= kBannerSeconds) return std::nullopt;
  return banner_;
}

// Clamped, so it stays at 1 once the banner is over or if none was shown.
float Feedback::BannerAge() const { return static_cast<float>(std::clamp((Now() - bannerBorn_) / kBannerSeconds, 0.0, 1.0)); }

float Feedback::TimerPulse() const { return timerPulse_; }

TextBeat Feedback::TimerBeat() const {
  // The empty result has a null label, which tells the caller to draw the timer as usual.
  if (timerPulse_ <= 0.0f) return {};
  return {timer_.Get(), 1.0f + kTimerBeatGrowth * timerPulse_, Color{1.0f, 0.2f, 0.15f, 1.0f}, timerPulse_};
}

}  // namespace heist
