#pragma once
// SceneObject: a node of the scene graph. Owns its components; its children are owned by the
// scene. Cross references are Refs (Handle.h). Local +z is forward.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace heist {

class Scene;

// Whether an object's components run while the engine is paused (Engine::SetPaused), as Godot's
// process mode: Inherit takes the parent's (a root's is Pausable), Pausable stands still while
// paused, Always runs paused or not (the pause menu, the settings panel).
enum class ProcessMode : std::uint8_t { Inherit, Pausable, Always };

class SceneObject : public Lifetime {
 public:
  ~SceneObject() override;

  // Identity.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);            // throws OutOfRange outside 0..31
  std::string_view LayerName() const;  // "" when the table has no name for it

  // Activity. ActiveInScene: this object and every ancestor active, and not destroyed.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInScene() const { return activeInScene_; }
  // Runs OnDisabled / OnEnabled (and OnCreated on a first activation) of the subtree's components
  // inside the call, in creation order; deactivation also stops their routines.
  void SetActive(bool active);

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  // Throws OutOfRange("parent") for itself, a descendant, or an object of another scene.
  void SetParent(SceneObject* parent, bool keepWorldTransform = true);
  // A snapshot (destroyed children left out), so the hierarchy may change while a caller walks it.
  std::vector<SceneObject*> Children() const;
  SceneObject* FindChild(std::string_view name) const;  // a direct child by name (first match)
  bool IsDescendantOf(const SceneObject& ancestor) const;  // strictly below it (not itself)

  // Transform. World values are composed through the parents.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  Vec3 LossyScale() const;  // the scales along the parents, multiplied per axis
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  Vec3 Forward() const;  // world direction of local +z
  Mat4 WorldMatrix() const;
  // Turns the object so that its forward points at the world point (no change when the point is
  // the object's own position).
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  // Bumped by every transform write of this object or an ancestor's (physics sync uses it).
  std::uint64_t TransformVersion() const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  // This object first, then descendants depth first in child order.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Nearest ancestor (this object first) that has a T.
  template <class T> T* GetComponentInParent() const;
  // The live list: adding a component while walking it invalidates the walk (take the size first).
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Life.
  // Marks this object and its subtree destroyed at once (no more callbacks, routines stopped,
  // contacts dropped); they are freed at the end of the frame, when their Refs read empty.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  // Marks a root object to move over to the next loaded scene, running no moment again. Only
  // roots can survive: on a child it throws OutOfRange("SurviveLoads") and marks nothing. A
  // marked object later moved under a parent shares that parent's fate.
  void SurviveLoads();
  bool SurvivesLoads() const { return survives_; }

  Scene& GetScene() const { return *scene_; }
  std::uint64_t CreationOrder() const { return order_; }

  ProcessMode OwnProcessMode() const { return processMode_; }
  void SetProcessMode(ProcessMode mode) { processMode_ = mode; }
  // Its own mode, or the nearest ancestor's that is not Inherit; true when that is Always.
  bool RunsWhilePaused() const;

 private:
  friend class Scene;
  friend class Engine;
  friend class ComponentDriver;
  SceneObject(Scene& scene, std::string name, std::uint64_t order);
  void AttachComponent(std::unique_ptr<Component> component);  // runs moments if due
  void RefreshActiveInScene(bool runMoments);
  // The lookups' walks, appending to one list instead of building one per object.
  template <class T> void AppendComponents(std::vector<T*>& out) const;
  template <class T> void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;
  // The world matrix and rotation, kept until this object or an ancestor moves. A write marks
  // the writer's subtree stale, stopping at objects already stale: whenever one is stale, so is
  // everything below it, and a current cache needs no walk up the chain to be trusted.
  struct WorldCache {
    Mat4 matrix{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The inverses children placing themselves in world space need, made from this matrix and
    // rotation on first use.
    Mat4 inverse{1.0f};
    Quat inverseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool stale = true;
    bool inverseMade = false;
    bool singular = false;  // zero determinant: no point maps back
  };
  const WorldCache& World() const;
  const WorldCache& WorldWithInverse() const;
  void Moved();       // a write of this object's transform or parent
  void MarkStale();   // this subtree's caches

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInScene_ = false;
  bool destroyed_ = false;
  bool survives_ = false;
  bool pending_ = false;  // being built (a level or a template copy): no moments run yet
  bool freeing_ = false;  // about to be freed
  // Contact kinds (by ContactBit) that no component here handles, as the dispatch has learnt
  // them; forgotten when a component joins.
  std::uint8_t unhandledContacts_ = 0;
  ProcessMode processMode_ = ProcessMode::Inherit;
  std::uint64_t order_;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  std::uint64_t transformVersion_ = 0;
  mutable WorldCache world_;
  // TransformVersion()'s answer, kept and marked stale the same way as the world cache.
  mutable std::uint64_t chainVersion_ = 0;
  mutable bool chainStale_ = true;
};

// ---- templates ------------------------------------------------------------------------------

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *owned;
  AttachComponent(std::move(owned));
  return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
void SceneObject::AppendComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
void SceneObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (destroyed_ || (!includeInactive && !activeInScene_)) return;
  AppendComponents(out);
  for (SceneObject* child : children_) child->AppendComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  AppendComponents(out);
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (destroyed_ || (!includeInactive && !activeInScene_)) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneObject* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  AppendComponentsInChildren(out, includeInactive);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace heist
