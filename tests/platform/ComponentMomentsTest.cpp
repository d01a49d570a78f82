// When each moment of a component runs, relative to loads, activation and the frame's phases.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using ComponentMoments = EngineFixture;

TEST_F(ComponentMoments, LoadCreatesAndEnablesPerComponentThenStartsBeforeTheFirstFrame) {
  Build([&](Scene& s) {
    SceneObject& a = s.CreateObject("A");
    Record(a, "A1");
    SceneObject& hidden = s.CreateObject("Hidden");
    hidden.SetActive(false);
    Record(hidden);
    SceneObject& b = s.CreateObject("B", &a);
    Record(b);
    Record(a, "A2");
  });
  // Nothing runs while building; then per component in creation order: Created, then Enabled.
  EXPECT_EQ(Take(), (Moments{"A1.Created", "A1.Enabled", "B.Created", "B.Enabled", "A2.Created", "A2.Enabled"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"A1.SceneStart", "B.SceneStart", "A2.SceneStart", "A1.Frame", "B.Frame", "A2.Frame",
                             "A1.LateFrame", "B.LateFrame", "A2.LateFrame"}));
}

TEST_F(ComponentMoments, FirstActivationCreatesInsideSetActiveAndStartsBeforeTheNextPhase) {
  SceneObject* hidden = nullptr;
  Build([&](Scene& s) {
    Record(s.CreateObject("Hub")).then = [&](RecordingComponent&, std::string_view m) {
      if (m == "Frame") {
        hidden->SetActive(true);
        log.push_back("after SetActive");
      }
    };
    hidden = &s.CreateObject("Room");
    hidden->SetActive(false);
    Record(s.CreateObject("Item", hidden));
    Record(*hidden);
  });
  Take();
  RunFrames(1);
  // Activated during the frame phase: moments inside SetActive (creation order), scene start
  // before the late phase, and no frame callback in the phase that activated it.
  EXPECT_EQ(Take(), (Moments{"Hub.SceneStart", "Hub.Frame", "Item.Created", "Item.Enabled", "Room.Created",
                             "Room.Enabled", "after SetActive", "Item.SceneStart", "Room.SceneStart",
                             "Hub.LateFrame", "Item.LateFrame", "Room.LateFrame"}));
  RunFrames(1);
  EXPECT_EQ(Matching(".Frame"), (Moments{"Hub.Frame", "Item.Frame", "Room.Frame"}));
}

TEST_F(ComponentMoments, ActivationAndDeactivationOfAnAncestorRunTheSubtreeInsideTheCall) {
  SceneObject *root = nullptr, *child = nullptr;
  Build([&](Scene& s) {
    root = &s.CreateObject("Root");
    child = &s.CreateObject("Child", root);
    Record(*child);
    Record(*root);
  });
  RunFrames(1);
  Take();
  child->SetActive(false);
  root->SetActive(false);
  log.push_back("|");
  child->SetActive(true);  // its parent is still inactive: nothing becomes active in the scene
  log.push_back("|");
  root->SetActive(true);
  log.push_back("|");
  root->SetActive(true);  // no change: nothing runs
  EXPECT_EQ(Take(), (Moments{"Child.Disabled", "Root.Disabled", "|", "|", "Child.Enabled", "Root.Enabled", "|"}));
  // Moving under an inactive parent deactivates as well, and back again.
  SceneObject& shelf = CurrentScene().CreateObject("Shelf");
  shelf.SetActive(false);
  child->SetParent(&shelf);
  child->SetParent(root);
  EXPECT_EQ(Take(), (Moments{"Child.Disabled", "Child.Enabled"}));
  RunFrames(1);
  EXPECT_EQ(Matching("Start"), Moments{});  // scene start runs once per component
  EXPECT_FALSE(Matching(".Frame").empty());
}

TEST_F(ComponentMoments, ADisabledComponentIsCreatedButStartsOnlyOnceEnabledAndActive) {
  RecordingComponent *off = nullptr, *waits = nullptr;
  Build([&](Scene& s) {
    off = &Record(s.CreateObject("Off"));
    off->SetEnabled(false);  // while building: nothing runs yet
    waits = &Record(s.CreateObject("Waits"));
  });
  waits->Object().SetActive(false);  // deactivated before its scene start could run
  RunFrames(2);
  EXPECT_EQ(Take(), (Moments{"Off.Created", "Waits.Created", "Waits.Enabled", "Waits.Disabled"}));
  off->SetEnabled(true);
  waits->Object().SetActive(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"Off.Enabled", "Waits.Enabled", "Off.SceneStart", "Waits.SceneStart", "Off.PhysicsStep",
                             "Waits.PhysicsStep", "Off.Frame", "Waits.Frame", "Off.LateFrame", "Waits.LateFrame"}));
}

