#pragma once
// A test fixture around RoundLevel: one engine, the round built into its scene, the trace
// captured, and a few steppers.
//
//   TEST_F(RoundFixture, Something) {
//     BuildRound({.lvl = 2});
//     RunFrames(1);
//     Player().PlayerScore(3);
//   }
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "platform/core/SettingsStore.h"
#include "support/RoundLevel.h"

namespace heist::test {

class RoundFixture : public EngineFixture, public RoundLevel {
 protected:
  RoundFixture() { trace.reserve(256); }

  // A fresh engine, for a table test that loads the level once per case.
  void Reboot() {
    characters.clear();
    trace.clear();
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
  }

  // Builds the round: manager first, then the boards and screens, then the characters.
  void BuildRound(RoundPlan s = {}) {
    plan = s;
    if (s.lvl != 0) engine->Settings().SetInt("LVL", s.lvl);
    Build([this](Scene& scene) { BuildScene(scene); });
  }

  std::vector<std::string> RosterNames() const {
    std::vector<std::string> out;
    for (const auto& c : gm->players) out.push_back(c->Object().Name());
    return out;
  }
  std::vector<std::string> SmallBoardNames() const {
    std::vector<std::string> out;
    for (const auto& row : smallBoard->_items)
      if (row->Object().ActiveInScene()) out.push_back(row->_name->Text());
    return out;
  }
  // Failures caught at the boundary in the round's own components, one line each (the screens
  // around them are fed only what the round needs).
  std::vector<std::string> FailureLines() const {
    static const std::set<std::string> round = {
        "heist::GameManager", "heist::Collector", "heist::PlayerMovement", "heist::PartsControl",
        "heist::CopyMotion", "heist::AnimationController", "heist::PlayerPockets", "heist::Collectable",
        "heist::CollectablePocket", "heist::LevelPart", "heist::LevelManager"};
    std::vector<std::string> out;
    for (const auto& e : engine->Failures().Entries())
      if (round.count(e.component) || round.count("heist::" + e.component))
        out.push_back(e.object + "/" + e.component + "/" + e.callback + ": " + e.what);
    return out;
  }

  void CaptureTrace() { engine->TraceOut().CaptureTo(&trace); }
  std::vector<nlohmann::json> TraceEvents(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& line : trace) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == name) out.push_back(j);
    }
    return out;
  }

  // Runs until `steps` more physics steps have run.
  void RunSteps(int steps) {
    const auto until = engine->Time().StepCount() + steps;
    while (engine->Time().StepCount() < until) engine->RunFrame(kFixedStepTicks);
  }

  ScriptedContacts& Contacts() { return engine->Service<ScriptedContacts>(); }
  InputAxes& Input() { return engine->Service<InputAxes>(); }
  HapticsService& Haptics() { return engine->Service<HapticsService>(); }
  AnalyticsService& Analytics() { return engine->Service<AnalyticsService>(); }

  std::vector<std::string> trace;
};

}  // namespace heist::test
