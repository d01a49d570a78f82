// The layer's Bullet world skips work on sleeping bodies and the passes the layer never uses; it
// must step exactly as Bullet's own world does. The same scene in both, bit for bit, through
// falling, resting, sleeping, a kinematic sweep, a wake-up by a falling ball and a body turned
// kinematic after it joined (out of the world and back in, as the layer does it).
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/LevelDynamicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace heist::test {
namespace {

template <class World>
struct Stage {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btBoxShape floorShape{btVector3(20, 0.5f, 20)};
  btBoxShape boxShape{btVector3(0.25f, 0.25f, 0.25f)};
  btSphereShape ballShape{0.4f};
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // the floor, the boxes, the sweeper, the ball
  btRigidBody* sweeper = nullptr;
  btRigidBody* ball = nullptr;

  btRigidBody& Add(btCollisionShape& shape, float mass, btVector3 at, bool kinematic = false) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, &shape, inertia));
    body->setWorldTransform(btTransform(btQuaternion(0.1f * at.x(), 0.2f, 0.05f * at.z()), at));
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    body->setDamping(0.05f, 0.1f);
    if (kinematic) {  // as the layer makes them: kinematic before it joins
      body->setCollisionFlags((body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(body.get());
    bodies.push_back(std::move(body));
    return *bodies.back();
  }

  Stage() {
    gDeactivationTime = kSleepSeconds;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    Add(floorShape, 0, btVector3(0, -0.5f, 0));
    for (int i = 0; i < 24; ++i)
      Add(boxShape, 1, btVector3(-3.0f + 0.6f * static_cast<float>(i % 8), 0.3f + 0.55f * static_cast<float>(i / 8), 0.1f * static_cast<float>(i % 3)));
    sweeper = &Add(boxShape, 0, btVector3(-6, 0.25f, 0), true);
  }

  void Step(int step) {
    if (step >= 150 && step < 260) {  // sweeps through the first row and stops
      btTransform t = sweeper->getWorldTransform();
      t.setOrigin(t.getOrigin() + btVector3(0.04f, 0, 0));
      sweeper->setWorldTransform(t);
    }
    if (step == 320) ball = &Add(ballShape, 3, btVector3(0.5f, 4, 0));  // wakes the resting pile
    if (step == 420) {  // a box turned kinematic: out of the world, its flags, back in
      btRigidBody& b = *bodies[5];
      world.removeRigidBody(&b);
      b.setMassProps(0, btVector3(0, 0, 0));
      b.setCollisionFlags((b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) & ~btCollisionObject::CF_STATIC_OBJECT);
      b.forceActivationState(ACTIVE_TAG);
      world.addRigidBody(&b);
    }
    world.stepSimulation(0.02f, 0, 0.02f);
  }

  int Sleeping() const {
    int n = 0;
    for (const auto& b : bodies) n += b->getActivationState() == ISLAND_SLEEPING && !b->isStaticObject();
    return n;
  }
};

bool SameBits(const btRigidBody& a, const btRigidBody& b) {
  btScalar ma[16], mb[16];
  a.getWorldTransform().getOpenGLMatrix(ma);
  b.getWorldTransform().getOpenGLMatrix(mb);
  return std::memcmp(ma, mb, sizeof ma) == 0 &&
         std::memcmp(&a.getLinearVelocity(), &b.getLinearVelocity(), sizeof(btVector3)) == 0 &&
         std::memcmp(&a.getAngularVelocity(), &b.getAngularVelocity(), sizeof(btVector3)) == 0 &&
         a.getActivationState() == b.getActivationState();
}

TEST(LevelDynamicsWorld, StepsBitForBitAsBulletsOwnWorld) {
  Stage<btDiscreteDynamicsWorld> bullet;
  Stage<LevelDynamicsWorld> ours;
  int mostAsleep = 0;
  for (int step = 0; step < 700; ++step) {
    bullet.Step(step);
    ours.Step(step);
    ASSERT_EQ(bullet.bodies.size(), ours.bodies.size());
    for (std::size_t i = 0; i < bullet.bodies.size(); ++i)
      ASSERT_TRUE(SameBits(*bullet.bodies[i], *ours.bodies[i])) << "body " << i << " at step " << step;
    ASSERT_EQ(bullet.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds()) << "at step " << step;
    mostAsleep = std::max(mostAsleep, ours.Sleeping());
  }
  // The skipped work was there to skip: the pile slept, and the ball and the sweeper moved it.
  EXPECT_GE(mostAsleep, 12);
  EXPECT_GT(ours.sweeper->getWorldTransform().getOrigin().x(), -2.0f);
  EXPECT_LT(ours.ball->getWorldTransform().getOrigin().y(), 2.0f);
}

}  // namespace
}  // namespace heist::test
