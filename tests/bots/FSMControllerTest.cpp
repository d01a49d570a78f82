// The bot state machine: start-up, per-frame updates, transition priority and condition order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/AiAgent.h"
#include "bots/FSMController.h"
#include "bots/MoveToRandomDestinationPoint.h"
#include "support/EngineFixture.h"

namespace heist::test {
namespace {

// A state that writes its calls to a shared log, with the name of the agent's object.
class LoggingState : public AiState {
 public:
  LoggingState(std::string name, Moments* log) : name_(std::move(name)), log_(log) {}
  void EnterState(const Ref<AiAgent>& a) override { Write("Enter", a); }
  void UpdateState(const Ref<AiAgent>& a) override { Write("Update", a); }
  void ExitState(const Ref<AiAgent>& a) override { Write("Exit", a); }

 private:
  // The agent's object name goes into the entry, so a log such as "S.Enter@Red" shows which
  // machine made the call even when several share one state. An empty reference gives "@none"
  // instead of being dereferenced.
  void Write(const char* what, const Ref<AiAgent>& a) {
    log_->push_back(name_ + "." + what + (a ? "@" + a->Object().Name() : "@none"));
  }
  std::string name_;
  // Borrowed, not owned: the log must outlive every state and condition that writes to it.
  Moments* log_;
};

// Gives a fixed answer and logs each time it is asked, so a test can tell a condition that was
// false from one that was never evaluated.
class FixedCondition : public AiCondition {
 public:
  FixedCondition(std::string name, bool value, Moments* log) : name_(std::move(name)), value_(value), log_(log) {}
  bool Validate(const Ref<AiAgent>&) override {
    log_->push_back(name_ + "?");
    return value_;
  }

