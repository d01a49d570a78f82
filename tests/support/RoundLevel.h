#pragma once
// A small round as the level builds it, for tests and benchmarks: a round manager, its screens and
// boards, and characters (body, pickup volume, pockets, crown, a physical arm rig, animation, and
// the player's movement or a bot's agent). Contacts can be scripted into any physics step, so the
// rules that ride on contacts are tested without depending on where bodies happen to meet.
#include <functional>
#include <string>
#include <vector>

#include "bots/AiAgent.h"
#include "characters/AnimationController.h"
#include "characters/Collector.h"
#include "characters/CopyMotion.h"
#include "characters/PartsControl.h"
#include "characters/PlayerMovement.h"
#include "characters/PlayerPockets.h"
#include "flow/GameManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/physics/Collider.h"
#include "platform/core/EngineService.h"
#include "platform/services/HapticsService.h"
#include "platform/presentation/Image.h"
#include "platform/input/InputAxes.h"
#include "platform/physics/Joint.h"
#include "platform/presentation/Label.h"
#include "platform/presentation/Material.h"
#include "platform/core/Layers.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/navigation/NavAgent.h"
#include "ui/InGameScreen.h"
#include "ui/LeaderBoard.h"
#include "ui/LeaderBoardItem.h"
#include "ui/Money.h"
#include "ui/SmallLeaderBoardItem.h"
#include "ui/SmallLeaderboard.h"
#include "ui/UIManager.h"
#include "ui/WinScreen.h"
#include "world/Collectable.h"
#include "world/ColorManager.h"
#include "world/LevelManager.h"
#include "world/LevelPart.h"

namespace heist::test {

// Appends queued contact events to the physics step that follows, exactly as the physics world
// reports its own; the engine then delivers them to both sides in its order.
class ScriptedContacts : public EngineService {
 public:
  // Holds the event until the next physics step. It is reported in that step alone, so a test that
  // needs it in several steps queues it again for each one.
  void Queue(ContactKind kind, SceneObject& a, SceneObject& b) {
    queued_.push_back(ContactEvent{kind, Ref<SceneObject>(a), Ref<SceneObject>(b)});
  }
  void PhysicsStep(float, std::vector<ContactEvent>& contacts) override {
    // Appending keeps whatever is already in the list, so scripted events come after contacts
    // reported earlier in the same step.
    for (auto& e : queued_) contacts.push_back(e);
    // Without this, each event would be reported again in every later step.
    queued_.clear();
  }

