#pragma once
// A test fixture owning one deterministic engine, and a component that records its moments.
//
//   TEST_F(EngineFixture, Something) {
//     Build([&](Scene& s) { Record(s.CreateObject("A")); });
//     RunFrames(1);
//     EXPECT_EQ(Matching(".SceneStart"), (Moments{"A.SceneStart"}));
//   }
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist::test {

using Moments = std::vector<std::string>;

// Appends "Name.Moment" to a shared log for every moment it receives (contacts as
// "Name.TriggerEnter(Other)"), then runs `then` for that moment, if set, so a test can act inside
// any moment.
class RecordingComponent : public Component {
 public:
  explicit RecordingComponent(Moments* log_ = nullptr, std::string name_ = "") : log(log_), name(std::move(name_)) {}

  Moments* log = nullptr;  // where the moments go; nowhere when null
  std::string name;        // "" records under the object's name
  std::function<void(RecordingComponent&, std::string_view moment)> then;
  int frames = 0;          // OnFrame calls seen

  void Record(std::string_view moment) {
    if (log) log->push_back((name.empty() ? Object().Name() : name) + "." + std::string(moment));
    if (then) then(*this, moment);
  }

 protected:
  void OnCreated() override { Record("Created"); }
  void OnEnabled() override { Record("Enabled"); }
  void OnDisabled() override { Record("Disabled"); }
  void OnSceneStart() override { Record("SceneStart"); }
  void OnPhysicsStep() override { Record("PhysicsStep"); }
  void OnFrame() override {
    ++frames;
    Record("Frame");
  }
  void OnLateFrame() override { Record("LateFrame"); }
  void OnCollisionBegin(const Contact& c) override { Record("CollisionBegin(" + c.other.Name() + ")"); }
  void OnCollisionStay(const Contact& c) override { Record("CollisionStay(" + c.other.Name() + ")"); }
  void OnCollisionEnd(const Contact& c) override { Record("CollisionEnd(" + c.other.Name() + ")"); }
  void OnTriggerEnter(const Contact& c) override { Record("TriggerEnter(" + c.other.Name() + ")"); }
  void OnTriggerStay(const Contact& c) override { Record("TriggerStay(" + c.other.Name() + ")"); }
  void OnTriggerExit(const Contact& c) override { Record("TriggerExit(" + c.other.Name() + ")"); }
};

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr std::uint64_t kSeed = 12345;

  EngineFixture() : engine(std::make_unique<Engine>(kSeed)) {}

  // Registers the builder as scene `index` and boots it (its Created/Enabled run now).
  Scene& Build(std::function<void(Scene&)> builder, int index = 0) {
    engine->RegisterScene(index, std::move(builder));
    engine->BootScene(index);
    return engine->CurrentScene();
  }
  Scene& CurrentScene() { return engine->CurrentScene(); }
  void RunFrames(int count = 1) { engine->RunFrames(count); }

  // Adds a recorder writing to this fixture's log.
  RecordingComponent& Record(SceneObject& object, std::string name = "") {
    return object.AddComponent<RecordingComponent>(&log, std::move(name));
  }
  // The log's entries whose text contains `part`.
  Moments Matching(std::string_view part) const {
    Moments out;
    for (const auto& m : log)
      if (m.find(part) != std::string::npos) out.push_back(m);
    return out;
  }
  // The log so far, which is then cleared.
  Moments Take() {
    Moments out;
    out.swap(log);
    return out;
  }
  long long FailureCount() const { return engine->Failures().Total(); }

  Moments log;
  std::unique_ptr<Engine> engine;
};

}  // namespace heist::test
