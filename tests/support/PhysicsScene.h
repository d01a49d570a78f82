/*
 * Puts boxes, characters and triggers into a scene, logs the contacts an object receives, and
 * advances the engine by physics steps instead of frames. A test calls the builders inside the
 * fixture's Build callback, keeps the references they return and adds a ContactLog to the object
 * it watches. It then runs steps and reads the log, whose step numbers come from the same engine
 * clock that the fixture counts by.
 */
#pragma once
// Builders of small physics scenes and a fixture that runs whole physics steps.
//
//   TEST_F(PhysicsFixture, Something) {
//     Build([&](Scene& s) { Floor(s); box = &DynamicBox(s, "Box", {0, 2, 0}); });
//     RunSteps(50);
//   }
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/EngineFixture.h"

namespace heist::test {

// A static box (no body): floors, walls.
inline SceneObject& StaticBox(Scene& s, std::string name, Vec3 centre, Vec3 size, int layer = Layers::Ground,
                              bool navigation = true, SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(std::move(name), parent);
  o.SetPosition(centre);
  o.SetLayer(layer);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.navigationSurface = navigation;
  return o;
}

// A floor whose top is at y = 0.
inline SceneObject& Floor(Scene& s, Vec3 centre = {0, 0, 0}, Vec3 size = {20, 0.2f, 20}) {
  // `centre` is the middle of the top face, so the box is lowered by half its height: with the
  // defaults its centre lies at y = -0.1 and its top at 0. A `centre` at y = 1 gives a top at y =
  // 1.
  return StaticBox(s, "Floor", centre - Vec3(0, size.y * 0.5f, 0), size);
}

// Differs from StaticBox by its PhysicsBody, which keeps its default mass and settings; a test
// that needs others sets them through the returned object.
inline SceneObject& DynamicBox(Scene& s, std::string name, Vec3 centre, Vec3 size = Vec3(0.5f),
                               int layer = Layers::Collectable, SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(std::move(name), parent);
  o.SetPosition(centre);
  o.SetLayer(layer);
  o.AddComponent<PhysicsBody>();
  o.AddComponent<BoxCollider>().size = size;
  return o;
}

// An upright capsule character (radius 0.4, height 2) standing with its origin at `centre`.
inline SceneObject& Character(Scene& s, std::string name, Vec3 centre) {
  SceneObject& o = s.CreateObject(std::move(name));
  o.SetPosition(centre);
  o.SetLayer(Layers::Man);
  auto& body = o.AddComponent<PhysicsBody>();
  body.Mass(60.0f);
  // Zero on all three axes stops contacts from turning the capsule, so it stays upright.
  body.AngularFactor(Vec3(0.0f));
  body.NeverSleep(true);
  auto& capsule = o.AddComponent<CapsuleCollider>();
  capsule.radius = 0.4f;
  capsule.height = 2.0f;
  return o;
}

// Has no body of its own, and `layer` has no default because it decides what the volume can meet.
inline SceneObject& TriggerBox(Scene& s, std::string name, Vec3 centre, Vec3 size, int layer,
                               SceneObject* parent = nullptr) {
  SceneObject& o = s.CreateObject(std::move(name), parent);
  o.SetPosition(centre);
  o.SetLayer(layer);
  auto& box = o.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = true;
  return o;
}

inline const char* KindName(ContactKind k) {
  switch (k) {
    case ContactKind::CollisionBegin: return "Begin";
    case ContactKind::CollisionStay: return "Stay";
    case ContactKind::CollisionEnd: return "End";
    case ContactKind::TriggerEnter: return "Enter";
    // The T keeps trigger stays apart from collision stays in the log's lines.
    case ContactKind::TriggerStay: return "TStay";
    case ContactKind::TriggerExit: return "Exit";
  }
  return "?";
}

// Every contact its object handles, with the step it came in.
class ContactLog : public Component {
 public:
  struct Entry {
    std::int64_t step;
    ContactKind kind;
    // A copy of the name, so the entry stays readable after the other object is gone; objects that
    // share a name cannot be told apart here.
    std::string other;
    Vec3 normal;
  };
  std::vector<Entry> entries;

  // An empty `other` matches every object. The result holds copies in order of arrival, so it
  // survives a later Clear.
  std::vector<Entry> Of(ContactKind kind, const std::string& other = "") const {
    std::vector<Entry> out;
    for (const auto& e : entries)
      if (e.kind == kind && (other.empty() || e.other == other)) out.push_back(e);
    return out;
  }
  // "Begin(B)@3"-style lines, for readable failures.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(std::string(KindName(e.kind)) + "(" + e.other + ")@" + std::to_string(e.step));
    return out;
  }
  void Clear() { entries.clear(); }

 protected:
  // All six handlers end here, so the step is read while the contact is being delivered.
  void Add(ContactKind k, const Contact& c) { entries.push_back({Time().StepCount(), k, c.other.Name(), c.normal}); }
  void OnCollisionBegin(const Contact& c) override { Add(ContactKind::CollisionBegin, c); }
  void OnCollisionStay(const Contact& c) override { Add(ContactKind::CollisionStay, c); }
  void OnCollisionEnd(const Contact& c) override { Add(ContactKind::CollisionEnd, c); }
  void OnTriggerEnter(const Contact& c) override { Add(ContactKind::TriggerEnter, c); }
  void OnTriggerStay(const Contact& c) override { Add(ContactKind::TriggerStay, c); }
  void OnTriggerExit(const Contact& c) override { Add(ContactKind::TriggerExit, c); }
};

class PhysicsFixture : public EngineFixture {
 protected:
  PhysicsWorld& World() { return engine->Service<PhysicsWorld>(); }
  std::int64_t Step() { return engine->Time().StepCount(); }
  // Runs frames until `count` more physics steps have run (a headless frame runs at most one).
  void RunSteps(int count) {
    // Fixed before the loop: at step 10 a count of 50 runs until step 60, and a frame that runs no
    // step just leads to another. A count of 0 runs nothing.
    const auto target = Step() + count;
    while (Step() < target) engine->RunFrame();
  }
  // Starts over with the same seed, so a second run can be compared with the first. References
  // into the old scene dangle afterwards, and the scene must be built again.
  void Fresh() {
    // The old engine goes before the new one is made, so the two never exist together.
    engine.reset();
    engine = std::make_unique<Engine>(kSeed);
    // Cleared last, so that moments recorded while the old engine was torn down are dropped too.
    log.clear();
  }
};

}  // namespace heist::test