 private:
  std::vector<ContactEvent> queued_;
};

struct RoundPlan {
  int lvl = 1;                       // stored as "LVL" before the load (0: nothing stored)
  std::vector<std::string> roster = {"Player", "Red", "Blue", "Green", "Pink", "Gold"};
  int pocketsDevider = 5;
  float timer = 99.0f;               // the authored round time
  bool physicsFloor = true;          // a static floor at y = 0
  bool stockRoom = true;             // a room whose one item nobody reaches: the level never runs dry
  std::function<void(Scene&)> extra = nullptr;  // more of the level, built after the characters
  bool authoredRoles = true;         // isPlayer authored to match the tag; else left unset (false)
};

class RoundLevel {
 public:
  // Expects the plan to be filled in. The steps can't be freely reordered, because later ones copy
  // the pointers that earlier ones set.
  void BuildScene(Scene& s) {
    SceneObject& gmObject = s.CreateObject("GameManager");
    gm = &gmObject.AddComponent<GameManager>();
    gm->timer = plan.timer;
    gm->timerText = Text(s, "TimerText");
    gm->currentRang = Text(s, "CurrentRang");
    gm->nextRang = Text(s, "NextRang");
    gm->_rangProgressValueText = Text(s, "RangProgressText");
    gm->RangProgress = s.CreateObject("RangProgress").AddComponent<Image>();
    joy = &s.CreateObject("JoyCanvas");
    joy->SetActive(false);
    gm->joyCanvas = joy;
    auto& walls = s.CreateObject("Walls").AddComponent<ColorManager>();
    walls.wallsMaterial = std::make_shared<Material>();
    gm->ColorManager_ = walls;

    SceneObject& lmObject = s.CreateObject("LevelManager");
    levelManager = &lmObject.AddComponent<LevelManager>();
    levelManager->GM_ = gm;
    gm->currentLevelManager.push_back(levelManager);

    SceneObject& small = s.CreateObject("SmallLeaderboard");
    smallBoard = &small.AddComponent<SmallLeaderboard>();
    // The row count is fixed at six, matching the default roster. A longer roster doesn't add
    // rows.
    for (int i = 0; i < 6; ++i) {
      SceneObject& row = s.CreateObject("SmallRow" + std::to_string(i), &small);
      auto& item = row.AddComponent<SmallLeaderBoardItem>();
      item._name = Text(s, "Name", &row);
      item._image = row.AddComponent<Image>();
      smallBoard->_items.push_back(item);
    }
    SceneObject& big = s.CreateObject("LeaderBoard");
    board = &big.AddComponent<LeaderBoard>();
    for (int i = 0; i < 6; ++i) {
      SceneObject& row = s.CreateObject("Row" + std::to_string(i), &big);
      auto& item = row.AddComponent<LeaderBoardItem>();
      item._playerName = Text(s, "Name", &row);
      item._score = Text(s, "Score", &row);
      item._image = row.AddComponent<Image>();
      item._playerPlaceSimple = s.CreateObject("Place", &row);
      board->_items.push_back(item);
    }
    SceneObject& wallet = s.CreateObject("Money");
    money = &wallet.AddComponent<Money>();
    money->_moneyText = Text(s, "MoneyText", &wallet);
    money->_coinImage = s.CreateObject("CoinImage", &wallet);
    SceneObject& ui = s.CreateObject("UIManager");
    uiManager = &ui.AddComponent<UIManager>();
    uiManager->GM_ = gm;
    // Makes a screen object under the UI manager that starts hidden.
    auto screen = [&](const char* name) {
      SceneObject& o = s.CreateObject(name, &ui);
      o.SetActive(false);
      return &o;
    };
    // Walks the two win screen slots by address, so the comparison with the first slot's address
    // picks the object's name and both get identical wiring.
    for (auto* slot : {&uiManager->_winScreen, &uiManager->_adsWinScreen}) {
      SceneObject& o = *screen(slot == &uiManager->_winScreen ? "WinScreen" : "AdsWinScreen");
      auto& win = o.AddComponent<WinScreen>();
      win._level = Text(s, "Level", &o);
      win._reward = Text(s, "Reward", &o);
      win.GM_ = gm;
      *slot = win;
    }
    // Created without the helper above, so unlike the other screens it starts active.
    s.CreateObject("InGameScreen", &ui).AddComponent<InGameScreen>();
    uiManager->_loseScreen = screen("LoseScreen");
    uiManager->_adsLoseScreen = screen("AdsLoseScreen");
    uiManager->_levelProgress = screen("LevelProgress");

    if (plan.physicsFloor) {
      SceneObject& floor = s.CreateObject("Floor");
      floor.SetLayer(Layers::Ground);
      // The box is 1 unit high, so a centre at -0.5 puts its top face at y = 0, where the
      // characters are placed.
      floor.SetPosition({0.0f, -0.5f, 0.0f});
      auto& box = floor.AddComponent<BoxCollider>();
      box.size = {60.0f, 1.0f, 60.0f};
    }

    for (std::size_t i = 0; i < plan.roster.size(); ++i) {
      const std::string& name = plan.roster[i];
      // Characters stand 4 units apart along x: index 0 is at x = 0, index 2 at x = 8. This keeps
      // their pickup spheres, of radius 1, from overlapping at the start.
      Collector& c = Character(s, name, name == "Player", Vec3{4.0f * static_cast<float>(i), 0.0f, 0.0f});
      gm->players.push_back(c);
      characters.push_back(&c);
    }
    if (plan.stockRoom) {
      SceneObject& room = s.CreateObject("Stockroom");
      SceneObject& item = s.CreateObject("Stock", &room);
      // Far outside the floor, which reaches only 30 units from the origin along x and z.
      item.SetPosition({200.0f, 0.0f, 200.0f});
      room.AddComponent<LevelPart>().collectables.push_back(item);
    }
    // An empty std::function tests false; calling it would throw. Running last lets the callback
    // use the managers and characters already built.
    if (plan.extra) plan.extra(s);
  }

  // A character as the level builds it (content/Characters.cpp); tests/content/CharacterParityTest
  // holds the two to the same rules and wiring.
  Collector& Character(Scene& s, const std::string& name, bool player, Vec3 at) {
    SceneObject& root = s.CreateObject(name);
    root.SetTag(player ? "Player" : "Enemy");
    root.SetLayer(Layers::Man);
    root.SetPosition(at);
    auto& capsule = root.AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0.0f, 0.9f, 0.0f};
    auto& body = root.AddComponent<PhysicsBody>();
    body.AngularFactor(Vec3{0.0f});
    body.NeverSleep(true);

    SceneObject& pickup = s.CreateObject("Pickup", &root);
    pickup.SetLayer(Layers::Collector);
    auto& volume = pickup.AddComponent<SphereCollider>();
    volume.isTrigger = true;
    volume.radius = 1.0f;
    volume.center = {0.0f, 0.9f, 0.0f};

