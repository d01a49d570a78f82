// Routines: the first step at start, when each wait resumes, ownership and stopping.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineFixture.h"

namespace heist::test {
namespace {

using Routines = EngineFixture;

// Appends a word to a log when it goes out of scope: shows when a routine's frame is destroyed.
struct Tattle {
  // Written to from the destructor, so the log must outlive the routine's frame.
  Moments* log;
  std::string word;
  ~Tattle() { log->push_back(word); }
};

class Worker : public Component {
 public:
  // Must be set before Count is started, because its first step already writes here.
  Moments* log = nullptr;
  // The tag is taken by value because the frame outlives the call. The Tattle is built before the
  // first wait, so the ".end" word is logged both when the loop finishes and when the frame is
  // destroyed while suspended.
  Routine Count(std::string tag, int steps) {
    Tattle t{log, tag + ".end"};
    for (int i = 0; i < steps; ++i) {
      log->push_back(tag + "." + std::to_string(i));
      co_await NextFrame{};
    }
  }
};

std::int64_t FrameNow() { return Engine::Current().Time().FrameCount(); }

// Lets a table hold waits as plain values by turning each kind into its co_await. None does not
// suspend, so the frame number is then written during the first step.
Routine Resumes(PendingWait wait, std::int64_t* resumedIn) {
  switch (wait.kind) {
    case WaitKind::Seconds: co_await WaitSeconds{static_cast<float>(wait.seconds)}; break;
    case WaitKind::RealSeconds: co_await WaitRealSeconds{static_cast<float>(wait.seconds)}; break;
    case WaitKind::NextFrame: co_await NextFrame{}; break;
    case WaitKind::EndOfFrame: co_await EndOfFrame{}; break;
    case WaitKind::Until: co_await WaitUntil{wait.predicate}; break;
    case WaitKind::None: break;
  }
  *resumedIn = FrameNow();
}

TEST_F(Routines, EachWaitResumesInTheFrameItsClockSays) {
  struct Case {
    const char* what;
    PendingWait wait;
    float timeScale;
    std::int64_t frames;  // frames after the registering frame
  };
  // Frames last 1/60 s, so 0.5 s takes 30 of them, and one scaled second at half speed takes 120.
  // Waits that are already over, or shorter than a frame, still resume one frame later. The
  // predicate that turns true in frame 5 gives 3, because the wait is registered in frame 2.
  const Case cases[] = {
      {"next frame", {WaitKind::NextFrame, 0, {}}, 1.0f, 1},
      {"zero seconds", {WaitKind::Seconds, 0, {}}, 1.0f, 1},
      {"negative seconds", {WaitKind::Seconds, -3, {}}, 1.0f, 1},
      {"half a second", {WaitKind::Seconds, 0.5, {}}, 1.0f, 30},
      {"0.01 s", {WaitKind::Seconds, 0.01, {}}, 1.0f, 1},
      {"scaled second at half speed", {WaitKind::Seconds, 1.0, {}}, 0.5f, 120},
      {"two real seconds", {WaitKind::RealSeconds, 2.0, {}}, 1.0f, 120},
      {"real seconds ignore the scale", {WaitKind::RealSeconds, 2.0, {}}, 0.25f, 120},
      {"predicate true at once", {WaitKind::Until, 0, [] { return true; }}, 1.0f, 1},
      {"predicate from frame 5", {WaitKind::Until, 0, [] { return FrameNow() >= 5; }}, 1.0f, 3},
      {"end of frame", {WaitKind::EndOfFrame, 0, {}}, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Destroys the old engine before the next one is constructed; the assignment alone would have
    // both alive for a moment.
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    std::int64_t registered = -1, resumed = -1;
    Build([&](Scene& s) {
      // The hook sees every recorded moment, so it lets only the second Frame through and the wait
      // is registered once.
      Record(s.CreateObject("O")).then = [&](RecordingComponent& self, std::string_view m) {
        if (m != "Frame" || self.frames != 2) return;
        registered = FrameNow();
        self.StartRoutine(Resumes(c.wait, &resumed));
      };
    });
    engine->Time().SetTimeScale(c.timeScale);
    // The cap ends the loop if a wait never resumes; resumed then stays -1 and the difference
    // below fails. It is well above the longest expected wait, 120 frames.
    for (int i = 0; i < 400 && resumed < 0; ++i) RunFrames(1);
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(resumed - registered, c.frames);
  }
}

TEST_F(Routines, FirstStepRunsInsideStartAndTheRoutineBelongsToTheComponentThatMadeIt) {
  Worker* owner = nullptr;
  RecordingComponent* starter = nullptr;
  Build([&](Scene& s) {
    owner = &s.CreateObject("Owner").AddComponent<Worker>();
    owner->log = &log;
    starter = &Record(s.CreateObject("Starter"));
  });
  RunFrames(1);
  Take();
  // Started through one component but made by a member of another: the maker is the owner, and
  // only its deactivation stops the routine.
  starter->StartRoutine(owner->Count("drop", 10));
  log.push_back("returned");
  RunFrames(1);
  starter->Object().SetActive(false);  // not the owner: the routine goes on
  RunFrames(1);
  owner->Object().SetActive(false);  // the owner: it stops, its locals are destroyed now
  log.push_back("deactivated");
  RunFrames(1);
  // Matching has to come before Take, which empties the log. "drop.0" precedes "returned" because
  // the first step runs inside StartRoutine, and "drop.end" precedes "deactivated" because the
  // frame is destroyed inside SetActive.
  EXPECT_EQ(Matching("drop"), (Moments{"drop.0", "drop.1", "drop.2", "drop.end"}));
  EXPECT_EQ(Take(), (Moments{"drop.0", "returned", "Starter.PhysicsStep", "Starter.Frame", "drop.1",
                             "Starter.LateFrame", "Starter.Disabled", "drop.2", "drop.end", "deactivated"}));
}

TEST_F(Routines, ResumeInStartOrderAndEndOfFrameWaitsFollowTheLateFrame) {
  RecordingComponent* c = nullptr;
  Build([&](Scene& s) { c = &Record(s.CreateObject("C")); });
  RunFrames(1);
  Take();
  // The log comes in as a parameter, which is copied into the coroutine's frame. A capture would
  // live in the lambda object instead and would dangle if the routine outlived it.
  auto loop = [](Moments* log, std::string tag) -> Routine {
    for (;;) {
      co_await NextFrame{};
      log->push_back(tag);
    }
  };
  auto endOfFrame = [](Moments* log) -> Routine {
    for (;;) {
      co_await EndOfFrame{};
      log->push_back("eof");
    }
  };
  c->StartRoutine(loop(&log, "second"));
  c->StartRoutine(endOfFrame(&log));
  // Started after the end-of-frame routine, yet it resumes before it: start order holds only among
  // routines that resume in the same phase.
  c->StartRoutine(loop(&log, "third"));
  RunFrames(2);
  // An end-of-frame wait registered in that phase waits for the next frame's end: one per frame.
  EXPECT_EQ(Take(), (Moments{"C.PhysicsStep", "C.Frame", "second", "third", "C.LateFrame", "eof", "C.PhysicsStep",
                             "C.Frame", "second", "third", "C.LateFrame", "eof"}));
}

TEST_F(Routines, AFrameIsNeverDestroyedWhileItRuns) {
  Worker* w = nullptr;
  Build([&](Scene& s) {
    w = &s.CreateObject("W").AddComponent<Worker>();
    w->log = &log;
  });
  RunFrames(1);
  auto selfStop = [](Worker* self, Moments* log) -> Routine {
    Tattle t{log, "outer.end"};
    log->push_back("outer.before");
    // The nested routine's first step deactivates our object while both frames are running.
    self->StartRoutine([](Worker* me, Moments* l) -> Routine {
      Tattle inner{l, "inner.end"};
      // This stops both routines, but neither frame may be freed yet, since both still have code
      // to run up to their next wait.
      me->Object().SetActive(false);
      l->push_back("inner.after");
      co_await NextFrame{};
      l->push_back("inner.resumed");
    }(self, log));
    log->push_back("outer.after");
    co_await NextFrame{};
    log->push_back("outer.resumed");
  };
  w->StartRoutine(selfStop(w, &log));
  RunFrames(2);
  // Each frame is destroyed when it reaches its co_await: the inner one before StartRoutine
  // returns to the outer, the outer one at its own wait. Neither "resumed" word is ever logged.
  EXPECT_EQ(Take(), (Moments{"outer.before", "inner.after", "inner.end", "outer.after", "outer.end"}));
}

TEST_F(Routines, StoppingEndsTheRoutineAndRunsItsLocalsDestructors) {
  struct Case {
    const char* what;
    // Takes the id as well as the worker, though only the first case needs it; the others stop the
    // routine through its component or object.
    std::function<void(Worker&, RoutineId)> stop;
  };
  const Case cases[] = {
      {"by id", [](Worker& w, RoutineId id) { w.StopRoutine(id); }},
      {"all of the component", [](Worker& w, RoutineId) { w.StopAllRoutines(); }},
      {"object destroyed", [](Worker& w, RoutineId) { w.Object().Destroy(); }},
      {"parent deactivated", [](Worker& w, RoutineId) { w.Object().Parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    // The log belongs to the fixture and outlives the engine, so whatever the previous case left
    // in it is dropped here.
    Take();
    Worker* w = nullptr;
    Build([&](Scene& s) {
      w = &s.CreateObject("W", &s.CreateObject("Parent")).AddComponent<Worker>();
      w->log = &log;
    });
    RunFrames(1);
    RoutineId id = w->StartRoutine(w->Count("r", 100));
    RunFrames(1);
    EXPECT_TRUE(w->IsRunning(id));
    c.stop(*w, id);
    // Checked before another frame runs: every way of stopping has to take effect inside the call
    // itself.
    EXPECT_FALSE(w->IsRunning(id));
    log.push_back("stopped");
    RunFrames(2);
    // "r.end" before "stopped" shows that the locals were destroyed during the stop, and no "r.2"
    // follows in the two later frames.
    EXPECT_EQ(Take(), (Moments{"r.0", "r.1", "r.end", "stopped"}));
  }
}

TEST_F(Routines, ThrowsAndInactiveOwnersAreRecordedAndTheCallerGoesOn) {
  RecordingComponent *live = nullptr, *dormant = nullptr;
  Build([&](Scene& s) {
    live = &Record(s.CreateObject("Live"));
    dormant = &Record(s.CreateObject("Dormant"));
    dormant->Object().SetActive(false);
  });
  RunFrames(1);
  Take();
  // Throws either in the first step, inside StartRoutine, or after one wait, while the engine is
  // running a frame.
  auto failing = [](Moments* log, bool atOnce) -> Routine {
    log->push_back("step");
    if (atOnce) throw ListTooShort("rooms", 3, 2);
    co_await NextFrame{};
    log->push_back("second step");
    throw std::runtime_error("late");
  };
  // The exception does not reach the caller, and the returned id still tests as true although the
  // routine has already ended.
  EXPECT_TRUE(live->StartRoutine(failing(&log, true)));
  log.push_back("caller went on");
  live->StartRoutine(failing(&log, false));
  // With an inactive owner not even the first step runs, so the log gets no third "step"; the id
  // tests as false.
  EXPECT_FALSE(dormant->StartRoutine(failing(&log, true)));
  RunFrames(2);
  EXPECT_EQ(Take(), (Moments{"step", "caller went on", "step", "Live.PhysicsStep", "Live.Frame", "second step",
                             "Live.LateFrame", "Live.PhysicsStep", "Live.Frame", "Live.LateFrame"}));
  const auto& entries = engine->Failures().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].object, "Live");
  EXPECT_EQ(entries[0].callback, "Routine");
  // Both throws from Live share one entry, though their exception types differ and one came at the
  // start and the other a frame later. The refused start on Dormant is recorded under its own
  // callback name.
  EXPECT_EQ(entries[0].count, 2);
  EXPECT_EQ(entries[1].object, "Dormant");
  EXPECT_EQ(entries[1].callback, "StartRoutine");
}

}  // namespace
}  // namespace heist::test
