// The feedback listener, fed by a real round: what a fight, an arrival, a new leader and the
// round's last moments show, and for how long.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "effects/Feedback.h"
#include "platform/core/Trace.h"
#include "support/RoundFixture.h"
#include "world/LevelPart.h"

namespace heist::test {
namespace {

class FeedbackTest : public RoundFixture {
 protected:
  // The listener goes before the engine it listens to.
  void Restart() {
    feedback.reset();
    Reboot();
  }
  // The round built, the listener attached, one frame run.
  Feedback& Start(RoundPlan plan) {
    BuildRound(plan);
    feedback = std::make_unique<Feedback>(*engine);
    RunFrames(1);
    for (Collector* c : characters) {
      c->lostObjects = {Template("Loose", [](SceneObject& o) { o.SetLayer(Layers::Collectable); })};
      c->lostBags = {Template("Bag", [](SceneObject& o) { o.SetLayer(Layers::CollectablePocket); })};
    }
    return *feedback;
  }
  void Fight(const std::string& a, const std::string& b) {
    Contacts().Queue(ContactKind::CollisionBegin, Named(a).Object(), Named(b).Object());
    RunSteps(1);
    feedback->Update();
  }
  void Arrive(const std::string& who, int layer, int count = 1) {
    for (int i = 0; i < count; ++i) {
      SceneObject& item = CurrentScene().CreateObject("Item");
      item.SetLayer(layer);
      Contacts().Queue(ContactKind::CollisionStay, Named(who).Object(), item);
    }
    RunSteps(1);
    feedback->Update();
  }
  void Wait(double seconds) {
    RunFrames(static_cast<int>(seconds * 60.0) + 1);
    feedback->Update();
  }
  std::vector<Popup> PopupsOf(const std::string& who) const {
    std::vector<Popup> out;
    for (const Popup& p : feedback->Popups())
      if (p.who == who) out.push_back(p);
    return out;
  }
  int Particles(Particle::Kind kind) const {
    const auto all = feedback->Particles(engine->CurrentScene());
    return static_cast<int>(std::count_if(all.begin(), all.end(), [kind](const Particle& p) { return p.kind == kind; }));
  }

  void TearDown() override { feedback.reset(); }

  std::unique_ptr<Feedback> feedback;
};

// A fight: "−N" over the loser alone, its flash, its loot in the air, a shake when the player is
// in it; all of it gone a little later.
TEST_F(FeedbackTest, AFightShowsTheLossOverTheLoser) {
  struct Case {
    const char* name;
    const char* a;
    const char* b;
    int scoreA, scoreB;
    const char* loser;
    int lost;
    bool shakes;
  };
  const Case cases[] = {
      {"player robs a bot", "Player", "Red", 10, 4, "Red", 4, true},
      {"a bot robs the player", "Player", "Red", 3, 5, "Player", 2, true},
      {"two bots", "Red", "Blue", 10, 3, "Blue", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    Start({.lvl = 2, .roster = {"Player", "Red", "Blue"}, .pocketsDevider = 5});
    Named(c.a).PlayerScore(c.scoreA);
    Named(c.b).PlayerScore(c.scoreB);
    Fight(c.a, c.b);
    const std::string winner = std::string(c.loser) == c.a ? c.b : c.a;
    const auto lost = PopupsOf(c.loser);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].text, "\u2212" + std::to_string(c.lost));
    EXPECT_TRUE(lost[0].loss);
    EXPECT_GT(lost[0].color.r, 0.9f);
    EXPECT_LT(lost[0].color.g, 0.4f);
    EXPECT_TRUE(PopupsOf(winner).empty());
    EXPECT_GT(feedback->Flash(c.loser), 0.0f);
    EXPECT_EQ(feedback->Flash(winner), 0.0f);
    // One piece in the air per point dropped (singles here), the stun's stars and ring.
    EXPECT_EQ(Particles(Particle::Cube), c.lost);
    EXPECT_GT(Particles(Particle::Star), 0);
    EXPECT_EQ(Particles(Particle::Ring), 1);
    RunFrames(3);
    feedback->Update();
    EXPECT_EQ(glm::length(feedback->Shake()) > 0.0f, c.shakes);
    Wait(Feedback::kPopupSeconds);
    EXPECT_TRUE(feedback->Popups().empty());
    EXPECT_EQ(feedback->Flash(c.loser), 0.0f);
    EXPECT_EQ(glm::length(feedback->Shake()), 0.0f);
    EXPECT_EQ(Particles(Particle::Cube), 0);
  }
}

// An equal fight stuns both and costs nothing: stars, no number, no flash.
TEST_F(FeedbackTest, AnEqualFightShowsStunsOnly) {
  Start({.lvl = 2, .roster = {"Player", "Red", "Blue"}});
  Named("Player").PlayerScore(5);
  Named("Red").PlayerScore(5);
  Fight("Player", "Red");
  EXPECT_TRUE(feedback->Popups().empty());
  EXPECT_EQ(feedback->Flash("Player") + feedback->Flash("Red"), 0.0f);
  EXPECT_EQ(Particles(Particle::Ring), 2);
  EXPECT_EQ(Particles(Particle::Cube), 0);
}

// Arrivals: "+1" or "+N" (a pocket) in the character's row colour and a pop; arrivals in a
// quick run add up in one number; a later one rises above the first.
TEST_F(FeedbackTest, ArrivingItemsRiseAsOneNumberAndPop) {
  Start({.lvl = 2, .roster = {"Player", "Red", "Blue"}, .pocketsDevider = 5});
  Arrive("Player", Layers::Collectable, 2);
  auto mine = PopupsOf("Player");
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0].text, "+2");
  EXPECT_FALSE(mine[0].loss);
  EXPECT_NEAR(mine[0].color.b, 1.0f, 1e-6f);  // the player's light blue
  RunFrames(6);
  EXPECT_GT(feedback->Punch("Player"), 1.0f);
  EXPECT_EQ(feedback->Punch("Red"), 1.0f);
  Arrive("Red", Layers::CollectablePocket);
  ASSERT_EQ(PopupsOf("Red").size(), 1u);
  EXPECT_EQ(PopupsOf("Red")[0].text, "+5");
  Wait(Feedback::kMergeSeconds);
  Arrive("Player", Layers::Collectable);
  mine = PopupsOf("Player");
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[1].text, "+1");
  EXPECT_GT(mine[1].slot, mine[0].slot);
  Wait(Feedback::kPunchSeconds);
  EXPECT_EQ(feedback->Punch("Player"), 1.0f);
}

