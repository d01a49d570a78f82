#pragma once
// A small world for bot tests: a round manager that only holds its fields, the level manager,
// rooms of plain items, the player and bots, and a gameplay stream whose draws are injected and
// whose asked ranges are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bots/AiAgent.h"
#include "bots/AiDetector.h"
#include "characters/Collector.h"
#include "characters/CopyMotion.h"
#include "characters/PartsControl.h"
#include "flow/GameManager.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/physics/Collider.h"
#include "platform/presentation/Label.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Random.h"
#include "support/EngineFixture.h"
#include "support/ScriptedRandom.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist::test {

// The round manager's fields, entry lists and re-ranking, without its creation steps (level,
// preload, rank) or its physics step (no timer, no round end, no screens).
class StillRound : public GameManager {
 protected:
  void OnCreated() override {}
  void OnPhysicsStep() override {}
};

// Answers int draws from a script (see ScriptedRandom) and records every int range asked.
class InjectedDraws final : public RandomStream {
 public:
  int Range(int min, int max) override {
    asked.emplace_back(min, max);
    return script.Range(min, max);
  }
  float Range(float min, float max) override { return script.Range(min, max); }
  std::uint64_t NextU64() override { return script.NextU64(); }
  void Reseed(std::uint64_t seed) override { script.Reseed(seed); }

  ScriptedRandom script;
  std::vector<std::pair<int, int>> asked;
};

class BotWorld : public EngineFixture {
 protected:
  BotWorld() {
    auto stream = std::make_unique<InjectedDraws>();
    draws = stream.get();
    engine->SetRandom(RandomKind::Gameplay, std::move(stream));
  }

  void Push(std::initializer_list<int> values) {
    for (int v : values) draws->script.Push(v);
  }

  // The round manager, the level manager and a floor to stand on; call first.
  void Round(Scene& s) {
    SceneObject& floor = s.CreateObject("Floor");
    floor.SetLayer(Layers::Ground);
    floor.SetPosition({0.0f, -0.5f, 0.0f});
    floor.AddComponent<BoxCollider>().size = {40.0f, 1.0f, 40.0f};
    gm = &s.CreateObject("Round").AddComponent<StillRound>();
    gm->timerText = s.CreateObject("TimerText").AddComponent<Label>();
    level = &s.CreateObject("Level").AddComponent<LevelManager>();
    level->GM_ = gm;
    gm->currentLevelManager.push_back(level);
  }

  // A room of `items` objects on `layer`, named <room>.0, <room>.1, ...
  LevelPart& Room(Scene& s, const std::string& name, int items, int layer = Layers::Collectable) {
    LevelPart& room = s.CreateObject(name).AddComponent<LevelPart>();
    for (int i = 0; i < items; ++i) {
      SceneObject& item = s.CreateObject(name + "." + std::to_string(i), &room.Object());
      item.SetLayer(layer);
      room.collectables.push_back(item);
    }
    rooms.push_back(&room);
    return room;
  }

  // A character root on the layer "Man", joined to the roster.
  Collector& Character(Scene& s, const std::string& name, const std::string& tag, Vec3 at) {
    SceneObject& root = s.CreateObject(name);
    root.SetTag(tag);
    root.SetLayer(Layers::Man);
    // Side by side unless placed.
    root.SetPosition(at == Vec3(0.0f) ? Vec3(2.0f * static_cast<float>(gm->players.size()), 0.0f, 0.0f) : at);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0.0f, 0.9f, 0.0f};
    Collector& c = root.AddComponent<Collector>();
    for (int i = 0; i < 12; ++i) {
      SceneObject& pocket = s.CreateObject(name + ".pocket" + std::to_string(i), &root);
      pocket.SetActive(false);
      c.pockets.push_back(pocket);
    }
    PhysicsBody& body = root.AddComponent<PhysicsBody>();
    body.AngularFactor(Vec3(0.0f));
    body.NeverSleep(true);
    SceneObject& crown = s.CreateObject(name + ".crown", &root);
    crown.SetActive(false);
    c._crown = crown;
    c.partsControl = Arms(s, root);
    gm->players.push_back(c);
    return c;
  }

  // The arm switch with four bare joints (no shapes, no gravity): the score chain only switches them.
  PartsControl& Arms(Scene& s, SceneObject& root) {
    PartsControl& parts = root.AddComponent<PartsControl>();
    auto joint = [&](const char* name, Ref<CopyMotion>& follower, Ref<PhysicsBody>& rb) {
      SceneObject& bone = s.CreateObject(std::string(name) + "Bone", &root);
      SceneObject& limb = s.CreateObject(name, &root);
      PhysicsBody& limbBody = limb.AddComponent<PhysicsBody>();
      limbBody.UseGravity(false);
      rb = limbBody;
      CopyMotion& copy = limb.AddComponent<CopyMotion>();
      copy.TargetLimb = bone;
      follower = copy;
    };
    joint("LeftShoulder", parts.LeftShoulder, parts.LeftShoulderRb);
    joint("LeftElbow", parts.LeftElbow, parts.LeftElbowRb);
    joint("RightShoulder", parts.RightShoulder, parts.RightShoulderRb);
    joint("RightElbow", parts.RightElbow, parts.RightElbowRb);
    return parts;
  }

  Collector& Player(Scene& s, Vec3 at = Vec3(0.0f)) {
    player = &Character(s, "Player", "Player", at);
    return *player;
  }

  // A bot: collector, body, navigation agent, agent, a hidden stun effect and an item sensor.
  AiAgent& Bot(Scene& s, const std::string& name, Vec3 at = Vec3(0.0f)) {
    Collector& c = Character(s, name, "Enemy", at);
    SceneObject& root = c.Object();
    root.AddComponent<NavAgent>();
    AiAgent& ai = root.AddComponent<AiAgent>();
    ai.GM_ = gm;
    ai.anim = root.AddComponent<AnimationGraph>();
    SceneObject& effect = s.CreateObject(name + ".stun", &root);
    effect.SetActive(false);
    ai.stunEffect = effect;
    SceneObject& sensor = s.CreateObject(name + ".sensor", &root);
    sensor.SetLayer(Layers::Sensor);
    sensor.AddComponent<AiDetector>();
    bots.push_back(&ai);
    return ai;
  }

  // Sets scores without the bots drawing on the way: the bots first while the player has
  // nothing, the player last.
  void Scores(const std::vector<std::pair<Collector*, int>>& botScores, int playerScore) {
    for (const auto& [c, score] : botScores) c->PlayerScore(score);
    player->PlayerScore(playerScore);
    draws->asked.clear();
  }

  static Collector& Of(AiAgent& ai) { return *ai.Object().GetComponent<Collector>(); }
  static NavAgent& Nav(AiAgent& ai) { return *ai.Object().GetComponent<NavAgent>(); }
  static AnimationGraph& Anim(AiAgent& ai) { return *ai.Object().GetComponent<AnimationGraph>(); }
  static SceneObject& Item(LevelPart& room, int i) { return *room.collectables.at(static_cast<std::size_t>(i)); }

  InjectedDraws* draws = nullptr;
  StillRound* gm = nullptr;
  LevelManager* level = nullptr;
  std::vector<LevelPart*> rooms;
  Collector* player = nullptr;
  std::vector<AiAgent*> bots;
};

}  // namespace heist::test