TEST_F(ComponentMoments, DisablingAComponentStopsItsCallbacksButNotItsRoutines) {
  RecordingComponent *first = nullptr, *second = nullptr;
  int ticks = 0;
  Build([&](Scene& s) {
    SceneObject& o = s.CreateObject("O");
    first = &Record(o, "First");
    second = &Record(o, "Second");
  });
  RunFrames(1);
  first->StartRoutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  }(ticks));
  Take();
  first->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(Matching("First."), (Moments{"First.Disabled"}));
  EXPECT_EQ(second->frames, 3);
  EXPECT_EQ(ticks, 3);  // first step plus one per frame: the routine kept running
  first->SetEnabled(true);
  EXPECT_EQ(Matching("First."), (Moments{"First.Disabled", "First.Enabled"}));
  // Deactivating the object is different: its routines stop.
  first->Object().SetActive(false);
  RunFrames(2);
  EXPECT_EQ(ticks, 3);
}

TEST_F(ComponentMoments, AddComponentAtRunTimeCreatesInsideTheCall) {
  SceneObject *live = nullptr, *dormant = nullptr;
  Build([&](Scene& s) {
    live = &s.CreateObject("Live");
    dormant = &s.CreateObject("Dormant");
    dormant->SetActive(false);
  });
  RunFrames(1);
  Record(*live);
  Record(*dormant);
  log.push_back("added");
  EXPECT_EQ(Take(), (Moments{"Live.Created", "Live.Enabled", "added"}));
  RunFrames(1);  // the second frame, the first with a physics step
  EXPECT_EQ(Take(), (Moments{"Live.SceneStart", "Live.PhysicsStep", "Live.Frame", "Live.LateFrame"}));
  dormant->SetActive(true);
  EXPECT_EQ(Take(), (Moments{"Dormant.Created", "Dormant.Enabled"}));
}

TEST_F(ComponentMoments, ObjectsMadeDuringAStartOrAPhaseStartBeforeTheNextPhase) {
  Build([&](Scene& s) {
    Record(s.CreateObject("Spawner")).then = [&](RecordingComponent& self, std::string_view m) {
      if (m == "SceneStart") Record(self.GetScene().CreateObject("FromStart"));
      if (m == "Frame" && self.frames == 1) Record(self.GetScene().CreateObject("FromFrame"));
    };
    Record(s.CreateObject("Later"));
  });
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(),
            (Moments{"Spawner.SceneStart", "FromStart.Created", "FromStart.Enabled", "Later.SceneStart",
                     "FromStart.SceneStart", "Spawner.Frame", "FromFrame.Created", "FromFrame.Enabled", "Later.Frame",
                     "FromStart.Frame", "FromFrame.SceneStart", "Spawner.LateFrame", "Later.LateFrame",
                     "FromStart.LateFrame", "FromFrame.LateFrame"}));
}

TEST_F(ComponentMoments, AFrameRunsItsPhasesInOrder) {
  Build([&](Scene& s) {
    Record(s.CreateObject("A"));
    Record(s.CreateObject("B"));
  });
  Take();
  // 1/60 s frames and 0.02 s steps: the first frame has no step, the second has one.
  RunFrames(2);
  EXPECT_EQ(Take(), (Moments{"A.SceneStart", "B.SceneStart", "A.Frame", "B.Frame", "A.LateFrame", "B.LateFrame",
                             "A.PhysicsStep", "B.PhysicsStep", "A.Frame", "B.Frame", "A.LateFrame", "B.LateFrame"}));
}

// Components overriding one phase only, among many that override none: the engine stops visiting
// a phase a component does not override, and must still keep creation order as others join,
// leave and come back.
struct FrameOnly : Component {
  explicit FrameOnly(Moments& l) : log(l) {}
  Moments& log;
  void OnFrame() override { log.push_back(Object().Name() + ".Frame"); }
};
struct LateOnly : Component {
  explicit LateOnly(Moments& l) : log(l) {}
  Moments& log;
  void OnLateFrame() override { log.push_back(Object().Name() + ".LateFrame"); }
};
struct Plain : Component {};

