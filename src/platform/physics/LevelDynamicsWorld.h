#pragma once
// The physics layer's Bullet world: Bullet's own, with the passes of its step cut to what the layer
// asks of it and the results the same. No body has continuous collision, so a step makes no
// predictive contacts. A body
// asleep has its velocity held at zero by Bullet, and its predicted motion is read by nothing
// before it wakes and is predicted again: it is neither damped nor predicted, where Bullet would
// do both for every sleeping item every step.
#include <btBulletDynamicsCommon.h>

namespace heist {

class LevelDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(dt);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }
  void createPredictiveContacts(btScalar) override {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
  }
  // Bullet walks every collision object for the kinematic bodies, in case one turned kinematic
  // after it joined; here a body that turns kinematic leaves the world and joins it again.
  void saveKinematicState(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject()) body->saveKinematicState(dt);
    }
  }

 public:
  // No body has a motion state: the layer writes the moved bodies back itself.
  void synchronizeMotionStates() override {}
};

}  // namespace heist