 private:
  std::string name_;
  bool value_;
  Moments* log_;
};

class FSMControllerTest : public EngineFixture {
 protected:
  // Each call makes a new object, even for a name already used. The tests compare currentState by
  // pointer, so they keep the returned pointer and reuse it in the transitions.
  std::shared_ptr<AiState> State(const std::string& name) { return std::make_shared<LoggingState>(name, &log); }
  std::shared_ptr<AiCondition> Condition(const std::string& name, bool value) {
    return std::make_shared<FixedCondition>(name, value, &log);
  }
  // A bot root named `name` with an agent and a machine starting in `initial`.
  FSMController& Machine(Scene& s, const std::string& name, std::shared_ptr<AiState> initial,
                         std::vector<AiTransition> transitions = {}) {
    SceneObject& bot = s.CreateObject(name);
    bot.AddComponent<AiAgent>().SetEnabled(false);  // only its identity matters here
    FSMController& fsm = bot.AddComponent<FSMController>();
    fsm.InitialState = std::move(initial);
    fsm.Transitions = std::move(transitions);
    return fsm;
  }
};

TEST_F(FSMControllerTest, StartEntersTheInitialStateOnceAndItsFirstUpdateComesInTheFirstFrame) {
  auto idle = State("Idle");
  FSMController* fsm = nullptr;
  Build([&](Scene& s) { fsm = &Machine(s, "Bot", idle); });
  // Building the scene already links the agent, but the initial state is not entered until the
  // first frame runs.
  EXPECT_EQ(fsm->currentState, nullptr);
  EXPECT_EQ(fsm->agent.Get(), fsm->Object().GetComponent<AiAgent>());
  RunFrames(2);
  // Two frames give one Enter and two Updates: the first frame both starts the machine and updates
  // it.
  EXPECT_EQ(Take(), (Moments{"Idle.Enter@Bot", "Idle.Update@Bot", "Idle.Update@Bot"}));
  EXPECT_EQ(fsm->currentState, idle);
}

TEST_F(FSMControllerTest, OnlyTheEarliestHoldingTransitionFiresAndTheEnteredStateUpdatesNextFrame) {
  auto a = State("A"), b = State("B"), c = State("C");
  FSMController* fsm = nullptr;
  Build([&](Scene& s) {
    fsm = &Machine(s, "Bot", a,
                   {{b, c, {}},                                         // not from the current state
                    {a, b, {Condition("ab1", true), Condition("ab2", true)}},
                    {a, c, {}}});                                       // holds too, but later
  });
  RunFrames(1);
  // The first entry is skipped because it leaves from B while A is current. The second needs both
  // its conditions, asked in list order, and wins, so the third is not taken although it has no
  // conditions. A is updated before the transitions are looked at, and B gets only its Enter in
  // this frame; its own transition to C has to wait.
  EXPECT_EQ(Take(), (Moments{"A.Enter@Bot", "A.Update@Bot", "ab1?", "ab2?", "A.Exit@Bot", "B.Enter@Bot"}));
  EXPECT_EQ(fsm->currentState, b);
  RunFrames(1);  // B leaves at once through the condition-free transition
  // Take returns only what was logged since the previous call, so this is the second frame alone.
  // B still gets one Update before it leaves.
  EXPECT_EQ(Take(), (Moments{"B.Update@Bot", "B.Exit@Bot", "C.Enter@Bot"}));
  RunFrames(1);
  EXPECT_EQ(Take(), (Moments{"C.Update@Bot"}));
}

TEST_F(FSMControllerTest, AFalseConditionStopsTheEvaluationOfItsList) {
  auto a = State("A"), b = State("B");
  Build([&](Scene& s) {
    Machine(s, "Bot", a, {{a, b, {Condition("first", false), Condition("second", true)}}});
  });
  RunFrames(2);
  // "second?" is missing although it would have answered true: one false answer settles the list.
  // The next frame starts again from "first", as no answer is remembered.
  EXPECT_EQ(Take(), (Moments{"A.Enter@Bot", "A.Update@Bot", "first?", "A.Update@Bot", "first?"}));
}

TEST_F(FSMControllerTest, ATransitionBackToItsOwnStateExitsAndReenters) {
  auto a = State("A");
  Build([&](Scene& s) { Machine(s, "Bot", a, {{a, a, {}}}); });
  RunFrames(2);
  // An empty condition list always holds, so the switch happens in both frames: Update, Exit,
  // Enter, after the single Enter from the start.
  EXPECT_EQ(Take(), (Moments{"A.Enter@Bot", "A.Update@Bot", "A.Exit@Bot", "A.Enter@Bot", "A.Update@Bot",
                             "A.Exit@Bot", "A.Enter@Bot"}));
}

TEST_F(FSMControllerTest, OneSharedStateServesEachMachineWithItsOwnAgent) {
  auto shared = State("S");
  Build([&](Scene& s) {
    Machine(s, "Red", shared);
    Machine(s, "Blue", shared);
  });
  RunFrames(1);
  // Both machines start before either is updated, in creation order. The state object is shared,
  // so it must take the agent from the call and not keep one of its own.
  EXPECT_EQ(Take(), (Moments{"S.Enter@Red", "S.Enter@Blue", "S.Update@Red", "S.Update@Blue"}));
}

TEST_F(FSMControllerTest, AnEmptyConditionSlotIsACaughtConfigurationErrorAndNothingSwitches) {
  auto a = State("A"), b = State("B");
  FSMController* fsm = nullptr;
  Build([&](Scene& s) { fsm = &Machine(s, "Bot", a, {{a, b, {Condition("ok", true), nullptr}}}); });
  RunFrames(1);
  // The empty slot sits behind a condition that holds, so the evaluation does reach it. The error
  // comes before A.Exit is logged, which leaves the machine whole in A rather than between two
  // states.
  EXPECT_EQ(Take(), (Moments{"A.Enter@Bot", "A.Update@Bot", "ok?"}));
  EXPECT_EQ(fsm->currentState, a);
  EXPECT_EQ(FailureCount(), 1);
}

TEST_F(FSMControllerTest, WithoutAnInitialStateTheMachineStaysIdle) {
  FSMController* fsm = nullptr;
  auto a = State("A");
  // The transition's source is null, just like the current state, and it has no conditions. A
  // plain comparison of the two would therefore fire it; the machine must not look at transitions
  // while it has no state.
  Build([&](Scene& s) { fsm = &Machine(s, "Bot", nullptr, {{nullptr, a, {}}}); });
  RunFrames(3);
  EXPECT_EQ(fsm->currentState, nullptr);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace heist::test
