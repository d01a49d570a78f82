// Contact delivery: both sides, the older object first, pairs dropped the moment either leaves.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// Stands in for the physics world: reports scripted contacts in each step.
struct ScriptedContacts : EngineService {
  // Called once per physics step. While it is empty a step yields no contacts, so a test can run
  // its warm-up frame before scripting anything.
  std::function<void(std::vector<ContactEvent>&)> emit;
  void PhysicsStep(float, std::vector<ContactEvent>& out) override {
    if (emit) emit(out);
  }
};

class Contacts : public EngineFixture {
 protected:
  // Bound to the engine that exists when the fixture is constructed. A test that replaces the
  // engine must look the service up again instead of using this reference.
  ScriptedContacts& physics = engine->Service<ScriptedContacts>();
  // Runs frames up to and including the next one with a physics step.
  void RunToNextStep() {
    // Compares step counts because not every frame holds a step: a 1/60 s frame is shorter than
    // the 0.02 s step. The frame that ends the loop runs to its end, so its Frame and LateFrame
    // moments are in the log too.
    const auto steps = engine->Time().StepCount();
    while (engine->Time().StepCount() == steps) RunFrames(1);
  }
  // From now on every step reports a contact of each kind between a and b.
  void EveryKindEachStep(SceneObject& a, SceneObject& b) {
    // The script keeps references to both objects and stays installed until replaced, so they must
    // outlive the steps that follow. The order of the kinds here is the order the tests expect the
    // callbacks in.
    physics.emit = [&a, &b](std::vector<ContactEvent>& out) {
      for (ContactKind k : {ContactKind::CollisionBegin, ContactKind::CollisionStay, ContactKind::CollisionEnd,
                            ContactKind::TriggerEnter, ContactKind::TriggerStay, ContactKind::TriggerExit})
        out.push_back({k, Ref<SceneObject>(&a), Ref<SceneObject>(&b), {}, {}, {}});
    };
  }
};

TEST_F(Contacts, BothSidesHandleTheOlderObjectFirstWithTheirOwnNormal) {
  SceneObject *older = nullptr, *newer = nullptr;
  Vec3 olderNormal{0.0f}, newerNormal{0.0f};
  Build([&](Scene& s) {
    older = &s.CreateObject("Older");
    newer = &s.CreateObject("Newer");
    Record(*older, "Older1");
    Record(*newer);
    Record(*older, "Older2");
    // Missing from the expected moments below: a disabled component gets no contact callbacks,
    // even when its object is in the pair.
    Record(*older, "Disabled").SetEnabled(false);
  });
  struct Probe : Component {
    Vec3* out;
    explicit Probe(Vec3* o) : out(o) {}
    // Writes to the test's variable and not to the log, so the probes leave the expected moments
    // unchanged.
    void OnCollisionBegin(const Contact& c) override { *out = c.normal; }
  };
  older->AddComponent<Probe>(&olderNormal);
  newer->AddComponent<Probe>(&newerNormal);
  RunFrames(1);
  Take();
  physics.emit = [&](std::vector<ContactEvent>& out) {
    // Reported newer-first, with the normal from b (older) towards a (newer).
    out.push_back({ContactKind::CollisionBegin, Ref<SceneObject>(newer), Ref<SceneObject>(older), {}, {0, 1, 0}, {}});
    // The probes do not override this kind, so it cannot overwrite the normals they stored from
    // the collision.
    out.push_back({ContactKind::TriggerStay, Ref<SceneObject>(newer), Ref<SceneObject>(older), {}, {}, {}});
  };
  RunToNextStep();
  // The parenthesis picks out contact moments, as only those name the other object. Each event is
  // finished on both sides before the next begins, and within one object the components go in
  // creation order.
  EXPECT_EQ(Matching("("), (Moments{"Older1.CollisionBegin(Newer)", "Older2.CollisionBegin(Newer)",
                                    "Newer.CollisionBegin(Older)", "Older1.TriggerStay(Newer)",
                                    "Older2.TriggerStay(Newer)", "Newer.TriggerStay(Older)"}));
  // The newer object was reported as a, so it gets the normal as scripted. The older one, reported
  // as b, gets it negated: (0, 1, 0) becomes (0, -1, 0).
  EXPECT_EQ(newerNormal, Vec3(0, 1, 0));
  EXPECT_EQ(olderNormal, Vec3(0, -1, 0));
}

