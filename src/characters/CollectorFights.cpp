// Fights between two characters and the scattering of what the loser drops.
#include <algorithm>
#include <fmt/format.h>

#include "bots/AiAgent.h"
#include "characters/Collector.h"
#include "characters/PlayerMovement.h"
#include "platform/core/Failure.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "flow/TraceEvents.h"

namespace heist {

namespace {

enum class Pair { None, BotMeetsPlayer, PlayerMeetsBot, BotMeetsBot };

// The kind is seen from the handling side: one contact is BotMeetsPlayer to the bot and
// PlayerMeetsBot to the player. An object with any other tag gives None.
Pair PairOf(const SceneObject& self, const SceneObject& other) {
  const bool selfBot = self.CompareTag("Enemy"), otherBot = other.CompareTag("Enemy");
  if (selfBot && other.CompareTag("Player")) return Pair::BotMeetsPlayer;
  if (self.CompareTag("Player") && otherBot) return Pair::PlayerMeetsBot;
  if (selfBot && otherBot) return Pair::BotMeetsBot;
  return Pair::None;
}

constexpr int kMaxBags = 12;     // bags scattered at most, plus
constexpr int kMaxExtra = 6;     // single points above them
constexpr float kDropHeight = 2.0f;
constexpr float kDropSpread = 0.5f;
constexpr float kDropInterval = 0.01f;  // game seconds between two items

}  // namespace

// The routine is started on the collector handling the contact, even when `who` is the other side.
void Collector::Stun(Collector& who) {
  if (who.Object().CompareTag("Player"))
    StartRoutine(who.PMove->StunPlayer());
  else
    StartRoutine(who.AI->AiStun());
}

void Collector::OnCollisionBegin(const Contact& contact) {
  const Pair pair = PairOf(Object(), contact.other);
  if (pair == Pair::None) return;
  Collector* found = contact.other.GetComponent<Collector>();
  if (!found) throw MissingReference("Collector of " + contact.other.Name());
  Collector& T = *found;
  Collector& S = *this;
  hitTarget = &T;

  const int s = S.PlayerScore(), t = T.PlayerScore();
  const bool otherStunned = T.stunned;
  Collector* loser = nullptr;
  int lost = 0;
  std::vector<std::string> stunnedNames;
  auto stun = [&](Collector& who) {
    Stun(who);
    stunnedNames.push_back(who.Object().Name());
  };
  auto drop = [&](Collector& who, int amount) {
    StartRoutine(who.LoseCollectables(amount, Ref<SceneObject>(who.Object())));
  };

  // Clears the contact's state on every way out, the no-fight case and a stop included.
  struct Done {
    Collector& self;
    Pair pair;
    ~Done() {
      self.hitTarget.Reset();
      // A bot that handles a contact with the player drops its target even if nobody fought, so
      // touching the player ends the chase.
      if (pair == Pair::BotMeetsPlayer && self.AI) self.AI->target.Reset();
    }
  } done{S, pair};

  // Captures by reference, so it must run after loser, lost and stunnedNames are settled; s and t
  // still hold the scores from before the fight.
  auto record = [&] {
    if (!Trace::On()) return;
    Trace::Emit(traced::Fight{S.Object().Name(), T.Object().Name(), s, t, otherStunned,
                              loser ? std::optional<std::string>(loser->Object().Name()) : std::nullopt, lost,
                              stunnedNames});
  };

  // Both sides must carry something, and a stunned opponent cannot be made to lose again.
  if (s < 1 || t < 1 || otherStunned) {
    record();
    return;
  }

  if (s == t) {
    // Both are stunned, nobody loses; the order of the two starts depends on who handles.
    if (pair == Pair::PlayerMeetsBot) {
      stun(S);
      stun(T);
    } else {
      stun(T);
      stun(S);
    }
    record();
    return;
  }

  Collector& L = s < t ? S : T;
  const int small = std::min(s, t), big = std::max(s, t);
  // The loser gives up the gap between the scores, but never more than it has: 8 against 10 loses
  // 2 and keeps 6, while 3 against 10 loses all 3. The scores differ here, so at least 1 is lost.
  lost = std::min(small, big - small);
  loser = &L;
  L.ChangeScore(L.PlayerScore() - lost, "fight");
  if (s < t && pair == Pair::BotMeetsPlayer) {
    drop(L, lost);
    stun(L);
  } else {
    stun(L);
    drop(L, lost);
  }
  record();
}

// The handle is taken by value because the routine outlives the call that started it. The position
// is read anew for each item, so drops follow a moving character.
Routine Collector::LoseCollectables(int collectablesNumber, Ref<SceneObject> currentParent) {
  const int d = pocketsDevider;
  // With d = 10 the cap is 126: asked for 37 it drops 7 singles and 3 bags, asked for 150 it drops
  // 6 singles and 12 bags.
  const int cap = CheckedAdd(CheckedMul(kMaxBags, d), kMaxExtra);
  const int asked = collectablesNumber;
  int n = std::min(collectablesNumber, cap);  // points above the cap are not scattered
  const int bags = CheckedDiv(n, d);
  Log::Info("{}", bags);
  const int objects = CheckedMod(n, d);
  if (Trace::On())
    Trace::Emit(traced::Drop{Object().Name(), asked, n, bags, objects});

  // Each cursor wraps to 0 at the end of its own list, so three templates are used in the order 0,
  // 1, 2, 0.
  int j = 0, s = 0;
  auto dropOne = [&](const Template& t) {
    const Vec3 at = currentParent->Position();
    const float dx = Random::Range(-kDropSpread, kDropSpread);
    const float dz = Random::Range(-kDropSpread, kDropSpread);
    GetScene().Instantiate(t, nullptr, Vec3{at.x + dx, at.y + kDropHeight, at.z + dz}, kIdentity);
  };
  for (int i = 0; i < objects; ++i) {
    dropOne(At(lostObjects, j, "lostObjects"));
    if (++j >= static_cast<int>(lostObjects.size())) j = 0;
    co_await WaitSeconds{kDropInterval};
  }
  for (int i = 0; i < bags; ++i) {
    dropOne(At(lostBags, s, "lostBags"));
    if (++s >= static_cast<int>(lostBags.size())) s = 0;
    co_await WaitSeconds{kDropInterval};
  }
}

}  // namespace heist
