/*
 * Turns the state of the scene into one frame of player input: a direction on two axes and,
 * outside a round, a tap or a button click. Each frame first refreshes its references to the
 * scene, because the tap, the claim and the steering all read them. Steering then runs in stages:
 * choose a goal, follow a path towards it, add a push away from stronger rivals, get unstuck, and
 * distort the result to suit the skill. References may empty between frames, so they are tested
 * before use.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "characters/Collector.h"
#include "flow/GameManager.h"
#include "platform/presentation/Button.h"
#include "platform/core/Engine.h"
#include "platform/input/InputAxes.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavSurface.h"
#include "ui/TapToStart.h"
#include "world/Collectable.h"

namespace heist {

namespace {

constexpr float kCornerReached = 0.45f;
// A path is reused until the twelfth frame after it was planned, unless the goal moves or the path
// is cleared sooner.
constexpr int kReplanFrames = 12;

float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
Vec3 Flat(Vec3 v) { return {v.x, 0.0f, v.z}; }

// Matches anywhere in the name. Only the name is lowered, so the word must be passed in lower
// case.
bool NameHas(const std::string& name, const char* word) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

}  // namespace

AutopilotSkill AutopilotSkill::Named(const std::string& name) {
  AutopilotSkill s;  // the expert
  if (name == "average") {
    s.thinkFrames = 15;
    s.reactionFrames = 8;
    s.wobbleDegrees = 25.0f;
    s.threatRadius = 2.5f;
    s.preyRadius = 5.0f;
    s.pounceRadius = 2.5f;
  } else if (name == "novice") {
    // The radii keep the expert's values here without effect, since both places that read them are
    // skipped when rivals are not watched.
    s.thinkFrames = 30;
    s.reactionFrames = 18;
    s.wobbleDegrees = 50.0f;
    s.watchesRivals = false;
  }
  return s;
}

void Autopilot::BeforeFrame() {
  InputAxes& input = engine_.Service<InputAxes>();
  // Comes before the scene check, so a held button is let go even when no scene is loaded.
  if (mouseHeld_) {  // a tap lasts one frame
    input.SetMouseButton(0, false);
    mouseHeld_ = false;
  }
  if (!engine_.HasScene()) return;
  Look();
  TapIfPrompted();
  ClaimIfOffered();
  Steer();
  input.SetAxis("Horizontal", stick_.x);
  input.SetAxis("Vertical", stick_.z);
}

void Autopilot::Look() {
  ++frame_;
  // Until a GameManager is found, or once its reference empties, the whole search repeats every
  // frame.
  if (seenLoad_ == engine_.LoadsCompleted() && gm_) return;
  seenLoad_ = engine_.LoadsCompleted();
  Scene& scene = engine_.CurrentScene();
  gm_ = scene.FindObjectOfType<GameManager>();
  prompt_ = scene.FindObjectOfType<TapToStart>(true);
  player_ = scene.FindWithTag("Player");
  keepers_.clear();
  for (SceneObject* o : scene.Objects())
    if (o->Layer() == Layers::CollectablesKeeper) keepers_.emplace_back(o);
  me_.Reset();
  items_.clear();
  // The largest value stands for "not looked yet": it differs from any real object count, so the
  // next choice of goal scans the new scene.
  itemsAt_ = ~std::uint64_t{0};
  itemsFrom_ = 0;
  haveGoal_ = false;
}

Collector* Autopilot::Me(SceneObject& player) {
  // Components are only ever added, so a collector found stays the player's first one.
  if (!me_) me_ = player.GetComponent<Collector>();
  return me_.Get();
}

// Looks only at objects from itemsFrom_ onwards and then moves that mark past them, so no object
// is scanned twice: after creation order 41 it stands at 42.
void Autopilot::FindNewItems(Scene& scene) {
  std::erase_if(items_, [](const Ref<CollectableItem>& ref) { return !ref; });
  for (SceneObject* o : scene.ObjectsFrom(itemsFrom_)) {
    for (CollectableItem* c : o->GetComponents<CollectableItem>()) items_.emplace_back(c);
    itemsFrom_ = std::max(itemsFrom_, o->CreationOrder() + 1);
  }
}

void Autopilot::TapIfPrompted() {
  GameManager* gm = gm_.Get();
  TapToStart* prompt = prompt_.Get();
  // Time left on the timer tells the start prompt from the end screen, as roundStarted is false on
  // both.
  if (!gm || !prompt || !prompt->IsActiveAndEnabled() || gm->roundStarted || gm->timer <= 0.0f || mouseHeld_) return;
  InputAxes& input = engine_.Service<InputAxes>();
  input.SetMousePosition(input.ScreenSize() * 0.5f);
  input.SetMouseButton(0, true);
  mouseHeld_ = true;
}

void Autopilot::ClaimIfOffered() {
  if (claimedLoad_ == engine_.LoadsCompleted()) return;  // one claim per round
  GameManager* gm = gm_.Get();
  if (!gm || gm->roundStarted || gm->timer > 0.0f) return;
  Scene& scene = engine_.CurrentScene();
  // The plain end screens carry one claim button each; the first live one is the one shown.
  for (Button* button : scene.FindObjectsOfType<Button>()) {
    if (!NameHas(button->Object().Name(), "claim") || !button->IsInteractable()) continue;
    if (NameHas(button->Object().Name(), "ad")) continue;  // advert claims need a provider
    button->Click();
    // Recorded only after a click, so the search goes on each frame until a claim button can be
    // pressed.
    claimedLoad_ = engine_.LoadsCompleted();
    return;
  }
}

// Tries prey within pounce range, then the nearer of prey and item, then a container. When found
// comes back false, the returned point is no goal.
Vec3 Autopilot::ChooseGoal(SceneObject& player, bool& found) {
  Scene& scene = engine_.CurrentScene();
  const Vec3 here = player.Position();
  Collector* me = Me(player);
  // Without a collector the score counts as 0, and then no rival qualifies as prey.
  const int mine = me ? me->PlayerScore() : 0;
  found = false;

  // A weaker carrier close by is worth more than a single item.
  float bestPrey = skill_.preyRadius;
  Vec3 prey{0.0f};
  for (const Ref<Collector>& ref : gm_->players) {
    if (!skill_.watchesRivals) break;
    Collector* other = ref.Get();
    if (!other || other == me) continue;
    const int theirs = other->PlayerScore();
    const float d = FlatDistance(other->Object().Position(), here);
    if (theirs > 0 && theirs < mine && !other->stunned && d < bestPrey) {
      bestPrey = d;
      prey = other->Object().Position();
      found = true;
    }
  }
  if (found && bestPrey < skill_.pounceRadius) return prey;

  float bestItem = std::numeric_limits<float>::max();
  Vec3 item{0.0f};
  bool haveItem = false;
  if (itemsAt_ != scene.ObjectsCreated()) {
    itemsAt_ = scene.ObjectsCreated();
    FindNewItems(scene);
  }
  for (const Ref<CollectableItem>& ref : items_) {
    CollectableItem* c = ref.Get();
    // Items destroyed since the last scan are still listed, hence the null test.
    if (!c || !c->Object().ActiveInScene() || !c->canBeTaken || c->_startMove) continue;
    // A pocket item is worth a whole pocket: count it as closer than it is.
    const bool pocket = c->Object().Layer() == Layers::CollectablePocket;
    const float d = FlatDistance(c->Object().Position(), here) * (pocket ? 0.4f : 1.0f);
    if (d < bestItem) {
      bestItem = d;
      item = c->Object().Position();
      haveItem = true;
    }
  }
  // The item's distance is the discounted one: prey at 5 beats a plain item at 6 but loses to a
  // pocket item at 10, which counts as 4.
  if (found && (!haveItem || bestPrey < bestItem)) return prey;
  if (haveItem) {
    found = true;
    return item;
  }
  // Bare floor: break something open.
  float bestBox = std::numeric_limits<float>::max();
  Vec3 box{0.0f};
  for (const Ref<SceneObject>& ref : keepers_) {
    SceneObject* o = ref.Get();
    if (!o || !o->ActiveInScene() || o->IsDestroyed()) continue;
    const float d = FlatDistance(o->Position(), here);
    if (d < bestBox) {
      bestBox = d;
      box = o->Position();
      found = true;
    }
  }
  return box;
}

void Autopilot::Steer() {
  stick_ = Vec3{0.0f};
  GameManager* gm = gm_.Get();
  SceneObject* player = player_.Get();
  if (!gm || !player || !gm->roundStarted) {
    // An empty path forces a new plan on the first steered frame of the next round.
    corners_.clear();
    return;
  }
  const Vec3 here = player->Position();
  // Choosing means scanning every item; ten times a second (the expert) is as often as a person
  // thinks.
  if (!haveGoal_ || frame_ % skill_.thinkFrames == 0) goal_ = ChooseGoal(*player, haveGoal_);
  const bool found = haveGoal_;
  const Vec3 goal = goal_;

  Vec3 heading{0.0f};
  if (found) {
    NavWorld* nav = engine_.FindService<NavWorld>();
    // The countdown stands first so that it runs on every steered frame, whichever condition
    // triggers the plan.
    if (--replanIn_ <= 0 || FlatDistance(goal, plannedGoal_) > 1.0f || cornerIndex_ >= corners_.size()) {
      corners_.clear();
      cornerIndex_ = 0;
      if (nav && nav->HasSurface()) nav->FindPath(here, goal, corners_);
      if (corners_.empty()) corners_.push_back(goal);  // no surface: straight at it
      plannedGoal_ = goal;
      replanIn_ = kReplanFrames;
    }
    // The last corner is never skipped, so the index stays valid and the heading keeps pointing at
    // the goal.
    while (cornerIndex_ + 1 < corners_.size() && FlatDistance(corners_[cornerIndex_], here) < kCornerReached)
      ++cornerIndex_;
    heading = NormalizedOrZero(Flat(corners_[cornerIndex_] - here));
  }

  // Keep away from anyone who would win a fight.
  Collector* me = Me(*player);
  const int mine = me ? me->PlayerScore() : 0;
  Vec3 away{0.0f};
  if (mine > 0 && skill_.watchesRivals) {
    for (const Ref<Collector>& ref : gm->players) {
      Collector* other = ref.Get();
      // An equal score counts as a threat too; only strictly weaker or stunned rivals are ignored.
      if (!other || other == me || other->stunned || other->PlayerScore() < mine) continue;
      const Vec3 d = Flat(here - other->Object().Position());
      const float dist = std::hypot(d.x, d.z);
      const float r = skill_.threatRadius;
      // The push has length 2 * (1 - dist / r): with r at 3.5 and a rival at 1.75 it is 1, as
      // strong as the heading, and it nears 2 at contact. The lower bound avoids dividing by zero.
      if (dist < r && dist > 1e-4f) away += d * ((r - dist) / (r * dist)) * 2.0f;
    }
  }
  Vec3 wish = heading + away;

  // Wedged against something: sidestep for a moment.
  if (FlatDistance(here, lastPosition_) < 0.01f && (wish.x != 0.0f || wish.z != 0.0f)) {
    if (++stuckFrames_ > 20) {
      // A quarter turn plus a little of the old direction: (1, 0) becomes (0.3, 1). This lasts
      // from the 21st still frame to the 41st, which also restarts the count and forces a new
      // path; any real movement ends it sooner.
      wish = Vec3{-wish.z, 0.0f, wish.x} + wish * 0.3f;
      if (stuckFrames_ > 40) {
        stuckFrames_ = 0;
        replanIn_ = 0;
      }
    }
  } else {
    stuckFrames_ = 0;
  }
  lastPosition_ = here;
  // Normalizing makes rivals bend the direction without changing how far the stick is pushed.
  stick_ = NormalizedOrZero(Flat(wish));
  Fumble();
}

void Autopilot::Fumble() {
  if (skill_.wobbleDegrees > 0.0f) {
    // One random angle is held for wobbleFrames frames, giving a drift to one side instead of
    // jitter.
    if (--wobbleLeft_ <= 0) {
      wobbleLeft_ = skill_.wobbleFrames;
      wobbleRadians_ = glm::radians(wobble_.Range(-skill_.wobbleDegrees, skill_.wobbleDegrees));
    }
    const float c = std::cos(wobbleRadians_), s = std::sin(wobbleRadians_);
    stick_ = Vec3{stick_.x * c - stick_.z * s, 0.0f, stick_.x * s + stick_.z * c};
  }
  if (skill_.reactionFrames > 0) {
    // The queue delays the sticks, wobble included. With reactionFrames at 8, the first decision
    // plays for nine frames, and from then on each plays eight frames late.
    decided_.push_back(stick_);
    stick_ = decided_.front();
    if (static_cast<int>(decided_.size()) > skill_.reactionFrames) decided_.pop_front();
  }
}

}  // namespace heist
