#include "content/Characters.h"

#include <string>

#include "bots/AiAgent.h"
#include "bots/AiDetector.h"
#include "bots/EnemyController.h"
#include "characters/AnimationController.h"
#include "characters/Collector.h"
#include "characters/CopyMotion.h"
#include "characters/PartsControl.h"
#include "characters/PlayerMovement.h"
#include "characters/PlayerPockets.h"
#include "content/Bindings.h"
#include "content/Goods.h"
#include "content/Knobs.h"
#include "content/Palette.h"
#include "content/Shapes.h"
#include "flow/GameManager.h"
#include "platform/animation/AnimationGraph.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/core/Layers.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist::content {

namespace {
constexpr float kRadius = 0.45f;
constexpr float kHeight = 1.8f;
constexpr float kShoulderY = 1.32f;
constexpr float kUpperArm = 0.36f;
constexpr float kForearm = 0.34f;
constexpr float kSensorRadius = 2.4f;  // how close an item must pass to turn a bot's head

struct Arm {
  CopyMotion* shoulder;
  PhysicsBody* shoulderRb;
  CopyMotion* elbow;
  PhysicsBody* elbowRb;
};

// One arm: a shoulder body jointed to the torso and an elbow body jointed to the shoulder, each
// copying its joint of the animated skeleton while the arms follow the animation.
Arm BuildArm(Scene& s, SceneObject& root, SceneObject& skeleton, PhysicsBody& torso, float side, const MaterialRef& sleeve,
             const MaterialRef& skin) {
  const char* lr = side < 0 ? "Left" : "Right";
  const float x = side * (kRadius + 0.13f);
  SceneObject& shoulderTarget = Node(s, &skeleton, std::string(lr) + "ShoulderBone", {x, kShoulderY, 0});
  SceneObject& elbowTarget = Node(s, &shoulderTarget, std::string(lr) + "ElbowBone", {0, -kUpperArm, 0});

  auto limb = [&](SceneObject& o, float length, float radius, PhysicsBody* parentBody, SceneObject& target,
                  const MaterialRef& m) {
    o.SetLayer(Layers::ManParts);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.radius = radius;
    c.height = length;
    c.center = {0, -length * 0.5f, 0};
    Paint(o, MeshKind::Capsule, {radius * 2.0f, length, radius * 2.0f}, m, {0, -length * 0.5f, 0});
    auto& body = o.AddComponent<PhysicsBody>();
    body.Mass(1.5f);
    body.IsKinematic(true);
    body.AngularDamping(0.6f);
    auto& joint = o.AddComponent<PointJoint>();
    joint.connectedBody = parentBody;
    auto& follow = o.AddComponent<CopyMotion>();
    follow.TargetLimb = &target;
    return std::pair<CopyMotion*, PhysicsBody*>(&follow, &body);
  };
  SceneObject& shoulder = Node(s, &root, std::string(lr) + "Shoulder", {x, kShoulderY, 0});
  auto [sFollow, sBody] = limb(shoulder, kUpperArm, 0.1f, &torso, shoulderTarget, sleeve);
  SceneObject& elbow = Node(s, &shoulder, std::string(lr) + "Elbow", {0, -kUpperArm, 0});
  auto [eFollow, eBody] = limb(elbow, kForearm, 0.09f, sBody, elbowTarget, skin);
  Decor(s, elbow, "Hand", {0, -kForearm - 0.05f, 0}, MeshKind::Sphere, {0.17f, 0.17f, 0.17f}, skin);
  return {sFollow, sBody, eFollow, eBody};
}
}  // namespace