// The crown changing hands: the new leader's crown bounces; while the round runs a far leader
// keeps its marker and a far rival loses its own.
TEST_F(FeedbackTest, TheCrownChangingHandsIsSeenAndMarked) {
  Start({.lvl = 2, .roster = {"Player", "Red", "Blue"}});
  Arrive("Red", Layers::Collectable);
  RunFrames(10);
  feedback->Update();
  EXPECT_GT(feedback->CrownPunch("Red"), 1.0f);
  EXPECT_EQ(feedback->CrownPunch("Player"), 1.0f);
  Named("Player").Object().SetPosition({0.0f, 0.0f, 0.0f});
  Named("Red").Object().SetPosition({40.0f, 0.0f, 0.0f});  // far off
  Named("Blue").Object().SetPosition({8.0f, 0.0f, 0.0f});  // two seconds' run
  EXPECT_TRUE(feedback->MarkerTargets(CurrentScene()).empty());  // the round has not begun
  gm->roundStarted = true;
  auto targets = feedback->MarkerTargets(CurrentScene());
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].who->Name(), "Red");
  EXPECT_TRUE(targets[0].leader);
  EXPECT_EQ(targets[1].who->Name(), "Blue");
  EXPECT_FALSE(targets[1].leader);
  // Blue walks off: out of reach and not leading, it is not marked.
  Named("Blue").Object().SetPosition({-30.0f, 0.0f, 0.0f});
  targets = feedback->MarkerTargets(CurrentScene());
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].who->Name(), "Red");
  Wait(Feedback::kCrownSeconds);
  EXPECT_EQ(feedback->CrownPunch("Red"), 1.0f);
  // The round's end: the end screen and its board have the screen, markers go.
  Trace::Emit("round_end", {{"timer", 0.0f}});
  EXPECT_TRUE(feedback->MarkerTargets(CurrentScene()).empty());
  Trace::Emit("round_start", {{"level", 3}});
  EXPECT_EQ(feedback->MarkerTargets(CurrentScene()).size(), 1u) << "the next round marks again";
}

// What everyone carries shows while the round runs: each character taking part with its points
// as they change, the player's marked, nobody before the tap or after the end.
TEST_F(FeedbackTest, EveryonesLoadShowsWhileTheRoundRuns) {
  Start({.lvl = 2, .roster = {"Player", "Red", "Blue"}});
  EXPECT_TRUE(feedback->Loads(CurrentScene()).empty());  // the round has not begun
  gm->roundStarted = true;
  Arrive("Red", Layers::Collectable, 3);
  auto points = [&](const std::string& who) {
    for (const Load& l : feedback->Loads(CurrentScene()))
      if (l.who->Name() == who) return l.points;
    return -1;
  };
  const auto loads = feedback->Loads(CurrentScene());
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(std::count_if(loads.begin(), loads.end(), [](const Load& l) { return l.player; }), 1);
  for (const Load& l : loads) EXPECT_EQ(l.player, l.who->Name() == "Player");
  EXPECT_EQ(points("Red"), Named("Red").PlayerScore());
  EXPECT_GT(points("Red"), 0);
  EXPECT_EQ(points("Blue"), 0);
  Trace::Emit("round_end", {{"timer", 0.0f}});
  EXPECT_TRUE(feedback->Loads(CurrentScene()).empty()) << "the end screens have the screen";
}

