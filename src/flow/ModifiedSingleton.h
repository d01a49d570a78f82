#pragma once
// ModifiedSingleton<T>: base of a component of which one instance is wanted. Instance() returns
// the cached one while its object lives; otherwise the first active T of the current scene;
// otherwise a new holder object named "<T's full name> (Singleton)" that survives scene loads.
// The full name is the demangled C++ name as DemangledTypeName gives it, without the game's own
// namespace: "Communicator (Singleton)"; a type in a nested namespace keeps it
// ("singleton_test::Probe (Singleton)").
//
//   class Communicator : public ModifiedSingleton<Communicator> { ... };
//   Communicator::Instance()->...
#include <string>
#include <typeinfo>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/core/RunContext.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace heist {

template <class T>
class ModifiedSingleton : public Component {
 public:
  static Ref<T> Instance();

 private:
  // The per-run home of T's cache.
  struct Statics {
    Ref<T> _instance;  // absent at first; empty again once its object is freed
  };
};

template <class T>
Ref<T> ModifiedSingleton<T>::Instance() {
  Ref<T>& cached = RunContext::Current().Get<Statics>()._instance;
  // A destroyed object is still there until the end of its frame; it counts as gone at once.
  if (cached && !cached->Object().IsDestroyed()) return cached;

  Scene& scene = Engine::Current().CurrentScene();
  cached = Ref<T>(scene.FindObjectOfType<T>());
  if (cached) return cached;

  // Named before the component is added, so T's OnCreated already sees its holder's name.
  SceneObject& holder = scene.CreateObject(DemangledTypeName(typeid(T).name()) + " (Singleton)");
  holder.SurviveLoads();
  cached = Ref<T>(holder.AddComponent<T>());
  return cached;
}

}  // namespace heist
