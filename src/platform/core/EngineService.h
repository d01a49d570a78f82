#pragma once
// Engine services: the platform's systems (physics, navigation, input, tweens, animation,
// analytics...). Each is created once per engine on first use (Engine::Service<T>()) and is
// called at its fixed places in the frame, in the order the services were created:
//   BeginFrame       first, when input is sampled
//   PhysicsStep      inside each fixed step, after the physics-step callbacks: the world
//                    advances one step and appends that step's contacts
//   MoveAgents       after the frame callbacks (navigation agents move)
//   Animate          after routines resume (tweens and animation clips advance)
//   EndFrame         last, after deferred destroys and a scene swap
//   SceneUnloading   before the current scene's objects are freed by a load
#include <vector>

#include "platform/core/Contact.h"

namespace heist {

class Scene;

class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void BeginFrame() {}
  virtual void PhysicsStep(float /*dt*/, std::vector<ContactEvent>& /*contacts*/) {}
  virtual void MoveAgents(float /*dt*/) {}
  virtual void Animate(float /*scaledDt*/, float /*realDt*/) {}
  virtual void EndFrame() {}
  virtual void SceneUnloading(Scene&) {}
};

}  // namespace heist