const std::array<CastMember, 6>& Roster() {
  // Bot colours are the in-round leaderboard's tints for their names. Pink, the one rival of the
  // first level, is the slow one, so that a first round is there to be won. The player starts
  // beside the fountain, not behind it, so the straight line to the far shop's door is free; Pink
  // starts where the player used to, and the bots of the full rosters run a touch faster, which
  // keeps the placements where the balance report had them once the capsules slid.
  static const std::array<CastMember, 6> roster = {{
      {"Player", {0.4009434f, 0.7703102f, 1.0f, 1.0f}, kPlayerSpeed, {3.8f, 0, -3.0f}, -15.0f},
      {"Pink", {1.0f, 0.4481132f, 0.7f, 1.0f}, 2.2f, {0.0f, 0, -5.5f}, 0.0f},
      {"Orange", {1.0f, 0.638675f, 0.145098f, 1.0f}, 4.3f, {-4.0f, 0, -4.2f}, 30.0f},
      {"Green", {0.08410466f, 0.8490566f, 0.1122242f, 1.0f}, 4.3f, {-5.4f, 0, 1.5f}, 90.0f},
      {"Purple", {0.7993165f, 0.34f, 1.0f, 1.0f}, 4.6f, {5.4f, 0, 1.5f}, -90.0f},
      {"Yellow", {0.9056604f, 0.8610939f, 0.2776789f, 1.0f}, 4.5f, {0.0f, 0, 4.6f}, 180.0f},
  }};
  return roster;
}