TEST_F(ComponentMoments, PhasesVisitOnlyWhatOverridesThemInCreationOrderAsComponentsComeAndGo) {
  SceneObject *a = nullptr, *c = nullptr;
  Build([&](Scene& s) {
    s.CreateObject("P1").AddComponent<Plain>();
    a = &s.CreateObject("A");
    a->AddComponent<FrameOnly>(log);
    s.CreateObject("P2").AddComponent<Plain>();
    s.CreateObject("B").AddComponent<LateOnly>(log);
    c = &s.CreateObject("C");
    c->AddComponent<FrameOnly>(log);
    c->AddComponent<LateOnly>(log);
  });
  RunFrames(3);
  Take();
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"A.Frame", "C.Frame", "B.LateFrame", "C.LateFrame"}));

  SceneObject& d = CurrentScene().CreateObject("D");
  d.AddComponent<FrameOnly>(log);
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"A.Frame", "C.Frame", "D.Frame", "B.LateFrame", "C.LateFrame"}));

  a->SetActive(false);
  c->AddComponent<FrameOnly>(log);  // a second one on C, newer than D's
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"C.Frame", "D.Frame", "C.Frame", "B.LateFrame", "C.LateFrame"}));

  a->SetActive(true);
  d.Destroy();
  RunFrames(2);
  EXPECT_EQ(Take(), (Moments{"A.Frame", "C.Frame", "C.Frame", "B.LateFrame", "C.LateFrame", "A.Frame", "C.Frame",
                             "C.Frame", "B.LateFrame", "C.LateFrame"}));
}

TEST_F(ComponentMoments, DestroyEndsCallbacksAtOnceAndFreesAtTheEndOfTheFrame) {
  SceneObject *root = nullptr, *child = nullptr;
  Build([&](Scene& s) {
    Record(s.CreateObject("Killer")).then = [&](RecordingComponent&, std::string_view m) {
      if (m != "Frame" || !root) return;
      Ref<SceneObject> r(root), c(child);
      root->Destroy();
      root = nullptr;
      // Marked at once, the whole subtree, but the handles read empty only after the frame.
      log.push_back(std::string("destroyed ") + (c->IsDestroyed() ? "yes" : "no") + (r ? " set" : " empty"));
    };
    root = &s.CreateObject("Root");
    child = &s.CreateObject("Child", root);
    Record(*child);
    Record(*root);
  });
  Ref<SceneObject> childRef(child);
  Take();
  RunFrames(1);
  EXPECT_EQ(Matching("Child."), (Moments{"Child.SceneStart"}));  // no Disabled, no Frame
  EXPECT_EQ(Matching("destroyed"), (Moments{"destroyed yes set"}));
  EXPECT_FALSE(childRef);
  EXPECT_EQ(CurrentScene().FindByName("Child", true), nullptr);
  EXPECT_EQ(CurrentScene().Objects().size(), 1u);
}

TEST_F(ComponentMoments, EachCallbackAndNestedMomentIsItsOwnFailureBoundary) {
  SceneObject* room = nullptr;
  Build([&](Scene& s) {
    Record(s.CreateObject("Bad")).then = [](RecordingComponent&, std::string_view m) {
      if (m == "Frame") throw MissingReference("Money");
    };
    Record(s.CreateObject("Good"));
    Record(s.CreateObject("Activator")).then = [&](RecordingComponent&, std::string_view m) {
      if (m != "SceneStart") return;
      room->SetActive(true);
      log.push_back("activator went on");
    };
    room = &s.CreateObject("Room");
    room->SetActive(false);
    Record(*room, "Throws").then = [](RecordingComponent&, std::string_view m) {
      if (m == "Enabled") throw std::runtime_error("boom");
    };
    Record(*room, "Next");
  });
  RunFrames(3);
  EXPECT_EQ(Matching("Good.Frame").size(), 3u);
  EXPECT_EQ(Matching("Next.Enabled").size(), 1u);
  EXPECT_EQ(Matching("activator went on").size(), 1u);
  const auto& entries = engine->Failures().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].object, "Room");
  EXPECT_EQ(entries[0].callback, "OnEnabled");
  EXPECT_EQ(entries[1].object, "Bad");
  EXPECT_EQ(entries[1].component, "test::RecordingComponent");
  EXPECT_EQ(entries[1].callback, "OnFrame");
  EXPECT_EQ(entries[1].count, 3);
  // The first of each key is logged once, repeats only counted.
  int logged = 0;
  for (const auto& line : engine->LogLines().Lines())
    if (line.find("missing reference: Money") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace heist::test