TEST_F(Contacts, APairIsDroppedAsSoonAsEitherObjectLeaves) {
  struct Case {
    const char* what;
    std::function<void(SceneObject& item)> leave;
  };
  const Case cases[] = {
      {"destroyed", [](SceneObject& item) { item.Destroy(); }},
      {"deactivated", [](SceneObject& item) { item.SetActive(false); }},
      {"parent deactivated", [](SceneObject& item) { item.Parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old engine has to go before the new one is built, since constructing a second engine
    // while one exists throws.
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    // Clears whatever the previous case left in the log.
    Take();
    SceneObject *first = nullptr, *second = nullptr, *item = nullptr;
    Build([&](Scene& s) {
      first = &s.CreateObject("First");
      second = &s.CreateObject("Second");
      // The room gives the last case a parent to deactivate. Both collectors are created before
      // the item, so they are the older side of their pairs and are called first.
      item = &s.CreateObject("Item", &s.CreateObject("Room"));
      // The first collector counts the item and takes it away at once.
      Record(*first, "Counter").then = [&](RecordingComponent&, std::string_view m) {
        // Runs in the middle of dispatch, with the rest of this pair and the whole second pair
        // still to be delivered.
        if (m.starts_with("TriggerEnter")) c.leave(*item);
      };
      Record(*first, "FirstLate");
      Record(*second, "Second");
      Record(*item);
    });
    RunFrames(1);
    Take();
    // Fetched from the new engine, because the fixture's reference belongs to the one destroyed
    // above.
    engine->Service<ScriptedContacts>().emit = [&](std::vector<ContactEvent>& out) {
      out.push_back({ContactKind::TriggerEnter, Ref<SceneObject>(item), Ref<SceneObject>(first), {}, {}, {}});
      out.push_back({ContactKind::TriggerEnter, Ref<SceneObject>(second), Ref<SceneObject>(item), {}, {}, {}});
    };
    RunToNextStep();
    // One call is all that remains. FirstLate misses it although it sits on the same object as
    // Counter, the item's own side is skipped, and the pair with Second is dropped although it was
    // reported in the same step.
    EXPECT_EQ(Matching("("), (Moments{"Counter.TriggerEnter(Item)"}));
  }
}

TEST_F(Contacts, WhatJoinsDuringDispatchWaitsForTheNextStep) {
  SceneObject *a = nullptr, *b = nullptr;
  Build([&](Scene& s) {
    a = &s.CreateObject("A");
    b = &s.CreateObject("B");
    Record(*a).then = [&](RecordingComponent&, std::string_view m) {
      // The component check makes this happen once. Without it every later stay would add another
      // component and spawn another object.
      if (m.starts_with("CollisionStay") && !b->GetComponent<RecordingComponent>()) {
        Record(*b, "Added");
        Record(CurrentScene().CreateObject("Spawned"));
      }
    };
  });
  RunFrames(1);
  Take();
  physics.emit = [&](std::vector<ContactEvent>& out) {
    out.push_back({ContactKind::CollisionStay, Ref<SceneObject>(a), Ref<SceneObject>(b), {}, {}, {}});
  };
  RunToNextStep();
  // Added sits on B, which is part of the pair being dispatched, yet it gets no stay in this step.
  // Both newcomers still start before the frame phase and take part in it.
  EXPECT_EQ(Take(), (Moments{"A.PhysicsStep", "A.CollisionStay(B)", "Added.Created", "Added.Enabled",
                             "Spawned.Created", "Spawned.Enabled", "Added.SceneStart", "Spawned.SceneStart",
                             "A.Frame", "Added.Frame", "Spawned.Frame", "A.LateFrame", "Added.LateFrame",
                             "Spawned.LateFrame"}));
  RunToNextStep();
  // From the next step on B's new component is called as the other side of the pair. Spawned is in
  // no reported pair and stays silent.
  EXPECT_EQ(Matching("("), (Moments{"A.CollisionStay(B)", "Added.CollisionStay(A)"}));
}

TEST_F(Contacts, EachKindReachesItsCallbackOncePerStep) {
  SceneObject *a = nullptr, *b = nullptr;
  Build([&](Scene& s) {
    a = &s.CreateObject("A");
    b = &s.CreateObject("B");
    Record(*a);
  });
  RunFrames(1);
  Take();
  EveryKindEachStep(*a, *b);
  // The first frame left 1/60 s over, less than a step, so adding exactly two steps of time runs
  // two and not three.
  engine->RunFrame(2 * kFixedStepTicks);  // two steps in one frame
  const Moments once{"A.CollisionBegin(B)", "A.CollisionStay(B)", "A.CollisionEnd(B)",
                     "A.TriggerEnter(B)",   "A.TriggerStay(B)",   "A.TriggerExit(B)"};
  Moments twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  // The second step repeats the whole sequence after the first has finished; calls are not grouped
  // by kind. B has no component, so only A's side shows.
  EXPECT_EQ(Matching("("), twice);
}

// Each overrides one contact method only: the engine stops calling the others on it, and must
// keep calling that one, step after step.
struct StayOnly : Component {
  explicit StayOnly(Moments& l) : log(l) {}
  Moments& log;
  void OnTriggerStay(const Contact&) override { log.push_back("stay"); }
};
struct BeginOnly : Component {
  explicit BeginOnly(Moments& l) : log(l) {}
  Moments& log;
  void OnCollisionBegin(const Contact&) override { log.push_back("begin"); }
};

TEST_F(Contacts, AComponentKeepsGettingTheKindsItHandlesAfterTheOthersAreDropped) {
  SceneObject *a = nullptr, *b = nullptr;
  Build([&](Scene& s) {
    a = &s.CreateObject("A");
    b = &s.CreateObject("B");
  });
  // Added before BeginOnly, yet "begin" is expected first: the order of the events decides before
  // the order of the components does.
  a->AddComponent<StayOnly>(log);
  a->AddComponent<BeginOnly>(log);
  RunFrames(1);
  Take();
  EveryKindEachStep(*a, *b);
  // Three steps in one frame, so the later ones run after the engine has had the chance to drop
  // the methods these components do not override.
  engine->RunFrame(3 * kFixedStepTicks);
  EXPECT_EQ(Take(), (Moments{"begin", "stay", "begin", "stay", "begin", "stay"}));
}

}  // namespace
}  // namespace heist::test