    auto& graph = root.AddComponent<AnimationGraph>();
    auto& controller = root.AddComponent<AnimationController>();
    controller.animator = graph;
    SceneObject& effect = s.CreateObject("StunEffect", &root);
    effect.SetActive(false);

    // The animated skeleton's arm joints, and the physical arm that copies them.
    SceneObject& skeleton = s.CreateObject("Skeleton", &root);
    // Turned against the physical arm's parents, as an imported skeleton's root often is: a copy
    // of the bones' world rotation instead of their local one shows.
    skeleton.SetLocalRotation(EulerDegrees({0.0f, 0.0f, 30.0f}));
    auto& parts = root.AddComponent<PartsControl>();
    auto joint = [&](const char* jointName, SceneObject& parent, Ref<PhysicsBody> from, Vec3 local,
                     Ref<CopyMotion>& follower, Ref<PhysicsBody>& rb) -> SceneObject& {
      SceneObject& bone = s.CreateObject(std::string(jointName) + "Bone", &skeleton);
      bone.SetLocalPosition(local);
      SceneObject& limb = s.CreateObject(jointName, &parent);
      limb.SetLayer(Layers::ManParts);
      limb.SetLocalPosition(local);
      auto& box = limb.AddComponent<BoxCollider>();
      box.size = {0.12f, 0.35f, 0.12f};
      box.center = {0.0f, -0.17f, 0.0f};
      auto& limbBody = limb.AddComponent<PhysicsBody>();
      limbBody.Mass(0.2f);
      auto& pin = limb.AddComponent<PointJoint>();
      pin.connectedBody = from;
      auto& copy = limb.AddComponent<CopyMotion>();
      copy.TargetLimb = bone;
      follower = copy;
      rb = limbBody;
      return limb;
    };
    SceneObject& ls = joint("LeftShoulder", root, body, {-0.55f, 1.45f, 0.0f}, parts.LeftShoulder, parts.LeftShoulderRb);
    joint("LeftElbow", ls, parts.LeftShoulderRb, {0.0f, -0.35f, 0.0f}, parts.LeftElbow, parts.LeftElbowRb);
    SceneObject& rs = joint("RightShoulder", root, body, {0.55f, 1.45f, 0.0f}, parts.RightShoulder, parts.RightShoulderRb);
    joint("RightElbow", rs, parts.RightShoulderRb, {0.0f, -0.35f, 0.0f}, parts.RightElbow, parts.RightElbowRb);

    auto& c = root.AddComponent<Collector>();
    c.partsControl = parts;
    c.pocketsDevider = plan.pocketsDevider;
    c.isPlayer = plan.authoredRoles && player;  // authored to match the tag, unless the plan says not
    for (int i = 0; i < 12; ++i) {
      SceneObject& pocket = s.CreateObject("Pocket" + std::to_string(i), &root);
      if (player) pocket.AddComponent<PlayerPockets>();
      pocket.SetActive(false);
      c.pockets.push_back(pocket);
    }
    SceneObject& crown = s.CreateObject("Crown", &root);
    crown.SetActive(false);
    c._crown = crown;

    if (player) {
      auto& move = root.AddComponent<PlayerMovement>();
      move._animationController = controller;
      move.anim = graph;
      move._speed = 250.0f;  // 5 units per second at 0.02 s per step
      move.playerCollector = c;
      move.stunEffect = effect;
    } else {
      root.AddComponent<NavAgent>();
      auto& ai = root.AddComponent<AiAgent>();
      ai.GM_ = gm;
      ai._lvlManager = levelManager;
      ai._aiCollector = c;
      ai.anim = graph;
      ai.stunEffect = effect;
    }
    return c;
  }

  Ref<Label> Text(Scene& s, const std::string& name, SceneObject* parent = nullptr) {
    return s.CreateObject(name, parent).AddComponent<Label>();
  }

  // Searches in build order, so with duplicate names the first one wins. An unknown name throws
  // instead of returning null, which also applies to Player() when the roster has no "Player".
  Collector& Named(const std::string& name) {
    for (Collector* c : characters)
      if (c->Object().Name() == name) return *c;
    throw MissingReference(name);
  }
  Collector& Player() { return Named("Player"); }


  RoundPlan plan;
  // This and the pointers below stay null until BuildScene runs.
  GameManager* gm = nullptr;
  SceneObject* joy = nullptr;
  LevelManager* levelManager = nullptr;
  SmallLeaderboard* smallBoard = nullptr;
  LeaderBoard* board = nullptr;
  Money* money = nullptr;
  UIManager* uiManager = nullptr;
  // BuildScene appends without clearing, so empty this before building again; otherwise Named
  // could return a character of the previous scene.
  std::vector<Collector*> characters;
};

}  // namespace heist::test
