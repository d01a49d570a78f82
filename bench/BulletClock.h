#pragma once
// Time inside the internal steps of Bullet worlds, by their tick callbacks: what the benchmarks
// that step our layer set beside the whole step to tell Bullet's part from ours.
#include <btBulletDynamicsCommon.h>

#include <chrono>

namespace heist::bench {

struct BulletClock {
  using Clock = std::chrono::steady_clock;
  double seconds = 0;  // summed over every world attached
  Clock::time_point mark;

  // The world's user info points here from now on.
  void Attach(btDynamicsWorld& world) {
    world.setWorldUserInfo(this);
    world.setInternalTickCallback(&BulletClock::Begin, this, true);
    world.setInternalTickCallback(&BulletClock::End, this, false);
  }

 private:
  static void Begin(btDynamicsWorld* w, btScalar) { static_cast<BulletClock*>(w->getWorldUserInfo())->mark = Clock::now(); }
  static void End(btDynamicsWorld* w, btScalar) {
    auto* c = static_cast<BulletClock*>(w->getWorldUserInfo());
    c->seconds += std::chrono::duration<double>(Clock::now() - c->mark).count();
  }
};

}  // namespace heist::bench
