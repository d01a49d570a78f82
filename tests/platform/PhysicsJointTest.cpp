// Joints: an arm hung from a torso swings down while dynamic, follows its object while kinematic,
// and hangs from the torso's new place when it is released again.
#include <gtest/gtest.h>

#include "platform/physics/Joint.h"
#include "support/PhysicsScene.h"

namespace heist::test {
namespace {

using Kind = ContactKind;

class PhysicsJoints : public PhysicsFixture {
 protected:
  SceneObject* torso = nullptr;
  SceneObject* arm = nullptr;

  // A torso at `at` and an arm sticking out sideways from a pivot 0.6 to its right.
  template <class J>
  J& Rig(Scene& s, Vec3 at, bool torsoIsCharacter) {
    if (torsoIsCharacter) {
      torso = &Character(s, "Torso", at);
    } else {
      torso = &DynamicBox(s, "Torso", at, Vec3(0.5f), Layers::Man);
      torso->GetComponent<PhysicsBody>()->IsKinematic(true);
    }
    arm = &DynamicBox(s, "Arm", at + Vec3(0.9f, 0, 0), {0.6f, 0.15f, 0.15f}, Layers::ManParts, torso);
    auto& body = *arm->GetComponent<PhysicsBody>();
    body.LinearDamping(0.5f);
    body.AngularDamping(0.9f);
    auto& joint = arm->AddComponent<J>();
    joint.connectedBody = torso->GetComponent<PhysicsBody>();
    joint.anchor = {-0.3f, 0, 0};
    return joint;
  }
  Vec3 Pivot() const { return Vec3(arm->WorldMatrix() * Vec4(-0.3f, 0, 0, 1)); }
};

TEST_F(PhysicsJoints, ADynamicArmHangsFromItsPivot) {
  struct Case {
    const char* what;
    bool hinge;
  };
  for (const Case& c : {Case{"ball joint", false}, Case{"hinge", true}}) {
    SCOPED_TRACE(c.what);
    Fresh();
    Build([&](Scene& s) {
      if (c.hinge)
        Rig<HingeJoint>(s, {0, 2, 0}, false).axis = {0, 0, 1};
      else
        Rig<PointJoint>(s, {0, 2, 0}, false);
    });
    RunSteps(200);
    EXPECT_LT(glm::length(Pivot() - Vec3(0.6f, 2, 0)), 0.02f);  // the joint holds
    EXPECT_NEAR(arm->Position().x, 0.6f, 0.05f);                 // straight below it
    EXPECT_NEAR(arm->Position().y, 1.7f, 0.05f);
  }
}

TEST_F(PhysicsJoints, AKinematicArmFollowsItsObjectAndHangsAgainFromTheMovedTorso) {
  ContactLog* probeLog = nullptr;
  Build([&](Scene& s) {
    Rig<PointJoint>(s, {0, 2, 0}, false);
    // Where the hanging arm will be once the torso has moved 3 along x.
    probeLog = &TriggerBox(s, "Probe", {3.6f, 1.7f, 0}, Vec3(0.3f), Layers::Default).AddComponent<ContactLog>();
  });
  RunSteps(200);
  auto& body = *arm->GetComponent<PhysicsBody>();
  body.IsKinematic(true);
  const Vec3 local = arm->LocalPosition();
  torso->SetPosition({3, 2, 0});  // carries the posed arm along
  RunSteps(30);
  EXPECT_LT(glm::length(arm->LocalPosition() - local), 1e-5f);  // kinematic: posed, not falling
  EXPECT_EQ(probeLog->Of(Kind::TriggerEnter, "Arm").size(), 1u);  // and its body went there

  body.IsKinematic(false);
  RunSteps(100);
  EXPECT_LT(glm::length(Pivot() - Vec3(3.6f, 2, 0)), 0.02f);
  EXPECT_LT(glm::length(arm->Position() - Vec3(3.6f, 1.7f, 0)), 0.05f);
  EXPECT_TRUE(probeLog->Of(Kind::TriggerExit).empty());
}

TEST_F(PhysicsJoints, ASwingingArmDoesNotPushItsCharacterAround) {
  Build([&](Scene& s) {
    Floor(s);
    Rig<PointJoint>(s, {0, 1, 0}, true);
  });
  RunSteps(150);
  EXPECT_LT(glm::length(torso->Position() - Vec3(0, 1, 0)), 0.1f);
  EXPECT_NEAR(std::fabs(torso->Rotation().w), 1.0f, 1e-4f);
  EXPECT_LT(arm->Position().y, 0.8f);
}

}  // namespace
}  // namespace heist::test
