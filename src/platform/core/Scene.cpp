/*
 * Creates, copies, finds and frees the objects of a scene. Objects and components take their order
 * numbers from one engine counter, and objects_ is searched in that order. During building or a
 * template copy, new objects are pending, which holds back their moments until the outermost copy
 * is whole. Destroyed objects can stay listed for a while, so the lookups filter them out.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineInternal.h"

namespace heist {

Scene::Scene(Engine& engine) : engine_(&engine) {}

Scene::~Scene() {
  std::vector<SceneObject*> all;
  // All objects are flagged before the first is unlinked or freed, so none still looks alive while
  // its neighbours go.
  for (auto& o : owned_) {
    o->destroyed_ = true;
    o->activeInScene_ = false;
    o->freeing_ = true;
    all.push_back(o.get());
  }
  ComponentDriver::Unlink(*engine_, all);
  objects_.clear();
  ComponentDriver::FreeObjects(std::move(owned_));
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  if (parent && parent->scene_ != this) throw OutOfRange("parent");
  auto& impl = ComponentDriver::ImplOf(*engine_);
  std::unique_ptr<SceneObject> owned(new SceneObject(*this, std::move(name), impl.nextOrder++));
  SceneObject& o = *owned;
  // AttachComponent skips Reconcile on a pending object.
  o.pending_ = building_ || instantiating_ > 0;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.destroyed_ = parent->destroyed_;  // a child of a destroyed object goes with it
  }
  o.activeInScene_ = !o.destroyed_ && (!parent || parent->activeInScene_);
  owned_.push_back(std::move(owned));
  objects_.push_back(&o);
  ++created_;
  return o;
}

SceneObject& Scene::Instantiate(const Template& t, SceneObject* parent, Vec3 position, Quat rotation) {
  SceneObject& root = Instantiate(t, parent);
  root.SetPosition(position);
  root.SetRotation(rotation);
  return root;
}

SceneObject& Scene::Instantiate(const Template& t, SceneObject* parent) {
  if (!t) throw MissingReference("template");
  // Taken before the root exists, so the root and everything its builder makes, nested copies
  // included, are numbered from here up.
  const std::uint64_t first = ComponentDriver::ImplOf(*engine_).nextOrder;
  ++instantiating_;
  SceneObject* root = nullptr;
  try {
    root = &CreateObject(t.Name(), parent);
    t.Build(*root);
  } catch (...) {
    // The count must drop on failure too, or later copies would stay pending. A nested failure
    // leaves the unpending to the outermost call.
    --instantiating_;
    if (root) root->Destroy();
    if (instantiating_ == 0) ComponentDriver::Unpend(*engine_, *this, first, !building_);
    throw;
  }
  --instantiating_;
  // The copy is whole: now its moments run, in creation order (after the outermost template).
  if (instantiating_ == 0) ComponentDriver::Unpend(*engine_, *this, first, !building_);
  return *root;
}

std::vector<SceneObject*> Scene::Objects() const {
  std::vector<SceneObject*> out;
  out.reserve(objects_.size());
  for (SceneObject* o : objects_)
    if (!o->destroyed_) out.push_back(o);
  return out;
}

std::vector<SceneObject*> Scene::ObjectsFrom(std::uint64_t firstOrder) const {
  // New objects are appended, and every one is numbered above all before it.
  auto first = objects_.end();
  while (first != objects_.begin() && (*(first - 1))->order_ >= firstOrder) --first;
  std::vector<SceneObject*> out;
  for (auto it = first; it != objects_.end(); ++it)
    if (!(*it)->destroyed_) out.push_back(*it);
  return out;
}

std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : objects_)
    if (!o->destroyed_ && !o->parent_) out.push_back(o);
  return out;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  // No destroyed_ test is needed, since Destroy clears activeInScene_ as well.
  for (SceneObject* o : objects_)
    if (o->activeInScene_ && o->tag_ == tag) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : objects_)
    if (o->activeInScene_ && o->tag_ == tag) out.push_back(o);
  return out;
}

SceneObject* Scene::FindByName(std::string_view name, bool includeInactive) const {
  // With includeInactive the active flag no longer screens out destroyed objects, so they are
  // tested for directly.
  for (SceneObject* o : objects_)
    if (!o->destroyed_ && (includeInactive || o->activeInScene_) && o->name_ == name) return o;
  return nullptr;
}

}  // namespace heist