Collector& BuildCharacter(Scene& s, Palette& p, SceneObject& parent, const CastMember& who, bool player,
                          Ref<GameManager> gm) {
  SceneObject& root = Node(s, &parent, who.name, who.spawn, who.yawDeg);
  root.SetTag(player ? "Player" : "Enemy");
  root.SetLayer(Layers::Man);
  const MaterialRef cloth = p.Good(std::string(who.name) + " body", who.body);

  auto& capsule = root.AddComponent<CapsuleCollider>();
  capsule.radius = kRadius;
  capsule.height = kHeight;
  capsule.center = {0, kHeight * 0.5f, 0};
  auto& body = root.AddComponent<PhysicsBody>();
  body.Mass(60.0f);
  body.AngularFactor(Vec3(0.0f));  // upright; the movement turns it
  body.NeverSleep(true);
  body.Friction(0.0f);  // no grip: pushed against a wall or another body at an angle, it slides along

  // Looks: body, head, eyes, a nose to show where it faces.
  Decor(s, root, "Torso", {0, 0.8f, 0}, MeshKind::Capsule, {kRadius * 2.0f, 1.3f, kRadius * 1.8f}, cloth);
  Decor(s, root, "Head", {0, 1.6f, 0}, MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, p.skin);
  for (float x : {-0.1f, 0.1f})
    Decor(s, root, "Eye", {x, 1.66f, 0.23f}, MeshKind::Sphere, {0.07f, 0.09f, 0.04f}, p.Good("Eyes", {0.1f, 0.1f, 0.12f, 1}));
  Decor(s, root, "Nose", {0, 1.58f, 0.26f}, MeshKind::Sphere, {0.08f, 0.08f, 0.08f}, p.skin);

  auto& graph = root.AddComponent<AnimationGraph>();
  auto& animation = root.AddComponent<AnimationController>();
  animation.animator = &graph;

  auto& collector = root.AddComponent<Collector>();
  collector.pocketsDevider = kPocketsDevider;
  collector.isPlayer = player;  // matches the tag before the collector reads it
  collector.lostObjects = {ItemTemplate(Good::Chips), ItemTemplate(Good::Candy), ItemTemplate(Good::Ball),
                           ItemTemplate(Good::Phone)};
  collector.lostBags = {BagTemplate()};

  // Twelve pockets in two belts round the waist, the first at the front; shown as the score grows.
  for (int i = 0; i < kPocketCount; ++i) {
    const float angle = 30.0f * static_cast<float>(i % 6) + (i >= 6 ? 15.0f : 0.0f);
    const float y = i < 6 ? 0.72f : 1.0f;
    const Vec3 at = YawDegrees(angle) * Vec3(0, 0, kRadius + 0.03f) + Vec3(0, y, 0);
    SceneObject& pocket = Decor(s, root, "Pocket" + std::to_string(i), at, MeshKind::Box, {0.2f, 0.18f, 0.08f}, p.pocket,
                                angle);
    if (player) pocket.AddComponent<PlayerPockets>();
    pocket.SetActive(false);
    collector.pockets.push_back(&pocket);
  }

  SceneObject& crown = Decor(s, root, "Crown", {0, 2.05f, 0}, MeshKind::Pyramid, {0.42f, 0.32f, 0.42f}, p.crown);
  crown.SetActive(false);
  collector._crown = &crown;

  SceneObject& stun = Node(s, &root, "StunStars", {0, 2.15f, 0});
  for (int i = 0; i < 5; ++i)
    Decor(s, stun, "Star", YawDegrees(72.0f * static_cast<float>(i)) * Vec3(0.35f, 0, 0), MeshKind::Sphere,
          {0.13f, 0.13f, 0.13f}, p.stunStar);
  stun.SetActive(false);

  // The arm rig.
  SceneObject& skeleton = Node(s, &root, "Skeleton", {0, 0, 0});
  auto& parts = root.AddComponent<PartsControl>();
  const Arm left = BuildArm(s, root, skeleton, body, -1.0f, cloth, p.skin);
  const Arm right = BuildArm(s, root, skeleton, body, 1.0f, cloth, p.skin);
  parts.LeftShoulder = left.shoulder;
  parts.LeftShoulderRb = left.shoulderRb;
  parts.LeftElbow = left.elbow;
  parts.LeftElbowRb = left.elbowRb;
  parts.RightShoulder = right.shoulder;
  parts.RightShoulderRb = right.shoulderRb;
  parts.RightElbow = right.elbow;
  parts.RightElbowRb = right.elbowRb;
  collector.partsControl = &parts;

  // The pickup volume items react to.
  SceneObject& pickup = Node(s, &root, "Pickup", {0, 0, 0});
  pickup.SetLayer(Layers::Collector);
  auto& volume = pickup.AddComponent<SphereCollider>();
  volume.isTrigger = true;
  const float reach = RunTuning().Float("pickup.reach");
  volume.radius = reach;
  volume.center = {0, reach, 0};  // resting on the floor, so the flattest item is in reach

  const float speed = RunTuning().Float(std::string("speed.") + who.name);
  if (player) {
    auto& move = root.AddComponent<PlayerMovement>();
    move._animationController = &animation;
    move.anim = &graph;
    move._speed = speed / kStepSeconds;  // the movement scales by the step length
    move.playerCollector = &collector;
    move.stunEffect = &stun;
    move.canMove = false;  // stands on the start prompt; the first tap lets it run
    move.joystickOverlay = gm->joyCanvas;  // closed by the round's end: the character stops there
    root.AddComponent<MovementBinding>().movement = &move;
  } else {
    auto& agent = root.AddComponent<NavAgent>();
    agent.speed = speed;
    agent.acceleration = 30.0f;
    agent.stoppingDistance = 0.0f;
    agent.radius = kRadius;
    agent.height = kHeight;
    auto& ai = root.AddComponent<AiAgent>();
    ai.GM_ = gm;
    ai.anim = &graph;
    ai.stunEffect = &stun;
    auto& driver = root.AddComponent<EnemyController>();
    driver._animationController = &animation;
    // The item sensor: a wider volume that turns the bot towards items it passes.
    SceneObject& sensor = Node(s, &root, "Sensor", {0, 0, 0});
    sensor.SetLayer(Layers::Sensor);
    auto& sv = sensor.AddComponent<SphereCollider>();
    sv.isTrigger = true;
    sv.radius = kSensorRadius;
    sv.center = {0, 0.6f, 0};
    sensor.AddComponent<AiDetector>();
  }
  return collector;
}

}  // namespace heist::content