// The round's end: the timer beats only in its last five seconds; the banner comes once the
// level is down to its last few items, again as the number falls, and not before the round runs.
TEST_F(FeedbackTest, TheRoundsEndIsAnnounced) {
  std::vector<SceneObject*> stock;
  Start({.lvl = 2, .roster = {"Player", "Red"}, .extra = [&stock](Scene& s) {
           SceneObject& room = s.CreateObject("Shop");
           auto& part = room.AddComponent<LevelPart>();
           for (int i = 0; i < 4; ++i) {
             SceneObject& item = s.CreateObject("Good", &room);
             item.SetPosition({300.0f, 0.0f, 300.0f + static_cast<float>(i)});
             part.collectables.push_back(item);
             stock.push_back(&item);
           }
         }});
  feedback->Update();
  EXPECT_FALSE(feedback->Banner());
  gm->roundStarted = true;
  gm->Timer(6.2f);
  RunSteps(1);
  feedback->Update();
  EXPECT_EQ(feedback->TimerPulse(), 0.0f);
  EXPECT_EQ(feedback->TimerBeat().label, nullptr);
  EXPECT_FALSE(feedback->Banner());  // five items left in all (the stockroom's one too)
  stock[0]->SetActive(false);
  stock[1]->SetActive(false);
  RunFrames(1);
  feedback->Update();
  ASSERT_TRUE(feedback->Banner());
  EXPECT_EQ(*feedback->Banner(), "LAST 3 ITEMS!");
  Wait(Feedback::kBannerSeconds);
  EXPECT_FALSE(feedback->Banner());  // it was short, and nothing changed since
  stock[2]->SetActive(false);
  stock[3]->SetActive(false);
  RunFrames(1);
  feedback->Update();
  ASSERT_TRUE(feedback->Banner());
  EXPECT_EQ(*feedback->Banner(), "LAST ITEM!");
  // By now the timer is in its last seconds: it beats right after the shown number changes.
  gm->Timer(4.49f);
  feedback->Update();
  EXPECT_GT(feedback->TimerPulse(), 0.9f);
  // The beat is drawn on the game's own timer label: larger, and most of the way to red.
  const TextBeat beat = feedback->TimerBeat();
  EXPECT_EQ(beat.label, gm->timerText.Get());
  EXPECT_GT(beat.scale, 1.4f);
  EXPECT_GT(beat.amount, 0.9f);
  EXPECT_GT(beat.toward.r, 2.0f * beat.toward.g);
  gm->Timer(3.6f);
  feedback->Update();
  EXPECT_LT(feedback->TimerPulse(), 0.1f);
}

// The listener only listens: a round watched by it plays exactly as one that is not.
TEST_F(FeedbackTest, WatchingChangesNothingInTheRound) {
  auto play = [this](bool watched) {
    Restart();
    BuildRound({.lvl = 2, .roster = {"Player", "Red", "Blue"}});
    std::unique_ptr<Feedback> fb = watched ? std::make_unique<Feedback>(*engine) : nullptr;
    RunFrames(1);
    for (Collector* c : characters) {
      c->lostObjects = {Template("Loose", [](SceneObject& o) { o.SetLayer(Layers::Collectable); })};
      c->lostBags = {Template("Bag", [](SceneObject& o) { o.SetLayer(Layers::CollectablePocket); })};
    }
    Named("Player").PlayerScore(9);
    Named("Red").PlayerScore(4);
    Contacts().Queue(ContactKind::CollisionBegin, Named("Player").Object(), Named("Red").Object());
    RunSteps(1);
    RunFrames(20);
    std::vector<float> where;
    for (SceneObject* o : CurrentScene().Objects())
      if (o->Name() == "Loose") where.insert(where.end(), {o->Position().x, o->Position().z});
    where.push_back(static_cast<float>(engine->Random(RandomKind::Gameplay).NextU64() % 1000));
    return where;
  };
  const auto alone = play(false);
  EXPECT_EQ(play(true), alone);
  EXPECT_GT(alone.size(), 4u);
}

}  // namespace
}  // namespace heist::test
