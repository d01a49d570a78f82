#pragma once
// Scene: owns its SceneObjects. One scene is current at a time (the level); objects marked to
// survive loads move from one to the next. Creating or destroying objects while the engine walks
// the scene is safe: new objects join the next walk, destroyed ones are skipped and freed at the
// end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace heist {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& GetEngine() const { return *engine_; }

  // A new active object (a root, or under `parent`). While the scene is being built nothing runs;
  // at run time its components' moments run as they are added.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // A copy of a template under `parent` (or as a root) at a world position and rotation. The
  // builder runs first; then the copy's moments run (OnCreated/OnEnabled inside this call when it
  // is active in the scene, its scene starts before the next phase). Empty template: throws.
  SceneObject& Instantiate(const Template& t, SceneObject* parent, Vec3 position, Quat rotation);
  SceneObject& Instantiate(const Template& t, SceneObject* parent = nullptr);

  // Lookups. Active-in-scene objects only unless includeInactive; creation order; destroyed
  // objects are never found.
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

  std::vector<SceneObject*> Roots() const;
  // Every live object in creation order (inactive included, destroyed excluded): a snapshot, so
  // objects may be created or destroyed while a caller walks it.
  std::vector<SceneObject*> Objects() const;
  bool Building() const { return building_; }
  // Objects ever created in this scene: unchanged, no object has joined (lookups may be reused).
  std::uint64_t ObjectsCreated() const { return created_; }
  // The live objects whose CreationOrder() is at least `firstOrder` (inactive included), in
  // creation order: what has joined since a walk that saw every order below it. Costs only what
  // it returns.
  std::vector<SceneObject*> ObjectsFrom(std::uint64_t firstOrder) const;

 private:
  friend class SceneObject;
  friend class Engine;
  friend class Component;
  friend class ComponentDriver;

  Engine* engine_;
  std::vector<std::unique_ptr<SceneObject>> owned_;  // creation order
  std::vector<SceneObject*> objects_;               // not yet freed, creation order
  bool building_ = false;                           // true while the level builder runs
  int instantiating_ = 0;                           // depth of template builders running
  std::uint64_t created_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (SceneObject* o : objects_) {
    if (o->IsDestroyed() || (!includeInactive && !o->ActiveInScene())) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (SceneObject* o : objects_) {
    if (o->IsDestroyed() || (!includeInactive && !o->ActiveInScene())) continue;
    o->AppendComponents(out);
  }
  return out;
}

}  // namespace heist
